// The excavator's scoop digging, collecting stones and emptying into the
// dumper; the dumper held still while it is loaded, tipping on bridge
// patches and starting a task loaded; against the real task sequencing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machines/dumper_animation_controller.h"
#include "machines/dumper_controller.h"
#include "machines/dumper_load_gauge.h"
#include "machines/dumper_task_controller.h"
#include "machines/pick_drop_task_controller.h"
#include "machines/scoop_controller.h"
#include "machines/set_pick_drop.h"
#include "machines/soil_pile.h"
#include "platform/anim/animation.h"
#include "platform/anim/animation_clip.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_body.h"
#include "platform/ui/image.h"
#include "tests/machines/machine_rig.h"
#include "vehicles/multiple_parking_controller.h"
#include "vehicles/off_screen_pointer_item.h"
#include "vehicles/player_config.h"

namespace bw::test {
namespace {

// Eight frames make one second. The tests that pin an event to a single frame, such as the soil
// that is gone on the 24th frame of its three-second pour, depend on this length.
constexpr double kFrame = 0.125;  // exact in binary, so seconds add up

// A roster of the excavator-tank and the dumper, dressed as the valley's:
//   ScoopTank / Scoop (trigger, 28 slots), Soil, SoilPour, StonesFall
//   Dumper / Bed (Load, SoilLoaded, StonesArea, Pour), Tipper (inactive)
class EarthworksTest : public MachineTest {
 protected:
  // Builds the level, then both machines under one roster, and fills the pointer fields of the
  // fixture. A test that loops over SetUp and TearDown has to call this again in each round before
  // it reads a field.
  void MakeSite(const std::vector<std::string>& tasks) {
    MakeLevel(tasks);
    Build("Roster", nullptr, [&](SceneObject* o) {
      roster = o->Attach<PlayerController>();
      tank = Make("ScoopTank", o);
      dumperObject = Make("Dumper", o);
      DressTank();
      DressDumper();
      roster->players.push_back({PlayerName::ScoopTank, tank, false});
      roster->players.push_back({PlayerName::Dumper, dumperObject, false});
    });
    GameController::instance->m_playerController = roster;
    // Apart, so that only the contacts a test hands over count.
    dumperObject->setPosition(Vec3(30, 0, 0));
  }

  // Soil, SoilPour and StonesFall hang from the tank and not from the scoop, so the scoop's
  // children are the slots alone.
  void DressTank() {
    PhysicsBody* body = tank->Attach<PhysicsBody>();
    body->kinematic = true;
    soil = Hidden("Soil", tank);
    pour = Hidden("SoilPour", tank);
    stonesFall = Hidden("StonesFall", tank);
    SceneObject* s = Make("Scoop", tank);
    s->Attach<BoxCollider>()->isTrigger = true;
    // Stones() sums the children of these slots, and a later test looks for stone 5 under child 5,
    // so a further child of the scoop placed before them would shift the numbers.
    for (int i = 0; i < 28; ++i) Make("Slot" + std::to_string(i), s);
    scoop = s->Attach<ScoopController>();
    scoop->craneSoil = soil;
    scoop->craneSoilParticles = pour;
    scoop->DropObject = {stonesFall};
    tank->Attach<SetPickDrop>();
  }

  // Builds the dumper empty and at rest: gravity is off, its pointer is disabled, and the loading
  // area and the tipper start inactive, so a test sees them come on through the task set-up.
  void DressDumper() {
    dumperBody = dumperObject->Attach<PhysicsBody>();
    dumperBody->useGravity = false;
    dumperObject->Attach<OffScreenPointerItem>()->setEnabled(false);
    Animation* anim = dumperObject->Attach<Animation>();
    anim->autoPlay = false;
    for (const char* name : {"Open", "Close"}) {
      std::string error;
      // The clips are read from the default content directory, not made here, so an edit to those
      // files can change the tilts that the tipping tests expect.
      AnimationClip* clip = AnimationClip::Load(std::string(BW_DEFAULT_CONTENT_DIR) + "/anims/dumper/" + name + ".json", error);
      ASSERT_NE(clip, nullptr) << error;
      anim->clips.push_back(clip);
    }
    body = Make("Body", dumperObject);
    SceneObject* bed = Make("Bed", dumperObject);
    load = Make("Load", bed);
    // The z scale of this object is the amount of soil in the bed: 0 is empty, and the tests
    // compare it directly with what DumperController::Load() returns.
    load->setLocalScale(Vec3(1, 1, 0));
    soilLoaded = Hidden("SoilLoaded", bed);
    stonesArea = Hidden("StonesArea", bed);
    stonesArea->setTag("DumperStonesArea");
    stonesArea->Attach<BoxCollider>()->isTrigger = true;
    // The area has two colliders so that a scoop can be inside it twice; leaving by one of them
    // must not count as leaving the area.
    stonesAreaSecond = stonesArea->Attach<BoxCollider>();
    stonesAreaSecond->isTrigger = true;
    dumperPour = Hidden("Pour", bed);
    SceneObject* tipperObject = Hidden("Tipper", dumperObject);
    tipperObject->Attach<BoxCollider>()->isTrigger = true;
    tipper = tipperObject->Attach<DumperAnimationController>();
    tipper->particlesParent = dumperPour;
    tipper->dumperSoilParent = load;
    dumper = dumperObject->Attach<DumperController>();
    dumper->DumperStonesArea = stonesArea;
    dumperObject->Attach<SetPickDrop>();
  }

