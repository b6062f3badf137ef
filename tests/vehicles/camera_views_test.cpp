// Stepping through a vehicle's camera views and writing them into the rig.
#include <gtest/gtest.h>

#include "platform/camera/camera_rig.h"
#include "platform/hud/off_screen_indicator.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"
#include "tests/vehicles/vehicle_rig.h"
#include "vehicles/multiple_camera_angles_ui.h"
#include "vehicles/my_vehicle_view_config.h"
#include "vehicles/vehicle_camera_angles_config.h"

namespace bw::test {
namespace {

using P = PlayerName;

// The fixture joins a rig, a roster and one camera button through the game controller. A test
// names the current vehicle with SetVehicle, then picks a view by ResetCamera, ChangeCamera or a
// press of C; the result is read back from the rig's target and settings, the button's index and
// its label.
class CameraViewsTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    GameController* hub = MakeHub();
    rig = Make("MainCamera")->Attach<CameraRig>();
    hub->cameraController = rig;
    roster = MakeRoster({P::Dumper, P::ScoopTank, P::RoadRoller, P::Worker1});
    // Three views to wrap through, a single one, and four for an index that exceeds another
    // vehicle's count. The fourth vehicle, Worker1, gets none on purpose: two tests below rely on
    // that.
    AddViews(VehicleAt(roster, 0), 3);
    AddViews(VehicleAt(roster, 1), 1);
    AddViews(VehicleAt(roster, 2), 4);
    SceneObject* ui = Make("CameraButton");
    label = Make("Number", ui)->Attach<Text>();
    // No view number gives this text, so a label that was never written cannot pass for one
    // showing "1".
    label->text = "-";
    views = ui->Attach<MultipleCameraAnglesUI>();
    views->cameraNoText = label;
    hub->m_multipleCameraAngles = views;
    Frames(1);
  }
  void TearDown() override {
    // The key is set by a static call and not on an object of the fixture, so it is let go here to
    // keep a held C out of the next test.
    Input::SetVirtualKey("C", false);
    VehicleTest::TearDown();
  }
  // The distance marks the view: View0 gets 10, View2 gets 12. The views are not entered in
  // m_cameraAngles by hand; the tests count on the config finding the children of its own object,
  // so it is attached after they exist.
  static void AddViews(SceneObject* vehicle, int count) {
    Build("Views", vehicle, [&](SceneObject* list) {
      for (int i = 0; i < count; ++i) {
        MyVehicleViewConfig* view = Make("View" + std::to_string(i), list)->Attach<MyVehicleViewConfig>();
        view->smoothFollowDistance = 10.0f + static_cast<float>(i);
      }
      list->Attach<VehicleCameraAnglesConfig>();
    });
  }
  // One frame down and one frame up. The second frame lets the release be seen, so calls in a row
  // count as separate presses.
  void PressC() {
    Input::SetVirtualKey("C", true);
    Frames(1);
    Input::SetVirtualKey("C", false);
    Frames(1);
  }
  // The fallback name lets a comparison fail with readable text when the rig has no target.
  std::string ViewName() const { return rig->target ? rig->target->name() : "<none>"; }

  CameraRig* rig = nullptr;
  PlayerController* roster = nullptr;
  MultipleCameraAnglesUI* views = nullptr;
  Text* label = nullptr;
};

// Dumper has three views and the label counts from 1: the presses reach index 1, 2, then (2 + 1) %
// 3 = 0, which reads "1" again.
TEST_F(CameraViewsTest, ResetThenCPressesCycleAndWrap) {
  roster->SetVehicle(P::Dumper);
  views->ResetCamera();
  EXPECT_EQ(views->currentCameraIndex, 0);
  EXPECT_EQ(label->text, "1");
  EXPECT_EQ(ViewName(), "View0");
  for (const char* expected : {"2", "3", "1"}) {
    PressC();
    EXPECT_EQ(label->text, expected);
  }
  EXPECT_EQ(ViewName(), "View0");
  // View0's own distance, so the wrap brought back the view's settings and not just its target.
  EXPECT_FLOAT_EQ(rig->smoothFollowDistance, 10.0f);
}

