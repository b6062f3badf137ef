// Lifting: pick and drop tasks against the real task sequencing, the
// lifter's hook picking a marked load and putting it down in the running
// task's drop area, and the information display.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "machines/information_display.h"
#include "machines/lifter_controller.h"
#include "machines/pick_drop_task_controller.h"
#include "machines/set_pick_drop.h"
#include "platform/core/random.h"
#include "platform/physics/box_collider.h"
#include "tests/machines/machine_rig.h"
#include "vehicles/player_config.h"

namespace bw::test {
namespace {

using P = PlayerName;

// Level: "LifterTask Pick" (load: World/Load) then "LifterTask Drop" (its
// drop area below it; the placed piece World/Placed appears). The crane
// carries the load as Hook/Carried.
class LiftingTest : public MachineTest {
 protected:
  void Start(bool vehicleKnown = true) {
    MakeHub();
    world = Make("World");
    load = Piece("Load", world, true);
    placed = Piece("Placed", world, false);
    otherArea = Piece("OtherPlace", world, true);
    otherArea->setTag("ObjectDropArea");
    roster = MakeRoster({P::LifterCrane});
    SceneObject* crane = VehicleAt(roster, 0);
    crane->Attach<SetPickDrop>();
    Build("Hook", crane, [&](SceneObject* hook) {
      carried = Make("Carried", hook);
      carried->SetActive(false);
      lifter = hook->Attach<LifterController>();
      lifter->childDropObjects = {carried};
    });
    level = MakeLevel({"LifterTask Pick", "LifterTask Drop"}, [&](SceneObject* task) {
      Make("Start", task);
      PlayerConfig* config = task->Attach<PlayerConfig>();
      config->playerVehicleConfig.m_vehicleName = vehicleKnown ? P::LifterCrane : P::Dumper;
      auto* setup = task->Attach<PickDropTaskController>();
      setup->shouldPick = task->name() == "LifterTask Pick";
      setup->taskObject = load;
      setup->taskDropAlias = setup->shouldPick ? carried : placed;
      if (!setup->shouldPick) {
        area = Piece("DropArea", task, true);
        area->setTag("ObjectDropArea");
      }
    });
    Frames(3);
  }
  static SceneObject* Piece(const std::string& name, SceneObject* parent, bool shown) {
    SceneObject* o = Make(name, parent);
    o->Attach<BoxCollider>()->isTrigger = true;
    o->SetActive(shown);
    return o;
  }
  void Touch(SceneObject* o) {
    lifter->OnTriggerBegin(o->FindComponent<Collider>());
    Frames(2);
  }
  bool LevelDone() const { return LevelsController::LiveLevelIsDone(); }

