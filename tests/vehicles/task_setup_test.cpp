// Handing each task its vehicle: placing it, switching the roster, and
// rebuilding panels and camera only when the vehicle changes; driving tasks
// that hold the vehicle; screen-edge pointers.
#include <gtest/gtest.h>

#include "platform/camera/camera_rig.h"
#include "platform/hud/off_screen_indicator.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_body.h"
#include "tests/vehicles/vehicle_rig.h"
#include "vehicles/driving_task_controller.h"
#include "vehicles/multiple_camera_angles_ui.h"
#include "vehicles/my_vehicle_view_config.h"
#include "vehicles/off_screen_pointer_item.h"
#include "vehicles/player_config.h"
#include "vehicles/player_ui_controller.h"
#include "vehicles/vehicle_camera_angles_config.h"

namespace bw::test {
namespace {

using C = ControlName;
using P = PlayerName;

// What a task hands over, written into its object before the level starts.
struct TaskPlan {
  // The vehicle the task puts the player in. It may be one the roster does not hold, which is how
  // the waiting case is tested.
  P vehicle = P::none;
  // Tells the config whether to move the vehicle to the task's start. The Start object is made and
  // placed either way.
  bool startPoint = false;
  Vec3 start{0.0f};
  // Further vehicles and where each should stand; every entry gets a "Place" object of its own
  // under the task.
  std::vector<std::pair<P, Vec3>> others;
  int driving = -1;  // -1 no DrivingTaskController, else shouldMove
  bool drivingFirst = false;  // the driving controller comes alive before the PlayerConfig
};

// Start builds hub, roster, camera views, level and panels, and DressTask writes each TaskPlan
// into its task object. The tests then run frames and compare what the set-up left behind: active
// vehicles, positions, shown panels and the view index. NextTask moves on to the following task
// the way a player would, through the blink panel.
class TaskSetupTest : public VehicleTest {
 protected:
  // Roster: ScoopTank (views 3, TankUI), Dumper (views 1, CarUI), RoadRoller (views 2, VehicleUI).
  // With `run`, the first frame starts the level and the first set-up.
  void Start(const std::vector<std::pair<std::string, TaskPlan>>& tasks, bool run = true) {
    GameController* hub = MakeHub();
    hub->cameraController = Make("MainCamera")->Attach<CameraRig>();
    roster = MakeRoster({P::ScoopTank, P::Dumper, P::RoadRoller});
    // Each vehicle has its own panel and its own number of views, so a result tells which vehicle
    // it was built for.
    DressVehicle(P::ScoopTank, C::TankUI, 3);
    DressVehicle(P::Dumper, C::CarUI, 1);
    DressVehicle(P::RoadRoller, C::VehicleUI, 2);
    views = Make("CameraButton")->Attach<MultipleCameraAnglesUI>();
    hub->m_multipleCameraAngles = views;

    std::vector<std::string> names;
    for (const auto& t : tasks) names.push_back(t.first);
    // The callback gets only the task object, so the plans are matched by counting: it has to run
    // once per task, in the order of the names.
    size_t next = 0;
    MakeLevel(names, [&](SceneObject* task) { DressTask(task, tasks[next++].second); });
    SceneObject* screen = SceneObject::FindByName("Gameplay", true);
    ui = screen->FindComponent<GamplayUIController>();
    // One panel is made for each control value from 0 up, so a position in controlsUI equals the
    // enum's number. PanelsShown and the numbers expected from it rely on this.
    for (int i = 0; i <= static_cast<int>(C::RoadRollerUI); ++i)
      ui->controlsUI.push_back({static_cast<C>(i), Make("Panel" + std::to_string(i), screen)});
    // Without this frame, a test can still move vehicles or change flags before the first set-up
    // sees them.
    if (run) Frames(1);
  }
  void DressVehicle(P name, C panel, int viewCount) {
    SceneObject* v = roster->getVehicle(name);
    v->Attach<BoxCollider>();
    // With gravity off the vehicle does not sink between frames, so the position checks see only
    // what the set-up did.
    v->Attach<PhysicsBody>()->useGravity = false;
    v->Attach<PlayerUIController>()->controlNames = {panel};
    // The view objects exist before their list's config is attached, so it finds all of them when
    // it comes alive.
    Build("Views", v, [&](SceneObject* list) {
      for (int i = 0; i < viewCount; ++i) Make("View" + std::to_string(i), list)->Attach<MyVehicleViewConfig>();
      list->Attach<VehicleCameraAnglesConfig>();
    });
  }
  static void DressTask(SceneObject* task, const TaskPlan& plan) {
    SceneObject* start = Make("Start", task);
    start->setPosition(plan.start);
    // The turn differs from a vehicle's usual heading, so a test can tell that the start's
    // rotation is taken over along with its position.
    start->setWorldEuler(Vec3(0.0f, 45.0f, 0.0f));
    // The order of attaching decides which of the two components comes alive first, so the driving
    // controller is attached either here or after the config, never both.
    if (plan.driving >= 0 && plan.drivingFirst)
      task->Attach<DrivingTaskController>()->shouldMove = plan.driving == 1;
    PlayerConfig* config = task->Attach<PlayerConfig>();
    config->playerVehicleConfig.m_vehicleName = plan.vehicle;
    config->hasPlayerStartingPoint = plan.startPoint;
    for (const auto& [name, place] : plan.others) {
      SceneObject* spot = Make("Place", task);
      spot->setPosition(place);
      config->activeVehicles.push_back({name, spot});
    }
    if (plan.driving >= 0 && !plan.drivingFirst)
      task->Attach<DrivingTaskController>()->shouldMove = plan.driving == 1;
  }
  PlayerConfig* ConfigOf(const std::string& task) const {
    return SceneObject::FindByName(task, true)->FindComponent<PlayerConfig>();
  }
  std::vector<int> PanelsShown() const {
    std::vector<int> shown;
    for (size_t i = 0; i < ui->controlsUI.size(); ++i)
      if (ui->controlsUI[i].ControlUIObject->ownActive()) shown.push_back(static_cast<int>(i));
    return shown;
  }
  // The order matters: the frame after completion brings up the blink panel, dismissing it starts
  // the next task, and the two frames after that let the task set up its vehicle.
  void NextTask() {
    GameController::instance->m_levelController->TaskComplete(0.0f);
    Frames(1);
    DismissBlink();
    Frames(2);
  }
  SceneObject* V(P name) const { return roster->getVehicle(name); }