TEST_F(CameraViewsTest, ChangeCameraToANumberTakesItModuloTheViews) {
  struct Case {
    P vehicle;
    int index;
    int expected;
  };
  // With 1, 4 and 3 views: 1 % 1 = 0, 1 % 4 = 1, 5 % 3 = 2 and 0 % 3 = 0.
  const Case cases[] = {{P::ScoopTank, 1, 0}, {P::RoadRoller, 1, 1}, {P::Dumper, 5, 2}, {P::Dumper, 0, 0}};
  for (const Case& c : cases) {
    roster->SetVehicle(c.vehicle);
    views->ChangeCamera(c.index);
    EXPECT_EQ(views->currentCameraIndex, c.expected) << "view " << c.index;
    EXPECT_EQ(label->text, std::to_string(c.expected + 1));
    EXPECT_EQ(ViewName(), "View" + std::to_string(c.expected));
  }
}

TEST_F(CameraViewsTest, ADefaultViewWritesEveryRigSetting) {
  rig->mode = CameraRigMode::Orbit;
  // Every setting starts at a value no default has, so one that ConfigureCamera skipped would
  // still read 99.
  rig->viewHeightRatio = rig->smoothFollowDistance = rig->orbitDistance = 99.0f;
  rig->minDistance = rig->maxDistance = rig->minVerticalAngle = rig->maxVerticalAngle = 99.0f;
  rig->orbitX = rig->orbitY = 99.0f;
  rig->height = 3.0f;  // not a view setting: stays
  SceneObject* view = Make("Plain");
  // Nothing is set on this config, so the numbers below are its defaults. Without a lookAtPoint
  // the rig aims at the view's own object.
  views->ConfigureCamera(view->Attach<MyVehicleViewConfig>());
  EXPECT_EQ(rig->mode, CameraRigMode::SmoothFollow);
  EXPECT_EQ(rig->target, view);
  EXPECT_EQ(rig->fixedPositionTarget, view);
  EXPECT_FLOAT_EQ(rig->viewHeightRatio, 0.5f);
  EXPECT_FLOAT_EQ(rig->smoothFollowDistance, 6.0f);
  EXPECT_FLOAT_EQ(rig->orbitX, 0.0f);
  EXPECT_FLOAT_EQ(rig->orbitY, 0.0f);
  EXPECT_FLOAT_EQ(rig->orbitDistance, 6.0f);
  EXPECT_FLOAT_EQ(rig->minDistance, 0.5f);
  EXPECT_FLOAT_EQ(rig->maxDistance, 6.0f);
  EXPECT_FLOAT_EQ(rig->minVerticalAngle, 6.0f);
  EXPECT_FLOAT_EQ(rig->maxVerticalAngle, 6.0f);
  EXPECT_FLOAT_EQ(rig->height, 3.0f);

  MyVehicleViewConfig* aimed = Make("Aimed")->Attach<MyVehicleViewConfig>();
  aimed->lookAtPoint = Make("Cab");
  aimed->mode = CameraRigMode::Orbit;
  aimed->startOrbitX = 30.0f;
  aimed->startOrbitY = 15.0f;
  views->ConfigureCamera(aimed);
  EXPECT_EQ(rig->target, aimed->lookAtPoint);
  EXPECT_EQ(rig->fixedPositionTarget, aimed->lookAtPoint);
  EXPECT_EQ(rig->mode, CameraRigMode::Orbit);
  EXPECT_FLOAT_EQ(rig->orbitX, 30.0f);
  EXPECT_FLOAT_EQ(rig->orbitY, 15.0f);

  // A null view is ignored: the rig keeps the target of the view before it.
  views->ConfigureCamera(nullptr);
  EXPECT_EQ(rig->target, aimed->lookAtPoint);
}

