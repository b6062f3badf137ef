// One driving panel for several machines: it follows the roster's current
// vehicle, and keys or touch take over the driving, whichever came last.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/kits/vehicle_controller.h"
#include "platform/kits/vehicle_standard_input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout_rect.h"
#include "platform/ui/ui_system.h"
#include "tests/vehicles/vehicle_rig.h"
#include "vehicles/driving_panel_target.h"

namespace bw::test {
namespace {

class DrivingPanelTargetTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    MakeHub();
    roster = MakeRoster({PlayerName::Dumper, PlayerName::RoadRoller, PlayerName::Worker1});
    for (int i = 0; i < 2; ++i) {
      SceneObject* v = VehicleAt(roster, i);
      controllers[i] = v->Attach<VehicleController>();
      v->Attach<VehicleStandardInput>()->target = controllers[i];
    }
    Build("Canvas", nullptr, [&](SceneObject* canvas) {
      canvas->Attach<Canvas>();
      SceneObject* panel = Make("CarUI", canvas);
      panel->Attach<LayoutRect>();
      panelInput = panel->Attach<VehicleStandardInput>();
      panelInput->setEnabled(false);
      target = panel->Attach<DrivingPanelTarget>();
      pedal = Make("Pedal", panel);
      pedal->Attach<LayoutRect>();
      pedal->Attach<Button>();
    });
  }
  void TearDown() override {
    Input::SetVirtualAxis("Vertical", 0.0f);
    VehicleTest::TearDown();
  }
  Vec2 PedalCentre() const { return pedal->FindComponent<UiBehaviour>()->node()->ScreenCentre(); }
  bool OwnInputEnabled(int i) const {
    return VehicleAt(roster, i)->FindComponent<VehicleStandardInput>()->enabled();
  }

  PlayerController* roster = nullptr;
  VehicleController* controllers[2] = {};
  VehicleStandardInput* panelInput = nullptr;
  DrivingPanelTarget* target = nullptr;
  SceneObject* pedal = nullptr;
};

TEST_F(DrivingPanelTargetTest, FollowsTheCurrentVehicleAndSilencesItsOwnInput) {
  roster->SetVehicle(PlayerName::Dumper);
  Frames(1);
  EXPECT_EQ(panelInput->target, controllers[0]);
  EXPECT_FALSE(OwnInputEnabled(0)) << "the dumper's keyboard input would overwrite the panel";

  roster->SetVehicle(PlayerName::RoadRoller);
  Frames(1);
  EXPECT_EQ(panelInput->target, controllers[1]);
  EXPECT_EQ(target->aimedAt(), VehicleAt(roster, 1));
  EXPECT_FALSE(OwnInputEnabled(1));

  // A worker has no wheels to drive: the panel lets go of the roller.
  roster->SetVehicle(PlayerName::Worker1);
  Frames(1);
  EXPECT_EQ(panelInput->target, nullptr);

  // An unknown name leaves no current vehicle.
  roster->SetVehicle(PlayerName::StandLifter);
  Frames(1);
  EXPECT_EQ(panelInput->target, nullptr);
  EXPECT_EQ(target->aimedAt(), nullptr);
}

TEST_F(DrivingPanelTargetTest, KeysTakeOverAndATouchOnThePanelHandsBack) {
  roster->SetVehicle(PlayerName::Dumper);
  Frames(2);
  ASSERT_FALSE(panelInput->enabled());

  Input::SetVirtualAxis("Vertical", 1.0f);  // the up key or a stick, as the axis sees it
  Frames(2);
  EXPECT_TRUE(panelInput->enabled());
  EXPECT_FLOAT_EQ(controllers[0]->throttle, 1.0f) << "the keys drive";

  // A finger on the pedal: the panel drives again and the key's throttle is let go.
  Input::SetVirtualAxis("Vertical", 0.0f);
  UiSystem::Get()->PointerDown(0, PedalCentre());
  Frames(2);
  EXPECT_FALSE(panelInput->enabled());
  EXPECT_FLOAT_EQ(controllers[0]->throttle, 0.0f);
  UiSystem::Get()->PointerUp(0, PedalCentre());

  // Switching machines while the keys drive leaves the old one's pedals released.
  Input::SetVirtualAxis("Vertical", 1.0f);
  Frames(2);
  ASSERT_TRUE(panelInput->enabled());
  roster->SetVehicle(PlayerName::RoadRoller);
  Input::SetVirtualAxis("Vertical", 0.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(controllers[0]->throttle, 0.0f);
  EXPECT_EQ(panelInput->target, controllers[1]);
}

}  // namespace
}  // namespace bw::test
