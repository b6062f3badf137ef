// A vehicle's own panels: shown when it becomes the current vehicle.
#include <gtest/gtest.h>

#include "tests/vehicles/vehicle_rig.h"
#include "vehicles/player_ui_controller.h"

namespace bw::test {
namespace {

using C = ControlName;
using P = PlayerName;

// Checks which control panels are on screen once a machine takes them over. The fixture builds
// eleven panels in enum order under one gameplay screen, then gives the scoop tank and the dumper
// their own lists of panel names. The tests pick a vehicle on the roster, call ResetUI or one of
// the activate operations, and compare the positions of the panels left shown. ResetUI needs a
// frame before its effect can be read.
class PanelsTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    MakeHub();
    roster = MakeRoster({P::ScoopTank, P::Dumper, P::Worker1});
    Build("Canvas", nullptr, [&](SceneObject* canvas) {
      SceneObject* screen = Make("Gameplay", canvas);
      ui = screen->Attach<GamplayUIController>();
      // The bound is inclusive and RoadRollerUI is 10, so positions 0 to 10 exist and the full
      // count is 11.
      for (int i = 0; i <= static_cast<int>(C::RoadRollerUI); ++i) {
        // Entry 2 carries a wrong label: the position decides.
        const C label = i == 2 ? C::DumperUI : static_cast<C>(i);
        ui->controlsUI.push_back({label, Make("Panel" + std::to_string(i), screen)});
      }
      canvas->Attach<DialogManager>();
    });
    tank = Dress(P::ScoopTank, {C::VehicleUI}, {C::ScoopUI});
    dumper = Dress(P::Dumper, {C::TankUI}, {});
    Frames(1);
  }
  PlayerUIController* Dress(P name, std::vector<C> own, std::vector<C> crane) {
    PlayerUIController* c = roster->getVehicle(name)->Attach<PlayerUIController>();
    c->controlNames = std::move(own);
    c->craneControlsNames = std::move(crane);
    return c;
  }
  std::vector<int> Shown() const {
    std::vector<int> shown;
    for (size_t i = 0; i < ui->controlsUI.size(); ++i)
      if (ui->controlsUI[i].ControlUIObject->ownActive()) shown.push_back(static_cast<int>(i));
    return shown;
  }

  PlayerController* roster = nullptr;
  GamplayUIController* ui = nullptr;
  PlayerUIController* tank = nullptr;
  PlayerUIController* dumper = nullptr;
};

TEST_F(PanelsTest, CurrentVehicleShowsExactlyItsPanelsAFrameAfterTheFirstStart) {
  roster->SetVehicle(P::ScoopTank);
  tank->ResetUI();
  EXPECT_EQ(Shown().size(), 11u);  // waits a frame for the screen manager
  Frames(1);
  EXPECT_EQ(Shown(), (std::vector<int>{1, 4}));
  EXPECT_EQ(tank->gamplayUIController, ui);

  roster->SetVehicle(P::Dumper);
  dumper->ResetUI();
  Frames(1);
  EXPECT_EQ(Shown(), (std::vector<int>{2}));  // TankUI by position, whatever the label
}

TEST_F(PanelsTest, AVehicleThatIsNotCurrentLeavesThePanels) {
  roster->SetVehicle(P::Dumper);
  roster->SetActiveVehicle(P::ScoopTank);
  tank->ResetUI();
  // Two frames are one more than the switch in the first test needs, so a late change would show
  // up here.
  Frames(2);
  EXPECT_EQ(Shown().size(), 11u);
}

TEST_F(PanelsTest, PanelOperationsHideAllOrAddWithoutHiding) {
  roster->SetVehicle(P::ScoopTank);
  tank->ResetUI();
  Frames(1);
  tank->DeactivateAllUI();
  EXPECT_TRUE(Shown().empty());
  // From nothing shown, the crane list alone brings up ScoopUI at position 4; VehicleUI at 1 joins
  // it with the next call.
  tank->ActivateCraneUI();
  EXPECT_EQ(Shown(), (std::vector<int>{4}));
  tank->ActivatePlayerUI();
  EXPECT_EQ(Shown(), (std::vector<int>{1, 4}));
  // The entry none has no panel, so this list adds just position 10 and leaves 1 and 4 shown.
  tank->ActivateRequiredUI({C::none, C::RoadRollerUI});
  EXPECT_EQ(Shown(), (std::vector<int>{1, 4, 10}));
}

}  // namespace
}  // namespace bw::test