  static SceneObject* Hidden(const std::string& name, SceneObject* parent) {
    SceneObject* o = Make(name, parent);
    o->SetActive(false);
    return o;
  }

  // What a task's set-up does: the excavator current with the dumper beside it.
  void ExcavatorTask(bool pick, SceneObject* alias = nullptr) {
    // The roster is set before the machines are told, because their reaction to a task can depend
    // on which vehicle is current. Both are told: the scoop learns whether it picks or drops, and
    // the dumper freezes and opens or shuts its loading area. The alias is the object that appears
    // once a drop is finished, so picking passes null.
    roster->SetVehicle(PlayerName::ScoopTank);
    roster->SetActiveVehicle(PlayerName::Dumper);
    tank->FindComponent<SetPickDrop>()->SetTaskType(pick, alias);
    dumperObject->FindComponent<SetPickDrop>()->SetTaskType(pick, alias);
  }

  // Puts the object at x = -30, on the far side from the dumper at x = 30, so the physics world
  // reports no contact of its own. With two colliders a test can report the same load twice, as
  // one sweep of the scoop would.
  SceneObject* MakeLoad(const std::string& name, const char* tag, int colliders = 1) {
    SceneObject* o = Make(name);
    o->setPosition(Vec3(-30, 0, 0));
    o->setTag(tag);
    for (int i = 0; i < colliders; ++i) o->Attach<BoxCollider>()->isTrigger = true;
    return o;
  }
  // Calls the trigger handler directly, without a physics step, so whatever the scoop does at once
  // can be checked before the next frame. With no collider given it reports the one that
  // FindComponent returns.
  void Touch(SceneObject* o, Collider* c = nullptr) {
    scoop->OnTriggerBegin(c ? c : o->FindComponent<Collider>());
  }
  void Leave(SceneObject* o, Collider* c = nullptr) { scoop->OnTriggerEnd(c ? c : o->FindComponent<Collider>()); }
  void TipScoop(float pitch) { scoop->sceneObject()->setLocalEuler(Vec3(pitch, 0, 0)); }
  // Rounds to the nearest whole number of frames: 0.875 s gives 7 + 0.5, cut to 7 frames, while
  // 0.3 s would give 2.4 + 0.5, cut to 2 frames or 0.25 s. Use multiples of 0.125 to get the time
  // that is written.
  void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5), kFrame); }
  bool Frozen() const { return dumperBody->frozenAxes == FrozenAxes::All; }
  bool PointerShown() const { return dumperObject->FindComponent<OffScreenPointerItem>()->enabled(); }
  // Counts the stones by where they hang in the scene, not by a counter of the scoop, so a stone
  // put into a slot twice or left outside the slots would show up as a wrong number.
  int Stones() const {
    int n = 0;
    for (int i = 0; i < scoop->sceneObject()->childCount(); ++i) n += scoop->sceneObject()->child(i)->childCount();
    return n;
  }

  PlayerController* roster = nullptr;
  SceneObject* tank = nullptr;
  SceneObject* dumperObject = nullptr;
  SceneObject* soil = nullptr;
  SceneObject* pour = nullptr;
  SceneObject* stonesFall = nullptr;
  ScoopController* scoop = nullptr;
  PhysicsBody* dumperBody = nullptr;
  SceneObject* body = nullptr;
  SceneObject* load = nullptr;
  SceneObject* soilLoaded = nullptr;
  SceneObject* stonesArea = nullptr;
  BoxCollider* stonesAreaSecond = nullptr;
  SceneObject* dumperPour = nullptr;
  DumperAnimationController* tipper = nullptr;
  DumperController* dumper = nullptr;
};