// The excavator's side view stands on its house: the list names it beside
// the list's own children, and as a fixed view it turns with the house.
TEST_F(CameraViewsTest, AListedViewOnATurningPartIsKeptAndTurnsWithIt) {
  SceneObject* machine = VehicleAt(roster, 3);  // no views of its own yet
  SceneObject* house = Make("House", machine);
  MyVehicleViewConfig* side = Make("Side", house)->Attach<MyVehicleViewConfig>();
  side->mode = CameraRigMode::Fixed;
  side->sceneObject()->setLocalPosition(Vec3(5.0f, 2.0f, 3.0f));
  VehicleCameraAnglesConfig* listed = nullptr;
  Build("ListedViews", machine, [&](SceneObject* list) {
    Make("Own", list)->Attach<MyVehicleViewConfig>();
    listed = list->Attach<VehicleCameraAnglesConfig>();
    // Side is no child of the list, so only this entry can bring it in. The entries are filled in
    // while the list is being built, before the config's first frame.
    listed->m_cameraAngles = {side->sceneObject(), list->child(0)};
  });
  // Still two entries with Side first: the config neither replaced the given list with its
  // children nor added Own a second time.
  ASSERT_EQ(listed->m_cameraAngles.size(), 2u);
  EXPECT_EQ(listed->m_cameraAngles[0], side->sceneObject());

  roster->SetVehicle(P::Worker1);
  views->ResetCamera();
  ASSERT_EQ(ViewName(), "Side");
  house->setLocalEuler(Vec3(0.0f, 90.0f, 0.0f));  // the house swings a quarter turn right
  Frames(1);
  const Vec3 at = rig->sceneObject()->position();
  // A quarter turn right takes (x, y, z) to (z, y, -x), so the offset (5, 2, 3) becomes (3, 2,
  // -5).
  EXPECT_NEAR(at.x, 3.0f, 1e-3f);
  EXPECT_NEAR(at.y, 2.0f, 1e-3f);
  EXPECT_NEAR(at.z, -5.0f, 1e-3f);
  const Vec3 looking = rig->sceneObject()->forward();
  EXPECT_NEAR(looking.x, 1.0f, 1e-3f);  // along the swung house's forward
  PressC();
  EXPECT_EQ(ViewName(), "Own");
}

TEST_F(CameraViewsTest, VehicleWithoutViewsOrNoVehicleLeavesEverythingAsIs) {
  roster->SetVehicle(P::Dumper);
  views->ChangeCamera(2);
  roster->SetVehicle(P::Worker1);  // no view list
  // Neither this press nor the reset below finds a view to write, so the label, index and target
  // of Dumper's third view must all survive.
  PressC();
  EXPECT_EQ(label->text, "3");
  EXPECT_EQ(views->currentCameraIndex, 2);
  EXPECT_EQ(ViewName(), "View2");
  roster->SetVehicle(P::StandLifter);  // not in the roster
  views->ResetCamera();
  EXPECT_EQ(label->text, "3");
}

// The index belongs to the button, not to the vehicle. The step wraps by the new vehicle's count:
// with the roller's four views it would have reached 3.
TEST_F(CameraViewsTest, IndexCarriesOverAVehicleChangeWithoutReset) {
  roster->SetVehicle(P::RoadRoller);
  views->ChangeCamera(2);
  roster->SetVehicle(P::Dumper);
  views->ChangeCamera();
  EXPECT_EQ(views->currentCameraIndex, 0);  // (2 + 1) % 3
}

// The pointers' metres count from the part that must reach (the crane's
// hook) when the machine names one, else from the machine, in every view.
TEST_F(CameraViewsTest, PointersMeasureFromTheReachingPartInEveryView) {
  OffScreenIndicator* pointers = Make("Pointers")->Attach<OffScreenIndicator>();
  GameController::instance->m_OffScreenIndicator = pointers;
  SceneObject* crane = VehicleAt(roster, 0);
  SceneObject* hook = Make("Hook", crane);
  crane->FindInChildren<VehicleCameraAnglesConfig>(true)->measureFrom = hook;
  struct Case {
    P vehicle;
    const SceneObject* from;
  };
  // Dumper comes round twice, so the hook must also take over again after a machine that names no
  // part.
  const Case cases[] = {{P::Dumper, hook}, {P::RoadRoller, VehicleAt(roster, 2)}, {P::Dumper, hook}};
  for (const Case& c : cases) {
    roster->SetVehicle(c.vehicle);
    views->ResetCamera();
    EXPECT_EQ(pointers->measuredFrom(), c.from);
    // A step to the next view must not move the point of measure.
    PressC();
    EXPECT_EQ(pointers->measuredFrom(), c.from);
  }
}

}  // namespace
}  // namespace bw::test
