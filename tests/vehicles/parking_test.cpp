// Parking spots, spot sequences and the fill bar, against the real level
// sequencing: a completed task shows the blink panel, dismissing it starts
// the next task.
#include <gtest/gtest.h>

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_body.h"
#include "platform/ui/image.h"
#include "tests/vehicles/vehicle_rig.h"
#include "vehicles/multiple_parking_controller.h"
#include "vehicles/parking_bar_loaded.h"
#include "vehicles/parking_controller.h"
#include "vehicles/player_machine.h"

namespace bw::test {
namespace {

// Holds a level of three driving tasks and two colliders, of which only the player's carries the
// "Player" tag. The tests call OnTriggerBegin themselves instead of driving a body into the spot,
// so the moment of each arrival is exact.
class ParkingTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    level = MakeLevel({"DrivingTask A", "DrivingTask B", "DrivingTask C"});
    player = Make("DumperBody");
    player->setTag("Player");
    playerCollider = player->Attach<BoxCollider>();
    SceneObject* rock = Make("Rock");
    rockCollider = rock->Attach<BoxCollider>();
  }

  // A spot beside the tasks, so it outlives each task it completes.
  ParkingController* MakeSpot(bool hide, bool complete) {
    // The flags are set inside the Build callback, before the object is shown, so the controller
    // already has them when it comes alive.
    ParkingController* spot = nullptr;
    Build("Gate", level, [&](SceneObject* o) {
      o->Attach<BoxCollider>()->isTrigger = true;
      spot = o->Attach<ParkingController>();
      spot->shouldHidePointer = hide;
      spot->shouldCompleteTask = complete;
    });
    return spot;
  }

  SceneObject* level = nullptr;
  SceneObject* player = nullptr;
  Collider* playerCollider = nullptr;
  Collider* rockCollider = nullptr;
};

TEST_F(ParkingTest, SpotThatHidesAndCompletes) {
  ParkingController* spot = MakeSpot(true, true);
  Frames(1);
  ASSERT_EQ(CurrentTask(), "DrivingTask A");
  // The rock has no "Player" tag, so its entry must neither hide the spot nor complete the task,
  // even with two frames to take effect.
  spot->OnTriggerBegin(rockCollider);
  Frames(2);
  EXPECT_TRUE(spot->sceneObject()->ownActive());
  EXPECT_FALSE(BlinkShown());

  // Hiding happens within the call itself, while the blink panel needs one more frame to appear.
  spot->OnTriggerBegin(playerCollider);
  EXPECT_FALSE(spot->sceneObject()->ownActive());
  Frames(1);
  EXPECT_TRUE(BlinkShown());
}

TEST_F(ParkingTest, SpotThatStaysCompletesATaskOnEveryEntry) {
  ParkingController* spot = MakeSpot(false, true);
  Frames(1);
  // The spot is never hidden, so the same one is entered twice: the first pass moves from task A
  // to B, the second from B to C. The blink panel has to be dismissed in between, as that is what
  // starts the next task.
  for (const char* next : {"DrivingTask B", "DrivingTask C"}) {
    spot->OnTriggerBegin(playerCollider);
    Frames(1);
    ASSERT_TRUE(BlinkShown());
    DismissBlink();
    Frames(1);
    EXPECT_EQ(CurrentTask(), next);
    EXPECT_TRUE(spot->sceneObject()->ownActive());
  }
}

TEST_F(ParkingTest, SpotThatOnlyHides) {
  ParkingController* spot = MakeSpot(true, false);
  Frames(1);
  spot->OnTriggerBegin(playerCollider);
  Frames(5);
  EXPECT_FALSE(spot->sceneObject()->ownActive());
  EXPECT_FALSE(BlinkShown());
  EXPECT_EQ(CurrentTask(), "DrivingTask A");
}