  PlayerController* roster = nullptr;
  MultipleCameraAnglesUI* views = nullptr;
  GamplayUIController* ui = nullptr;
};

TEST_F(TaskSetupTest, NewVehicleWithoutStartPointIsShownWhereItStandsWithItsPanelsAndFirstView) {
  TaskPlan plan;
  plan.vehicle = P::Dumper;
  Start({{"DrivingTask A", plan}}, false);
  V(P::Dumper)->setPosition(Vec3(7.0f, 0.0f, 3.0f));
  // The Dumper has a single view, so 5 is no valid index for it; the 0 expected below can only
  // come from the set-up choosing the first view.
  views->currentCameraIndex = 5;
  V(P::ScoopTank)->SetActive(true);  // as if a previous task had used it
  EXPECT_FALSE(ConfigOf("DrivingTask A")->hasPlayerInitialized);
  Frames(2);
  EXPECT_TRUE(ConfigOf("DrivingTask A")->hasPlayerInitialized);
  EXPECT_TRUE(Log::Contains("this:DrivingTask A"));
  EXPECT_EQ(ActiveFlags(roster), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(roster->m_player(), V(P::Dumper));
  // The plan has no starting point, so the vehicle must stay where the test put it and not go to
  // the Start object at the origin.
  EXPECT_NEAR(glm::distance(V(P::Dumper)->position(), Vec3(7.0f, 0.0f, 3.0f)), 0.0f, 1e-4f);
  EXPECT_EQ(PanelsShown(), (std::vector<int>{0}));
  EXPECT_EQ(views->currentCameraIndex, 0);
  // The roster's index is at entry 0 before any task, and that vehicle was made active above, so
  // the ScoopTank counts as the one used before.
  EXPECT_EQ(ConfigOf("DrivingTask A")->prevPlayer, V(P::ScoopTank));
}

TEST_F(TaskSetupTest, SameVehicleAgainMovesToTheNewStartButKeepsPanelsAndCamera) {
  TaskPlan a, b;
  a.vehicle = b.vehicle = P::RoadRoller;
  a.startPoint = b.startPoint = true;
  a.start = Vec3(1.0f, 0.0f, 1.0f);
  b.start = Vec3(-20.0f, 0.0f, 40.0f);
  Start({{"DrivingTask A", a}, {"DrivingTask B", b}});
  Frames(2);
  EXPECT_NEAR(glm::distance(V(P::RoadRoller)->position(), a.start), 0.0f, 1e-3f);
  EXPECT_EQ(PanelsShown(), (std::vector<int>{1}));

  views->ChangeCamera();  // the player picks view 2
  // Shows one more panel, number 4, as a marker. Rebuilding the panels for the RoadRoller would
  // leave only number 1, so seeing both afterwards proves that they were left alone.
  ui->LockControls(C::ScoopUI, false);
  NextTask();
  EXPECT_TRUE(ConfigOf("DrivingTask B")->hasPlayerInitialized);
  EXPECT_TRUE(Log::Contains("playerTransform:DrivingTask B"));
  // The vehicle is the same but its start is new, so it must still be moved and turned, although
  // panels and camera are kept.
  EXPECT_NEAR(glm::distance(V(P::RoadRoller)->position(), b.start), 0.0f, 1e-3f);
  EXPECT_NEAR(V(P::RoadRoller)->worldEuler().y, 45.0f, 1e-2f);
  EXPECT_EQ(PanelsShown(), (std::vector<int>{1, 4}));  // untouched
  EXPECT_EQ(views->currentCameraIndex, 1);
}

TEST_F(TaskSetupTest, FurtherVehiclesArePlacedBesideThePlayersOwn) {
  TaskPlan plan;
  plan.vehicle = P::ScoopTank;
  // The StandLifter is not in this roster. Its entry must be passed over without stopping the
  // Dumper after it from being placed.
  plan.others = {{P::StandLifter, Vec3(9.0f)}, {P::Dumper, Vec3(12.0f, 0.0f, -4.0f)}};
  Start({{"ScoopTask A", plan}});
  Frames(2);
  // The flags follow the roster's order: the ScoopTank in use, the Dumper placed beside it, the
  // RoadRoller hidden.
  EXPECT_EQ(ActiveFlags(roster), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(roster->m_player(), V(P::ScoopTank));
  EXPECT_NEAR(glm::distance(V(P::Dumper)->position(), Vec3(12.0f, 0.0f, -4.0f)), 0.0f, 1e-3f);
  EXPECT_TRUE(Log::Contains("otherVehicleTransform:" + V(P::Dumper)->name()));
  // Entry 0 is the roster's index before any task, but it was not in use:
  // its panels are still built.
  EXPECT_EQ(ConfigOf("ScoopTask A")->prevPlayer, nullptr);
  EXPECT_EQ(PanelsShown(), (std::vector<int>{2}));
  EXPECT_EQ(views->currentCameraIndex, 0);
}

TEST_F(TaskSetupTest, UnknownVehicleHidesEveryVehicleAndTheTaskKeepsWaiting) {
  TaskPlan plan;
  plan.vehicle = P::LifterCrane;
  // The task would hold its vehicle, but none is ever set up, so the driving controller has to
  // keep waiting through all five frames.
  plan.driving = 0;
  Start({{"DrivingTask A", plan}});
  Frames(5);
  EXPECT_EQ(ActiveFlags(roster), std::vector<bool>(3, false));
  EXPECT_EQ(roster->currentVehicleNo, -1);
  EXPECT_FALSE(ConfigOf("DrivingTask A")->hasPlayerInitialized);
  // No view was chosen, so the index reads -1, where a finished set-up leaves 0.
  EXPECT_EQ(views->currentCameraIndex, -1);
}

TEST_F(TaskSetupTest, HeldVehicleCannotMoveAndShowsItsSecondView) {
  struct Case {
    P vehicle;
    // A held vehicle shows view index 1 if it has one. The ScoopTank has three views and gets 1;
    // the Dumper has only one and stays at 0.
    int expectedView;
  };
  for (const Case& c : {Case{P::ScoopTank, 1}, Case{P::Dumper, 0}}) {
    // Start builds a whole hub, roster and level, so SetUp runs before it for each vehicle, in
    // addition to the call the test framework makes.
    SetUp();
    TaskPlan held, free;
    held.vehicle = free.vehicle = c.vehicle;
    held.driving = 0;
    free.driving = 1;
    Start({{"DrivingTask A", held}, {"DrivingTask B", free}});
    Frames(3);
    PhysicsBody* body = V(c.vehicle)->FindComponent<PhysicsBody>();
    EXPECT_EQ(body->frozenAxes, FrozenAxes::All);
    EXPECT_EQ(views->currentCameraIndex, c.expectedView);
    const Vec3 before = V(c.vehicle)->position();
    const Quat turnedBefore = V(c.vehicle)->rotation();
    // The push is repeated before every frame, so the vehicle would visibly drift or turn over ten
    // frames if any axis were free.
    for (int i = 0; i < 10; ++i) {
      body->AddForce(Vec3(500.0f, 0.0f, 0.0f));
      body->AddTorque(Vec3(0.0f, 100.0f, 0.0f));
      Frames(1);
    }
    EXPECT_NEAR(glm::distance(V(c.vehicle)->position(), before), 0.0f, 1e-3f);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared: 1 means the vehicle has not turned.
    EXPECT_NEAR(std::fabs(glm::dot(V(c.vehicle)->rotation(), turnedBefore)), 1.0f, 1e-5f);

    // Task B uses the same vehicle with shouldMove set, so the hold of task A must be lifted even
    // though no vehicle change takes place.
    NextTask();
    EXPECT_EQ(body->frozenAxes, FrozenAxes::None);
  }
}

TEST_F(TaskSetupTest, ATaskShownAgainHoldsItsOwnVehicleNotTheOneCurrentMeanwhile) {
  TaskPlan plan;
  plan.vehicle = P::Dumper;
  plan.driving = 0;
  // This is the harder order: when the task is shown again, the driving controller comes alive
  // while the roster still points at another vehicle. It must wait for the config to finish and
  // not hold whatever is current.
  plan.drivingFirst = true;
  Start({{"DrivingTask A", plan}});
  Frames(2);
  SceneObject* task = SceneObject::FindByName("DrivingTask A", true);
  PhysicsBody* dumper = V(P::Dumper)->FindComponent<PhysicsBody>();
  PhysicsBody* roller = V(P::RoadRoller)->FindComponent<PhysicsBody>();
  ASSERT_EQ(dumper->frozenAxes, FrozenAxes::All);

  // Hiding the task clears its initialized flag. If the flag stayed set, the driving controller
  // would take the old set-up for a finished one.
  task->SetActive(false);
  EXPECT_FALSE(task->FindComponent<PlayerConfig>()->hasPlayerInitialized);
  // Freed by hand, so that finding it frozen again can only come from the second showing.
  dumper->frozenAxes = FrozenAxes::None;
  // Makes the RoadRoller current, the vehicle that a controller acting too early would freeze by
  // mistake.
  roster->SetVehicle(P::RoadRoller);
  task->SetActive(true);
  Frames(2);
  EXPECT_TRUE(task->FindComponent<PlayerConfig>()->hasPlayerInitialized);
  EXPECT_EQ(roster->m_player(), V(P::Dumper));
  EXPECT_EQ(dumper->frozenAxes, FrozenAxes::All);
  EXPECT_EQ(roller->frozenAxes, FrozenAxes::None);
}

// ---- the hub -------------------------------------------------------------------

// Both names of the hub read one handle: a second hub leaves the first in
// place, and once the live one is destroyed neither name reaches it, so a
// task polling for the hub waits rather than using a freed one.
TEST_F(VehicleTest, TheHubIsOneHandleThatLetsGoOfADestroyedHub) {
  GameController* first = MakeHub();
  GameController* second = MakeHub();
  EXPECT_EQ(GameplayHub::Live(), first);
  EXPECT_EQ(GameController::instance, first);

  SceneObject::Destroy(first->sceneObject());
  Frames(1);
  EXPECT_EQ(GameplayHub::Live(), nullptr) << "the copy does not take over";
  EXPECT_EQ(GameController::instance, nullptr);

  // The second hub never held the handle, so no frame is needed after destroying it: the handle is
  // already empty and the third hub takes it at once.
  SceneObject::Destroy(second->sceneObject());
  GameController* third = MakeHub();
  EXPECT_EQ(GameplayHub::Live(), third);
  EXPECT_EQ(GameController::instance, third);
}

// ---- screen-edge pointers ------------------------------------------------------

class PointerTest : public VehicleTest {
 protected:
  OffScreenIndicator* MakeIndicators() {
    OffScreenIndicator* indicators = nullptr;
    Build("Indicators", nullptr, [&](SceneObject* o) {
      indicators = o->Attach<OffScreenIndicator>();
      // Three styles make 0 to 2 the valid ids; the tests also use ids on either side of that
      // range.
      indicators->styles.resize(3);
    });
    return indicators;
  }
};

TEST_F(PointerTest, RegistersOnceTheHubKnowsTheKitAndGoesWithItsTarget) {
  GameController* hub = MakeHub();
  SceneObject* spot = Make("Spot");
  OffScreenPointerItem* item = spot->Attach<OffScreenPointerItem>();
  item->indicatorId = -3;
  // The hub is there but has no indicator kit yet, so the item must go on looking each frame
  // instead of giving up after the first.
  Frames(3);
  EXPECT_EQ(item->m_OffScreenIndicator, nullptr);

  OffScreenIndicator* indicators = MakeIndicators();
  hub->m_OffScreenIndicator = indicators;
  Frames(1);
  EXPECT_EQ(item->m_OffScreenIndicator, indicators);
  EXPECT_TRUE(indicators->HasIndicator(spot));

  // Hiding the target removes its pointer within the call, while showing it again takes a frame to
  // bring the pointer back.
  spot->SetActive(false);
  EXPECT_FALSE(indicators->HasIndicator(spot));
  spot->SetActive(true);
  Frames(1);
  EXPECT_TRUE(indicators->HasIndicator(spot));
  // Switching off the component alone must remove the pointer too, although its object is still
  // active.
  item->setEnabled(false);
  EXPECT_FALSE(indicators->HasIndicator(spot));
}

TEST_F(PointerTest, DisablingBeforeTheKitIsKnownRemovesNothing) {
  SceneObject* spot = Make("Spot");
  OffScreenPointerItem* item = spot->Attach<OffScreenPointerItem>();
  Frames(2);
  // There is no hub or kit in this test, so both ways of switching off, the component and then its
  // object, run with nothing registered and must cope with the null indicator.
  item->setEnabled(false);
  spot->SetActive(false);
  Frames(1);
  EXPECT_EQ(item->m_OffScreenIndicator, nullptr);
}

TEST_F(PointerTest, StyleIdsOutsideTheListStillShowAPointer) {
  GameController* hub = MakeHub();
  hub->m_OffScreenIndicator = MakeIndicators();
  for (int id : {-3, 0, 2, 7}) {
    SceneObject* target = Make("Target" + std::to_string(id));
    target->Attach<OffScreenPointerItem>()->indicatorId = id;
    // No frame runs between attaching and this check: the hub already knows the kit, so the item
    // registers as it comes alive. Ids 0 and 2 are the ends of the list; -3 and 7 lie outside it
    // and must still give a pointer.
    EXPECT_TRUE(hub->m_OffScreenIndicator->HasIndicator(target)) << id;
  }
}

}  // namespace
}  // namespace bw::test
