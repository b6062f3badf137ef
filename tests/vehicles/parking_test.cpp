// Parking spots, spot sequences and the fill bar, against the real level
// sequencing: a completed task shows the blink panel, dismissing it starts
// the next task.
#include <gtest/gtest.h>

#include "platform/physics/box_collider.h"
#include "platform/ui/image.h"
#include "tests/vehicles/vehicle_rig.h"
#include "vehicles/multiple_parking_controller.h"
#include "vehicles/parking_bar_loaded.h"
#include "vehicles/parking_controller.h"

namespace bw::test {
namespace {

class ParkingTest : public VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    level = MakeLevel({"DrivingTask A", "DrivingTask B", "DrivingTask C"});
    player = Make("DumperBody");
    player->setTag("Player");
    playerCollider = player->AddComponent<BoxCollider>();
    GameObject* rock = Make("Rock");
    rockCollider = rock->AddComponent<BoxCollider>();
  }

  // A spot beside the tasks, so it outlives each task it completes.
  ParkingController* MakeSpot(bool hide, bool complete) {
    ParkingController* spot = nullptr;
    Build("Gate", level, [&](GameObject* o) {
      o->AddComponent<BoxCollider>()->isTrigger = true;
      spot = o->AddComponent<ParkingController>();
      spot->shouldHidePointer = hide;
      spot->shouldCompleteTask = complete;
    });
    return spot;
  }

  GameObject* level = nullptr;
  GameObject* player = nullptr;
  Collider* playerCollider = nullptr;
  Collider* rockCollider = nullptr;
};

TEST_F(ParkingTest, SpotThatHidesAndCompletes) {
  ParkingController* spot = MakeSpot(true, true);
  Frames(1);
  ASSERT_EQ(CurrentTask(), "DrivingTask A");
  spot->OnTriggerEnter(rockCollider);
  Frames(2);
  EXPECT_TRUE(spot->gameObject()->activeSelf());
  EXPECT_FALSE(BlinkShown());

  spot->OnTriggerEnter(playerCollider);
  EXPECT_FALSE(spot->gameObject()->activeSelf());
  Frames(1);
  EXPECT_TRUE(BlinkShown());
}

TEST_F(ParkingTest, SpotThatStaysCompletesATaskOnEveryEntry) {
  ParkingController* spot = MakeSpot(false, true);
  Frames(1);
  for (const char* next : {"DrivingTask B", "DrivingTask C"}) {
    spot->OnTriggerEnter(playerCollider);
    Frames(1);
    ASSERT_TRUE(BlinkShown());
    DismissBlink();
    Frames(1);
    EXPECT_EQ(CurrentTask(), next);
    EXPECT_TRUE(spot->gameObject()->activeSelf());
  }
}

TEST_F(ParkingTest, SpotThatOnlyHides) {
  ParkingController* spot = MakeSpot(true, false);
  Frames(1);
  spot->OnTriggerEnter(playerCollider);
  Frames(5);
  EXPECT_FALSE(spot->gameObject()->activeSelf());
  EXPECT_FALSE(BlinkShown());
  EXPECT_EQ(CurrentTask(), "DrivingTask A");
}

class SpotSequenceTest : public ParkingTest {
 protected:
  void SetUp() override {
    ParkingTest::SetUp();
    GameObject* piles = Make("Piles", level);
    GameObject* patches = Make("Patches", level);
    for (int i = 0; i < 3; ++i) {
      Make("Pile" + std::to_string(i), piles);
      Make("Patch" + std::to_string(i), patches);
    }
    Build("Spots", level, [&](GameObject* o) {
      for (int i = 0; i < 3; ++i) {
        GameObject* s = Make("Spot" + std::to_string(i), o);
        s->AddComponent<BoxCollider>()->isTrigger = true;
        s->AddComponent<ParkingController>()->shouldCompleteTask = true;
        spots.push_back(s);
      }
      sequence = o->AddComponent<MultipleParkingController>();
      sequence->pileParent = piles;
      sequence->roadPatchesParent = patches;
    });
  }
  std::vector<bool> SpotsShown() const {
    std::vector<bool> shown;
    for (GameObject* s : spots) shown.push_back(s->activeSelf());
    return shown;
  }
  std::vector<std::string> Tags(const char* parent) const {
    std::vector<std::string> tags;
    GameObject* p = level->FindChild(parent);
    for (int i = 0; i < p->childCount(); ++i) tags.push_back(p->child(i)->tag());
    return tags;
  }
  void Reach(int i) { spots[static_cast<size_t>(i)]->GetComponent<ParkingController>()->OnTriggerEnter(playerCollider); }

  std::vector<GameObject*> spots;
  MultipleParkingController* sequence = nullptr;
};

TEST_F(SpotSequenceTest, StepsThroughSpotsTaggingPilesAndPatches) {
  Frames(1);
  EXPECT_EQ(sequence->totalParkings, 3);
  EXPECT_EQ(SpotsShown(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(Tags("Piles"), (std::vector<std::string>{"Pile", "Untagged", "Untagged"}));
  EXPECT_EQ(Tags("Patches"), (std::vector<std::string>{"BridgePatch", "Untagged", "Untagged"}));

  Reach(0);
  EXPECT_EQ(SpotsShown(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(Tags("Piles"), (std::vector<std::string>{"Pile", "Pile", "Untagged"}));
  EXPECT_EQ(Tags("Patches"), (std::vector<std::string>{"BridgePatch", "BridgePatch", "Untagged"}));

  Reach(1);
  EXPECT_EQ(SpotsShown(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(Tags("Piles"), (std::vector<std::string>{"Pile", "Pile", "Pile"}));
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
  EXPECT_EQ(sequence->currentRoadPatchIndex, 3);
}

TEST_F(SpotSequenceTest, UntaggedCollidersAreIgnored) {
  Frames(1);
  spots[0]->GetComponent<ParkingController>()->OnTriggerEnter(rockCollider);
  EXPECT_EQ(SpotsShown(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(sequence->totalParkings, 3);
}

class FillBarTest : public ParkingTest {
 protected:
  void SetUp() override {
    ParkingTest::SetUp();
    Build("Bar", level, [&](GameObject* o) {
      fill = Make("Fill", Make("Frame", o))->AddComponent<Image>();
      bar = o->AddComponent<ParkingBarLoaded>();
      o->SetActive(false);  // Build shows it again: keep it hidden until used
    });
    bar->gameObject()->SetActive(false);
  }
  ParkingBarLoaded* bar = nullptr;
  Image* fill = nullptr;
};

TEST_F(FillBarTest, FillsOverFourteenFramesThenChangesTheTask) {
  Frames(1);
  ASSERT_EQ(bar->fillBar, fill);
  for (const char* next : {"DrivingTask B", "DrivingTask C"}) {
    fill->fillAmount = 1.0f;
    bar->gameObject()->SetActive(true);
    EXPECT_TRUE(Log::Contains("ParkingBarLoaded OnEnble"));
    EXPECT_NEAR(fill->fillAmount, 0.05f, 1e-6f);  // restarted from 0
    Frames(13);
    EXPECT_NEAR(fill->fillAmount, 0.7f, 1e-5f);
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    EXPECT_NE(CurrentTask(), next);
    Frames(1);
    EXPECT_NEAR(fill->fillAmount, 0.7f, 1e-5f);
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    EXPECT_EQ(CurrentTask(), next);
  }
}

}  // namespace
}  // namespace bw::test