// Adds a sequence of three spots with one pile and one patch for each, so index i means the same
// step in all three lists.
class SpotSequenceTest : public ParkingTest {
 protected:
  void SetUp() override {
    ParkingTest::SetUp();
    SceneObject* piles = Make("Piles", level);
    SceneObject* patches = Make("Patches", level);
    for (int i = 0; i < 3; ++i) {
      Make("Pile" + std::to_string(i), piles);
      Make("Patch" + std::to_string(i), patches);
    }
    // The spots are made before the sequence is attached to their parent, so all three are in
    // place when it comes alive and counts them.
    Build("Spots", level, [&](SceneObject* o) {
      for (int i = 0; i < 3; ++i) {
        SceneObject* s = Make("Spot" + std::to_string(i), o);
        s->Attach<BoxCollider>()->isTrigger = true;
        // Each spot asks to complete a task, yet the tests expect the blink panel only after the
        // last one: inside a sequence, the earlier spots must not act on this flag.
        s->Attach<ParkingController>()->shouldCompleteTask = true;
        spots.push_back(s);
      }
      sequence = o->Attach<MultipleParkingController>();
      sequence->pileParent = piles;
      sequence->roadPatchesParent = patches;
    });
  }
  std::vector<bool> SpotsShown() const {
    std::vector<bool> shown;
    for (SceneObject* s : spots) shown.push_back(s->ownActive());
    return shown;
  }
  std::vector<std::string> Tags(const char* parent) const {
    std::vector<std::string> tags;
    SceneObject* p = level->FindChild(parent);
    for (int i = 0; i < p->childCount(); ++i) tags.push_back(p->child(i)->tag());
    return tags;
  }
  // Stands for the player arriving at spot i. It goes straight to the controller, so it can also
  // repeat an arrival at a spot reached before.
  void Reach(int i) { spots[static_cast<size_t>(i)]->FindComponent<ParkingController>()->OnTriggerBegin(playerCollider); }

  std::vector<SceneObject*> spots;
  MultipleParkingController* sequence = nullptr;
};