  PlayerController* roster = nullptr;
  LifterController* lifter = nullptr;
  SceneObject *world = nullptr, *level = nullptr, *load = nullptr, *placed = nullptr, *carried = nullptr,
             *area = nullptr, *otherArea = nullptr;
};

TEST_F(LiftingTest, PickThenDropCarriesTheLoadToItsPlace) {
  Start();
  EXPECT_EQ(CurrentTask(), "LifterTask Pick");
  EXPECT_EQ(load->tag(), "PickUpObject");
  EXPECT_TRUE(lifter->isPickingTask());
  EXPECT_EQ(lifter->dropAlias, carried);

  Touch(load);
  EXPECT_FALSE(load->ownActive());
  EXPECT_EQ(load->tag(), "Untagged");
  EXPECT_TRUE(carried->ownActive()) << "the load hangs from the hook";
  EXPECT_FALSE(placed->ownActive());
  EXPECT_TRUE(BlinkShown());

  DismissBlink();
  Frames(2);
  EXPECT_EQ(CurrentTask(), "LifterTask Drop");
  EXPECT_FALSE(lifter->isPickingTask());
  EXPECT_EQ(lifter->dropAlias, placed);
  EXPECT_TRUE(area->activeInTree());

  Touch(area);
  EXPECT_FALSE(carried->ownActive());
  EXPECT_TRUE(placed->ownActive());
  EXPECT_FALSE(lifter->isCarrying());
  EXPECT_TRUE(LevelDone());
  // The drop task's area leaves with its task.
  EXPECT_FALSE(area->activeInTree());
}

// Nothing counts as placed unless the lifter brings a load into a drop
// area while a dropping task runs.
TEST_F(LiftingTest, OnlyACarriedLoadInADropAreaIsPlaced) {
  Start();
  Touch(otherArea);  // a drop area, but this task picks
  EXPECT_EQ(CurrentTask(), "LifterTask Pick");
  EXPECT_FALSE(BlinkShown());

  Touch(load);
  DismissBlink();
  Frames(2);
  Touch(load);  // the drop task marks its load again, but nothing is picked now
  EXPECT_FALSE(LevelDone());
  EXPECT_TRUE(carried->ownActive());
  Touch(placed);  // not an area
  EXPECT_FALSE(LevelDone());
  EXPECT_FALSE(placed->ownActive());
}

TEST_F(LiftingTest, AnEmptyLifterInTheDropAreaPlacesNothing) {
  Start();
  // The pick task's set-up told the lifter it picks; force a drop set-up
  // without a pick before it.
  lifter->SetTaskType(false, placed);
  Touch(otherArea);
  EXPECT_FALSE(placed->ownActive());
  EXPECT_FALSE(BlinkShown());
  EXPECT_EQ(CurrentTask(), "LifterTask Pick");
}

// After its pick a load is out of the world and unmarked: the lifter that
// set it down cannot pick it, or the piece it became, a second time.
TEST_F(LiftingTest, APlacedPieceCannotBePickedAgain) {
  Start();
  Touch(load);
  DismissBlink();
  Frames(2);
  Touch(area);
  ASSERT_TRUE(LevelDone());
  lifter->SetTaskType(true, carried);
  Touch(placed);
  EXPECT_TRUE(placed->ownActive());
  EXPECT_FALSE(carried->ownActive());
  EXPECT_EQ(placed->tag(), "Untagged");
}

TEST_F(LiftingTest, TheLoadsAreMarkedOnlyWhileTheirTaskRuns) {
  Start();
  auto* pick = level->child(0)->FindComponent<PickDropTaskController>();
  SceneObject* parent = Make("Loads", world);
  SceneObject* a = Make("A", parent);
  SceneObject* b = Make("B", parent);
  pick->taskObjectParent = parent;
  pick->SetTag("PickUpObject");
  EXPECT_EQ(a->tag(), "PickUpObject");
  EXPECT_EQ(b->tag(), "PickUpObject");
  EXPECT_EQ(load->tag(), "PickUpObject");
  level->child(0)->SetActive(false);
  EXPECT_EQ(a->tag(), "Untagged");
  EXPECT_EQ(b->tag(), "Untagged");
  EXPECT_EQ(load->tag(), "Untagged");
}

TEST_F(LiftingTest, AMachineNeverSetUpIsNeverToldTheTask) {
  Start(false);
  Frames(5);
  EXPECT_FALSE(level->child(0)->FindComponent<PlayerConfig>()->hasPlayerInitialized);
  EXPECT_FALSE(lifter->isPickingTask());
  EXPECT_EQ(lifter->dropAlias, nullptr);
  EXPECT_EQ(load->tag(), "PickUpObject");
}

class InformationDisplayTest : public MachineTest {};

TEST_F(InformationDisplayTest, ShowsExactlyOneChildEachTimeAndEveryChildInTurn) {
  const struct {
    int children;
  } cases[] = {{0}, {1}, {3}};
  for (const auto& c : cases) {
    SceneObject* display = Build("Display", nullptr, [&](SceneObject* o) {
      for (int i = 0; i < c.children; ++i) Make("Hint" + std::to_string(i), o);
      o->Attach<InformationDisplay>();
    });
    std::set<int> seen;
    for (int round = 0; round < 40; ++round) {
      display->SetActive(false);
      display->SetActive(true);
      int shown = 0;
      for (int i = 0; i < c.children; ++i)
        if (display->child(i)->ownActive()) {
          ++shown;
          seen.insert(i);
        }
      EXPECT_EQ(shown, c.children == 0 ? 0 : 1) << c.children;
    }
    EXPECT_EQ(static_cast<int>(seen.size()), c.children);
    SceneObject::Destroy(display);
  }
}

}  // namespace
}  // namespace bw::test