// The result lies from 0 up to but not including 360, whatever the number of turns: -45 + 360 is
// 315, 405 - 360 is 45, and -720 comes out as 0 rather than 360.
TEST_F(EarthworksTest, AnglesUnwrapIntoOneTurn) {
  const struct {
    float in, out;
  } cases[] = {{0, 0}, {359, 359}, {360, 0}, {-1, 359}, {-45, 315}, {405, 45}, {-720, 0}, {-315, 45}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(ScoopController::UnwrapAngle(c.in), c.out) << c.in;
}

// Digging a pile and collecting stones are both picking: only the load
// differs, and a dropping task picks nothing.
TEST_F(EarthworksTest, APileFillsTheScoopWithSoilAndEndsThePickASecondLater) {
  MakeSite({"ScoopTask Pick", "ScoopTask Drop"});
  SceneObject* pile = MakeLoad("Pile", "Pile", 2);
  Frames(1, kFrame);
  ExcavatorTask(true);
  EXPECT_TRUE(Frozen()) << "the dumper stands still while the excavator works";
  EXPECT_FALSE(stonesArea->ownActive()) << "a picking task keeps the loading area shut";

  // The pile vanishes and the soil shows within the call itself; what waits is the end of the
  // task.
  Touch(pile);
  EXPECT_FALSE(pile->ownActive());
  EXPECT_TRUE(soil->ownActive());
  EXPECT_FALSE(scoop->isStonesTask);
  // The pile's second collider, reported in the same step, digs nothing more.
  Touch(pile, pile->FindComponents<Collider>()[1]);
  // Seven frames bring the time to 0.875 s and the two below to 1.125 s, so the end of the pick is
  // held between those two, with a frame to spare on either side of one second.
  Seconds(0.875);
  EXPECT_FALSE(BlinkShown());
  Seconds(0.25);
  EXPECT_TRUE(BlinkShown());
  EXPECT_EQ(CountLogLines("is Not StonesTask"), 1);
}

TEST(SoilPileHeight, FallsWithTheShareDugBetweenTheFullAndTheDugDownPile) {
  const struct {
    int dug, loads;
    float dugDownHeight, height;
  } cases[] = {
      {0, 2, 0.4f, 1.0f},   {1, 2, 0.4f, 0.7f},  {2, 2, 0.4f, 0.4f},
      {5, 2, 0.4f, 0.4f},   // more loads than it holds: dug down, no lower
      {-1, 2, 0.4f, 1.0f},  // never above full
      {1, 0, 0.4f, 0.4f},   // a pile holding no load is dug down at once
      {1, 1, -0.5f, 0.1f},  // never dug flat: its dig heap is scaled against it
      {1, 1, 1.5f, 1.0f},
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(SoilPile::HeightAfter(c.dug, c.loads, c.dugDownHeight), c.height)
        << c.dug << " of " << c.loads << " down to " << c.dugDownHeight;
}

// The scoop digging at the pile's foot lowers the pile in steps; the dig heap
// keeps its size on the ground; the pile is full again when switched on anew.
TEST_F(EarthworksTest, DiggingLowersThePileWhichIsFullAgainAtTheNextStart) {
  MakeSite({"ScoopTask Pick", "ScoopTask Drop"});
  SceneObject* heap = nullptr;
  SoilPile* pile = nullptr;
  SceneObject* mound = Build("SoilPile", nullptr, [&](SceneObject* o) {
    o->setLocalScale(Vec3(10, 6, 10));
    heap = Make("DigHeap", o);
    heap->setTag("Pile");
    // The mound's scale times this one gives a heap of size 1: 10 * 0.1 across and 6 * 1/6 up.
    // When the mound sinks to 4.5 the heap's own y scale has to grow to 1/4.5, about 0.222, to
    // stay 1 high.
    heap->setLocalScale(Vec3(0.1f, 1.0f / 6.0f, 0.1f));
    heap->Attach<BoxCollider>()->isTrigger = true;
    pile = o->Attach<SoilPile>();
    // Two loads take the pile from 1 to 0.5, so each is worth 0.25. Sinking in 2 steps over 0.5 s
    // means 0.125 every quarter of a second.
    pile->loads = 2;
    pile->dugDownHeight = 0.5f;
    pile->sinkSeconds = 0.5f;
    pile->sinkSteps = 2;
    pile->keepShape = {heap};
  });
  Frames(1, kFrame);
  ExcavatorTask(true);

  // The scoop touches the heap, yet the load is counted on the SoilPile of its parent. The count
  // goes up at once, while the height follows over the next frames.
  Touch(heap);
  EXPECT_EQ(pile->loadsDug(), 1);
  EXPECT_FLOAT_EQ(mound->localScale().y, 6.0f) << "the pile settles after the bite";
  Seconds(0.25);
  EXPECT_FLOAT_EQ(pile->height(), 0.875f) << "half way, in whole steps";
  // Now 0.75 s have passed since the bite, more than the 0.5 s of sinking, so the pile rests at 1
  // - 0.25 = 0.75 and the mound is 6 * 0.75 = 4.5 high.
  Seconds(0.5);
  EXPECT_FLOAT_EQ(pile->height(), 0.75f);
  EXPECT_FLOAT_EQ(mound->localScale().y, 4.5f);
  EXPECT_FLOAT_EQ(mound->localScale().x, 10.0f) << "only its height goes";
  EXPECT_NEAR(heap->worldScale().y, 1.0f, 1e-5f) << "the dig heap keeps its size";
  EXPECT_FLOAT_EQ(heap->worldScale().x, 1.0f);

  // A second and a third load: dug down, and no lower.
  pile->TakeLoad();
  pile->TakeLoad();
  Seconds(1);
  EXPECT_FLOAT_EQ(pile->height(), 0.5f);

  // Switching the mound off and on resets the count, the height and the heap's own scale without a
  // frame in between, so a restarted task finds a full pile straight away.
  mound->SetActive(false);
  mound->SetActive(true);
  EXPECT_EQ(pile->loadsDug(), 0);
  EXPECT_FLOAT_EQ(mound->localScale().y, 6.0f);
  EXPECT_NEAR(heap->localScale().y, 1.0f / 6.0f, 1e-6f);
}

TEST_F(EarthworksTest, StonesSnapIntoTheSlotsOnceEachAndThe28thEndsThePick) {
  MakeSite({"ScoopTask Stones", "ScoopTask Drop"});
  std::vector<SceneObject*> stones;
  for (int i = 0; i < 29; ++i) stones.push_back(MakeLoad("Stone" + std::to_string(i), "PickUpObject", 2));
  Frames(1, kFrame);

  // Touching during a drop task picks nothing, though the stone is tagged.
  ExcavatorTask(false);
  Touch(stones[0]);
  EXPECT_EQ(Stones(), 0);
  ExcavatorTask(true);

  // Stones fill the slots in the order they are touched, so stone i lands in slot i and slot 27 is
  // still free after this loop. Stone 0 is taken here although the drop task refused it, since
  // that touch left it unchanged.
  for (int i = 0; i < 27; ++i) Touch(stones[static_cast<size_t>(i)]);
  // Each stone's other collider and a second touch find it already taken.
  Touch(stones[3], stones[3]->FindComponents<Collider>()[1]);
  Touch(stones[5]);
  EXPECT_EQ(Stones(), 27);
  EXPECT_EQ(stones[5]->parent(), scoop->sceneObject()->child(5));
  EXPECT_EQ(stones[5]->tag(), "Untagged");
  EXPECT_FALSE(stones[5]->FindComponent<Collider>()->enabled()) << "a carried stone touches nothing";
  EXPECT_EQ(stones[5]->localPosition(), Vec3(0.0f));
  EXPECT_TRUE(scoop->isStonesTask);
  Frames(1, kFrame);
  EXPECT_FALSE(BlinkShown()) << "27 stones are not a load";

  // The load is complete when the last of the 28 slots is filled. One frame is enough to see the
  // end, unlike the second that a dug pile takes.
  Touch(stones[27]);
  Frames(1, kFrame);
  EXPECT_TRUE(BlinkShown()) << "the 28th stone ends the task at once";
  Touch(stones[28]);
  EXPECT_EQ(Stones(), 28) << "a full scoop leaves the 29th where it lies";
  EXPECT_EQ(stones[28]->tag(), "PickUpObject");
}

// The drop waits for the scoop to be tipped inside the loading area.
TEST_F(EarthworksTest, SoilPoursOnlyWhenTheScoopIsTippedInsideTheLoadingArea) {
  // The limit lies between -44 and -46 degrees. Unwrapped into one turn these are 316 and 314, but
  // 0 and 30 are also below 314 and must not pour, so comparing with an upper bound alone would
  // not do.
  const struct {
    float pitch;
    bool pours;
  } cases[] = {{0, false}, {30, false}, {-44, false}, {-46, true}, {-89, true}};
  // Each pitch gets its own engine and site, because a finished drop changes the task and the soil
  // shown. The framework calls SetUp before this loop and TearDown after it as well, so both run
  // once more than the cases.
  for (const auto& c : cases) {
    SetUp();
    MakeSite({"ScoopTask Pick", "ScoopTask Drop"});
    Frames(1, kFrame);
    ExcavatorTask(false, soilLoaded);
    EXPECT_TRUE(stonesArea->ownActive());
    EXPECT_TRUE(PointerShown()) << "the player is shown where the dumper stands";
    // The scoop is tipped before it enters, which counts too: what matters is being tipped while
    // inside, not the movement.
    TipScoop(c.pitch);
    Touch(stonesArea);
    Seconds(4);
    EXPECT_EQ(soilLoaded->ownActive(), c.pours) << c.pitch;
    EXPECT_EQ(BlinkShown(), c.pours) << c.pitch;
    TearDown();
  }
}

TEST_F(EarthworksTest, LeavingTheAreaBeforeTheTipCancelsTheDropButNotAfterIt) {
  MakeSite({"ScoopTask Pick", "ScoopTask Drop"});
  SceneObject* pile = MakeLoad("Pile", "Pile");
  Frames(1, kFrame);
  ExcavatorTask(true);
  Touch(pile);
  // The pick ends one second after the touch, so 1.5 s is past it and the blink can be dismissed
  // before the drop is set up.
  Seconds(1.5);
  DismissBlink();
  Frames(1, kFrame);
  ExcavatorTask(false, soilLoaded);
  EXPECT_TRUE(soil->ownActive()) << "the dug soil is still in the scoop";

  Touch(stonesArea);
  Seconds(0.5);
  // The scoop was inside for half a second but level, so leaving ends the watch, and the tip that
  // follows finds nobody waiting for it.
  Leave(stonesArea);
  TipScoop(-60);
  Seconds(4);
  EXPECT_TRUE(soil->ownActive()) << "a scoop tipped outside the area pours nothing";
  EXPECT_FALSE(pour->ownActive());

  // In through both of the area's colliders: leaving one keeps the watch on.
  TipScoop(0);
  Touch(stonesArea);
  Touch(stonesArea, stonesAreaSecond);
  Leave(stonesArea);
  // One contact of the two is left, so the watch must still be running when the scoop tips.
  Seconds(0.5);
  TipScoop(-60);
  Frames(1, kFrame);  // the tip is seen ...
  EXPECT_FALSE(pour->ownActive());
  Frames(1, kFrame);  // ... and the soil pours the frame after
  EXPECT_TRUE(pour->ownActive());
  Leave(stonesArea, stonesAreaSecond);
  TipScoop(0);
  // The pour began on the frame before, so these 23 frames reach 2.875 s and the single frame
  // below completes the three seconds. Leaving the area and levelling the scoop in the meantime
  // must not shorten it.
  Seconds(2.875);
  EXPECT_TRUE(soil->ownActive()) << "once tipped the pour goes on outside the area";
  EXPECT_TRUE(Frozen());
  Frames(1, kFrame);
  EXPECT_FALSE(soil->ownActive());
  EXPECT_FALSE(pour->ownActive());
  EXPECT_FALSE(stonesArea->ownActive()) << "the loading area shuts after the pour";
  EXPECT_FALSE(PointerShown());
  EXPECT_FALSE(soilLoaded->ownActive());
  Frames(1, kFrame);
  EXPECT_TRUE(soilLoaded->ownActive()) << "the dumper shows the soil a frame later";
  EXPECT_FALSE(Frozen()) << "the dumper is released at the end of the drop";
}

TEST_F(EarthworksTest, StonesLeaveTheScoopAtOnceAndTheirFallShowsForThreeSeconds) {
  MakeSite({"ScoopTask Stones", "ScoopTask Drop"});
  SceneObject* stone = MakeLoad("Stone", "PickUpObject");
  const WeakRef<SceneObject> stoneRef(stone);  // the drop frees the stone
  SceneObject* stonesLoaded = Hidden("StonesLoaded", dumperObject);
  Frames(1, kFrame);
  ExcavatorTask(true);
  Touch(stone);
  ExcavatorTask(false, stonesLoaded);
  EXPECT_FALSE(soil->ownActive()) << "a load of stones shows no soil";
  // One stone is enough to drop; a full scoop is needed to end the pick, not to empty the scoop.
  TipScoop(-70);
  Touch(stonesArea);
  Frames(1, kFrame);
  EXPECT_TRUE(stonesFall->ownActive());
  EXPECT_EQ(stonesFall->parent(), nullptr) << "the falling stones stay over the dumper";
  EXPECT_EQ(stoneRef.get(), nullptr) << "a dropped stone is destroyed";
  // The fall is timed like the soil: 23 frames here and one more make three seconds, and the
  // loaded stones appear in the dumper a frame after that.
  Seconds(2.875);
  EXPECT_TRUE(stonesFall->ownActive());
  Frames(1, kFrame);
  EXPECT_FALSE(stonesFall->ownActive());
  Frames(1, kFrame);
  EXPECT_TRUE(stonesLoaded->ownActive());
  EXPECT_FALSE(Frozen());
}

// A watch for the tip belongs to its task: the next task's set-up ends it.
TEST_F(EarthworksTest, ANewTaskEndsAWatchLeftRunningByTheLastOne) {
  MakeSite({"ScoopTask Drop", "ScoopTask Pick"});
  Frames(1, kFrame);
  ExcavatorTask(false, soilLoaded);
  Touch(stonesArea);
  Seconds(1);
  ExcavatorTask(true);
  // The scoop was inside the area when the task changed, so a watch still running would take this
  // tip for a drop. Five seconds would be long enough for it to pour and show the soil.
  TipScoop(-60);
  Seconds(5);
  EXPECT_FALSE(soilLoaded->ownActive());
  EXPECT_FALSE(BlinkShown());
  EXPECT_TRUE(Frozen());
}

// The load is the task's highest soil index plus one: -1 leaves the bed empty, 0 gives 1 and 2
// gives 3. Just the z scale changes.
TEST_F(EarthworksTest, TheDumperStartsItsTaskWithTheTasksLoad) {
  const struct {
    int maxSoilIndex;
    float load;
  } cases[] = {{-1, 0.0f}, {0, 1.0f}, {2, 3.0f}};
  for (const auto& c : cases) {
    SetUp();
    MakeSite({"DumperTask"});
    SceneObject* task = GameController::instance->m_levelController->sceneObject()->child(0)->child(0);
    // The task is held off while its components are attached and filled in. Nothing here switches
    // it on again; the level's own sequencing does so during the frames below.
    task->SetActive(false);
    PlayerConfig* config = task->Attach<PlayerConfig>();
    config->playerVehicleConfig.m_vehicleName = PlayerName::Dumper;
    task->Attach<DumperTaskController>()->maxSoilIndex = c.maxSoilIndex;
    Frames(3, kFrame);
    EXPECT_FLOAT_EQ(load->localScale().z, c.load) << c.maxSoilIndex;
    EXPECT_FLOAT_EQ(load->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(dumper->Load(), c.load);
    TearDown();
  }
}

// Starts each test with the dumper as the current vehicle, a load of 1, a dropping task set and
// the tipper switched on. Two patches lie out of reach, so contacts come through Enter and Exit.
class TippingTest : public EarthworksTest {
 protected:
  void SetUp() override {
    EarthworksTest::SetUp();
    MakeSite({"DumperTask"});
    first = MakeLoad("Patch0", "BridgePatch");
    second = MakeLoad("Patch1", "BridgePatch");
    Frames(1, kFrame);
    roster->SetVehicle(PlayerName::Dumper);
    // Index 0 fills the bed to 1, the amount from which the tests below count the soil poured.
    dumper->LockSoilInsideDumper(0);
    dumperObject->FindComponent<SetPickDrop>()->SetTaskType(false, nullptr);
    ASSERT_TRUE(tipper->sceneObject()->ownActive());
    anim = dumperObject->FindComponent<Animation>();
  }
  void Enter(SceneObject* patch) { tipper->OnTriggerBegin(patch->FindComponent<Collider>()); }
  void Exit(SceneObject* patch) { tipper->OnTriggerEnd(patch->FindComponent<Collider>()); }
  // The tilt is read with a sign, so an angle given as 318 becomes 318 - 360 = -42 and can be
  // compared with the opening angle.
  float Tilt() const { return Signed(body->localEuler().x); }

  SceneObject* first = nullptr;
  SceneObject* second = nullptr;
  Animation* anim = nullptr;
};

TEST_F(TippingTest, TheTippingIsOnlyForTheDumpersOwnDropTasks) {
  SceneObject* tipping = tipper->sceneObject();
  // The tipper has to take its task while its own object is off, since that call is what turns the
  // object on.
  tipping->SetActive(false);
  tipper->SetTaskType(true, nullptr);
  EXPECT_FALSE(tipping->ownActive()) << "a picking task";
  roster->SetActiveVehicle(PlayerName::ScoopTank);
  tipper->SetTaskType(false, nullptr);
  EXPECT_FALSE(tipping->ownActive()) << "the excavator is loading the dumper";
  roster->SetVehicle(PlayerName::Dumper);
  tipper->SetTaskType(false, nullptr);
  EXPECT_TRUE(tipping->ownActive());
}

TEST_F(TippingTest, TheBodyOpensOnThePatchAndPoursItsLoadInAHundredSeconds) {
  Enter(first);
  EXPECT_TRUE(anim->IsPlaying("Open"));
  EXPECT_EQ(CountLogLines("Start DumperAnim"), 1);
  // One frame is 0.125 s, short of the 0.15 s delay, and the second makes 0.25 s, so the pour must
  // show between them.
  Frames(1, kFrame);
  EXPECT_FALSE(dumperPour->ownActive()) << "the soil pours 0.15 s after the body starts to open";
  Frames(1, kFrame);
  EXPECT_TRUE(dumperPour->ownActive());
  Seconds(2);
  EXPECT_NEAR(Tilt(), -42.0f, 1e-3f);
  // Two seconds at 0.01 a second take 0.02 off the load. The tolerance is a quarter of a second of
  // pouring, which covers the frames lost at the start.
  EXPECT_NEAR(load->localScale().z, 1.0f - 0.01f * 2.0f, 0.01f * 0.25f);
  Seconds(98);
  EXPECT_LE(load->localScale().z, 0.0f) << "empty after 100 s";
  // The load may end slightly below zero, by less than a quarter of a second of pouring, so
  // whoever reads it must cope with a small negative amount.
  EXPECT_GT(load->localScale().z, -0.01f * 0.25f);
  EXPECT_TRUE(dumperPour->ownActive()) << "the pour shows until the dumper leaves the patch";
  Exit(first);
  EXPECT_FALSE(dumperPour->ownActive());
  Seconds(1.5);
  EXPECT_NEAR(Tilt(), 0.0f, 1e-3f);
  EXPECT_EQ(CountLogLines("Stop DumperAnim"), 1);
}

// The tipper follows how many patches it stands on: 1, 2, 1, 0. The body opens on going from 0 to
// 1 and closes on coming back to 0. An exit at 0 must not lower the count, or the next patch would
// bring it to 0 and leave the body shut.
TEST_F(TippingTest, OverlappingPatchesOpenTheBodyOnceAndCloseItAfterBoth) {
  Enter(first);
  Seconds(0.5);
  Enter(second);
  Exit(first);
  EXPECT_EQ(CountLogLines("Start DumperAnim"), 1);
  EXPECT_EQ(CountLogLines("Stop DumperAnim"), 0);
  EXPECT_TRUE(dumperPour->ownActive());
  Exit(second);
  EXPECT_EQ(CountLogLines("Stop DumperAnim"), 1);
  // An exit from a patch tagged while the dumper stood on it counts nothing.
  Exit(second);
  Enter(first);
  EXPECT_EQ(CountLogLines("Start DumperAnim"), 2);
}

TEST_F(TippingTest, LeavingWithinAFifthOfASecondKeepsThePourHiddenAndTurnsTheBodyBack) {
  Enter(first);
  Frames(1, kFrame);
  const float tilt = Tilt();
  // Without a real tilt at this point, the check below that the body turns back from it would
  // prove nothing.
  ASSERT_LT(tilt, -1.0f);
  Exit(first);
  EXPECT_TRUE(anim->IsPlaying("Close"));
  Frames(1, kFrame);
  EXPECT_FALSE(dumperPour->ownActive());
  EXPECT_GT(Tilt(), tilt) << "the body turns back from where it stood, without a jump";
  // Three seconds are far beyond the 0.15 s delay, so a pour routine left running after the exit
  // would have shown itself by now.
  Seconds(3);
  EXPECT_FALSE(dumperPour->ownActive()) << "the stopped routine shows no pour later";
  EXPECT_NEAR(Tilt(), 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(load->localScale().z, 1.0f) << "nothing poured";
}

// Level 5's shape: a sequence of spots, the patch of each spot tagged as it
// comes; the body tips on each patch and the load goes down patch by patch.
TEST_F(TippingTest, ASpotSequenceOverPatchesPoursOnEachAndEndsTheTask) {
  SceneObject* task = Make("Sequence");
  SceneObject* patches = Make("Patches", task);
  std::vector<SceneObject*> patch;
  // The patches start untagged; the spot controller tags them one at a time, which the loop below
  // checks before each visit.
  for (int i = 0; i < 3; ++i) {
    patch.push_back(MakeLoad("P" + std::to_string(i), "Untagged"));
    patch.back()->SetParent(patches);
  }
  MultipleParkingController* spots = nullptr;
  Build("Spots", task, [&](SceneObject* o) {
    for (int i = 0; i < 3; ++i) Make("Spot" + std::to_string(i), o);
    spots = o->Attach<MultipleParkingController>();
    spots->roadPatchesParent = patches;
  });
  // Ten times the rate of 0.01 used in the hundred-second test, so two seconds on a patch take off
  // an amount that is easy to measure.
  tipper->soilSpeed = 0.1f;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(patch[static_cast<size_t>(i)]->tag(), "BridgePatch") << i;
    Enter(patch[static_cast<size_t>(i)]);
    Seconds(2);
    // The spot is done while the dumper still stands on its patch, so the exit after it must still
    // be counted; otherwise the body would stay open and the next patch would log no new start.
    spots->RemoveParking();
    Exit(patch[static_cast<size_t>(i)]);
    Seconds(0.5);
  }
  EXPECT_EQ(CountLogLines("Start DumperAnim"), 3);
  // Each visit pours for 2 s less the first frame, which falls within the delay: 3 * 0.1 * 1.875 =
  // 0.5625, leaving about 0.4375.
  EXPECT_NEAR(load->localScale().z, 1.0f - 3 * 0.1f * (2.0f - 0.125f), 0.02f);
  Seconds(2);
  EXPECT_TRUE(LevelsController::LiveLevelIsDone());
}

TEST_F(TippingTest, TheLoadGaugeFollowsTheLoad) {
  Image* bar = nullptr;
  Build("Gauge", nullptr, [&](SceneObject* o) {
    bar = o->Attach<Image>();
    // A full load of 2 makes the load of 1 read as half. A load of -0.2 would give -0.1, so the
    // bar has to stop at 0.
    o->Attach<DumperLoadGauge>()->fullLoad = 2.0f;
  });
  Frames(1, kFrame);
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.5f);
  load->setLocalScale(Vec3(1, 1, -0.2f));
  Frames(1, kFrame);
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.0f);
}

// Through the physics world: a scoop whose trigger meets a pile with two
// colliders, and the task set-up that marks the loads and tells the machines.
TEST_F(EarthworksTest, ThePickDropSetUpMarksTheLoadsAndTellsEveryMachine) {
  MakeSite({"ScoopTask Stones", "ScoopTask Drop"});
  SceneObject* level = GameController::instance->m_levelController->sceneObject()->child(0);
  SceneObject* stones = Make("Stones", level);
  for (int i = 0; i < 3; ++i) Make("S" + std::to_string(i), stones)->Attach<BoxCollider>()->isTrigger = true;
  stones->child(0)->Attach<BoxCollider>()->isTrigger = true;
  // The tank waits at x = 50, away from the stones, until the tasks are running; otherwise the
  // scoop could meet them before they are marked.
  tank->setPosition(Vec3(50, 0, 0));
  // Both tasks share the same parent of loads. The dumper is listed as an active vehicle beside
  // the excavator, which is how it comes to hear of the task and freeze.
  for (SceneObject* task : {level->child(0), level->child(1)}) {
    task->SetActive(false);
    PlayerConfig* config = task->Attach<PlayerConfig>();
    config->playerVehicleConfig.m_vehicleName = PlayerName::ScoopTank;
    config->activeVehicles.push_back({PlayerName::Dumper, nullptr});
    PickDropTaskController* setUp = task->Attach<PickDropTaskController>();
    setUp->shouldPick = task == level->child(0);
    setUp->taskObjectParent = stones;
    setUp->taskDropAlias = task == level->child(0) ? nullptr : soilLoaded;
  }
  Frames(1, kFrame);
  EXPECT_EQ(stones->child(2)->tag(), "PickUpObject") << "marked as the task starts";
  EXPECT_FALSE(Frozen()) << "the machines hear of the task once its vehicle is set up";
  Frames(2, kFrame);
  EXPECT_TRUE(Frozen());
  EXPECT_TRUE(dumperObject->ownActive());

  // The scoop sweeps through the stones in the physics world; the second
  // collider of the first stone finds it taken.
  tank->setPosition(Vec3(0, 0, 0));
  Frames(2, kFrame);
  // Three and not four, although four colliders were swept.
  EXPECT_EQ(Stones(), 3);
  Seconds(1);
  EXPECT_FALSE(BlinkShown()) << "three stones are not a load";
  // Three stones cannot end the pick, so the test completes the task by hand to reach the drop.
  GameController::instance->m_levelController->TaskComplete(0);
  Frames(1, kFrame);
  DismissBlink();
  Frames(3, kFrame);
  // The stones now hang in the scoop's slots and no longer under their old parent, so the drop
  // task finds no loads there to mark.
  EXPECT_EQ(stones->childCount(), 0);
  EXPECT_TRUE(stonesArea->ownActive()) << "the drop task opens the loading area";
}

}  // namespace
}  // namespace bw::test