TEST_F(SpotSequenceTest, StepsThroughSpotsTaggingPilesAndPatches) {
  Frames(1);
  // The count goes down as spots are reached: 3 at the start, 0 after the last.
  EXPECT_EQ(sequence->totalParkings, 3);
  EXPECT_EQ(SpotsShown(), (std::vector<bool>{true, false, false}));
  // Tagging runs one step ahead of the player: pile and patch 0 are tagged at the start, and
  // reaching spot 0 tags number 1. Reaching spot 1 therefore tags the last pair, and nothing is
  // left to tag at spot 2.
  EXPECT_EQ(Tags("Piles"), (std::vector<std::string>{"Pile", "Untagged", "Untagged"}));
  EXPECT_EQ(Tags("Patches"), (std::vector<std::string>{"BridgePatch", "Untagged", "Untagged"}));

  Reach(0);
  EXPECT_EQ(SpotsShown(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(Tags("Piles"), (std::vector<std::string>{"Pile", "Pile", "Untagged"}));
  EXPECT_EQ(Tags("Patches"), (std::vector<std::string>{"BridgePatch", "BridgePatch", "Untagged"}));

  Reach(1);
  EXPECT_EQ(SpotsShown(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(Tags("Piles"), (std::vector<std::string>{"Pile", "Pile", "Pile"}));
  // The extra frames give a wrongly completed task time to show its panel.
  Frames(3);
  EXPECT_FALSE(BlinkShown());  // steps of a sequence complete nothing
}

TEST_F(SpotSequenceTest, LastSpotCompletesTwoSecondsLaterAndChangesNoSpot) {
  Frames(1);
  Reach(0);
  Reach(1);
  Reach(2);
  EXPECT_EQ(SpotsShown(), (std::vector<bool>{false, false, true}));
  for (int i = 0; i < 19; ++i) engine().Frame(0.1);  // 1.9 s
  EXPECT_FALSE(BlinkShown());
  // Two frames take the total from 1.9 to 2.1 seconds, clearly past the delay, so rounding in the
  // sum of the 0.1 steps cannot decide the result.
  engine().Frame(0.1);
  engine().Frame(0.1);
  EXPECT_TRUE(BlinkShown());
  EXPECT_EQ(SpotsShown(), (std::vector<bool>{false, false, true}));
}

TEST_F(SpotSequenceTest, ReachingTheLastSpotAgainAfterTheEndChangesNothing) {
  Frames(1);
  for (int i = 0; i < 3; ++i) Reach(i);
  Reach(2);  // the last spot stays shown and may be driven into again
  EXPECT_EQ(SpotsShown(), (std::vector<bool>{false, false, true}));
  // The index stands at 3, one past the last patch (0 to 2), and the repeated arrival must not
  // push it further.
  EXPECT_EQ(sequence->currentRoadPatchIndex, 3);
}

// A machine with two "Player" colliders (cab and bed) reaches each spot
// once: no spot of the sequence is skipped and the last counts once.
TEST_F(SpotSequenceTest, AMachineWithTwoCollidersCountsOncePerSpot) {
  std::vector<Collider*> parts;
  Build("Dumper", nullptr, [&](SceneObject* o) {
    o->setPosition(Vec3(500, 0, 0));  // away from the spots: the test says when it arrives
    // A kinematic body is not moved by gravity or contacts, so the machine stays away from the
    // spots while the frames below run.
    o->Attach<PhysicsBody>()->kinematic = true;
    for (const char* name : {"Cab", "Bed"}) {
      SceneObject* part = Make(name, o);
      part->setTag("Player");
      parts.push_back(part->Attach<BoxCollider>());
    }
  });
  Frames(3);  // a physics step binds the colliders to the body
  // The test means something only if both colliders lead to the same machine, so this is checked
  // before any spot is entered.
  ASSERT_NE(PlayerMachine(parts[0]), nullptr);
  ASSERT_EQ(PlayerMachine(parts[0]), PlayerMachine(parts[1]));
  const std::vector<std::vector<bool>> shownAfter = {{false, true, false}, {false, false, true}, {false, false, true}};
  for (size_t i = 0; i < spots.size(); ++i) {
    SCOPED_TRACE(i);
    auto* spot = spots[i]->FindComponent<ParkingController>();
    // Both parts enter one after the other with no frame between them, and the second arrives
    // after the first has already moved the sequence on. At spot 0, a second count would show
    // after the cab and bed as one step too many.
    for (Collider* part : parts) spot->OnTriggerBegin(part);
    EXPECT_EQ(SpotsShown(), shownAfter[i]);
  }
  // Six entries came in, but only three counted: 3 down to 0, not below.
  EXPECT_EQ(sequence->totalParkings, 0);
  for (int i = 0; i < 21; ++i) engine().Frame(0.1);
  EXPECT_TRUE(BlinkShown());
}

TEST_F(SpotSequenceTest, UntaggedCollidersAreIgnored) {
  Frames(1);
  spots[0]->FindComponent<ParkingController>()->OnTriggerBegin(rockCollider);
  EXPECT_EQ(SpotsShown(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(sequence->totalParkings, 3);
}

class FillBarTest : public ParkingTest {
 protected:
  void SetUp() override {
    ParkingTest::SetUp();
    Build("Bar", level, [&](SceneObject* o) {
      // The image sits two levels below the bar and is never handed to it; the test checks that
      // the bar has found it by itself.
      fill = Make("Fill", Make("Frame", o))->Attach<Image>();
      bar = o->Attach<ParkingBarLoaded>();
      o->SetActive(false);  // Build shows it again: keep it hidden until used
    });
    // Build shows the object once its callback is done, so it is hidden a second time here. The
    // test then decides when the bar is shown and the filling begins.
    bar->sceneObject()->SetActive(false);
  }
  ParkingBarLoaded* bar = nullptr;
  Image* fill = nullptr;
};

// Showing the bar already adds the first 0.05. Thirteen frames add 0.05 each, giving 0.05 + 13 *
// 0.05 = 0.7. The fourteenth adds nothing: it hides the bar and changes the task, with no blink
// panel to dismiss.
TEST_F(FillBarTest, FillsOverFourteenFramesThenChangesTheTask) {
  Frames(1);
  ASSERT_EQ(bar->fillBar, fill);
  for (const char* next : {"DrivingTask B", "DrivingTask C"}) {
    // A full bar is left behind on purpose, so that 0.05 after showing proves the restart; the
    // second pass shows that the bar can be used again.
    fill->fillAmount = 1.0f;
    bar->sceneObject()->SetActive(true);
    EXPECT_TRUE(Log::Contains("ParkingBarLoaded OnEnble"));
    EXPECT_NEAR(fill->fillAmount, 0.05f, 1e-6f);  // restarted from 0
    Frames(13);
    EXPECT_NEAR(fill->fillAmount, 0.7f, 1e-5f);
    EXPECT_TRUE(bar->sceneObject()->ownActive());
    EXPECT_NE(CurrentTask(), next);
    Frames(1);
    EXPECT_NEAR(fill->fillAmount, 0.7f, 1e-5f);
    EXPECT_FALSE(bar->sceneObject()->ownActive());
    EXPECT_EQ(CurrentTask(), next);
  }
}

}  // namespace
}  // namespace bw::test
