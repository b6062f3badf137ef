// Road machines laying their surface on bridge patches: the painted asphalt
// strip, the finished surfaces, piles and the task hand-over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machines/road_construction_controller.h"
#include "machines/road_construction_task_controller.h"
#include "platform/physics/box_collider.h"
#include "platform/render/line_renderer.h"
#include "tests/machines/machine_rig.h"
#include "vehicles/multiple_parking_controller.h"
#include "vehicles/player_config.h"

namespace bw::test {
namespace {

// Drives a road machine by hand through trigger entries, exits and frames, then reads back what it
// painted or switched on. A hidden strip template hung on the hub is copied by the machine, and
// painting adds points to that copy while patches are counted as under it. Without painting, a
// patch gets one of its hidden child surfaces shown instead. The hub and its template have to
// exist before a roller is made, so the set-up builds them first.
class RoadConstructionTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    GameController* hub = MakeHub();
    template_ = Build("AsphaltStrip", hub->sceneObject(), [](SceneObject* o) {
      o->Attach<LineRenderer>()->alignment = LineAlignment::TransformZ;
    });
    // The template stays hidden and serves only as a source; the machine's own copy is expected to
    // be active in the tree.
    template_->SetActive(false);
    hub->asphaltRoadLineRenderer = template_;
  }

  RoadConstructionController* MakeRoller(RoadTextureType type, bool paint) {
    RoadConstructionController* road = nullptr;
    roller_ = Build("Roller", nullptr, [&](SceneObject* o) {
      road = o->Attach<RoadConstructionController>();
      road->m_RoadTextureType = type;
      road->shouldShowLineRenderer = paint;
    });
    // Tests read the strip as soon as this returns, so the machine gets a frame to start up first.
    Frames(1);
    return road;
  }

  // A patch: a box `width` wide and 0.3 high whose top is at y = 0.3, with
  // its two finished surfaces hidden.
  static SceneObject* MakePatch(const std::string& name, const Vec3& at, float width,
                                const char* tag = "BridgePatch") {
    SceneObject* patch = Make(name);
    patch->setPosition(at);
    patch->setTag(tag);
    patch->Attach<BoxCollider>()->size = Vec3(width, 0.3f, 6.0f);
    // The box extends half its height either side of its centre: 0.15 + 0.3 / 2 = 0.3 for the top,
    // and 0 for the underside.
    patch->FindComponent<BoxCollider>()->center = Vec3(0.0f, 0.15f, 0.0f);
    // The order matters: Shows addresses these by index, so Asphalt has to be child 0 and Road
    // child 1.
    for (const char* surface : {"Asphalt", "Road"}) Make(surface, patch)->SetActive(false);
    return patch;
  }
  static bool Shows(SceneObject* patch, int child) { return patch->child(child)->ownActive(); }

  // Calls the trigger handler directly, so the test alone decides the order of entries and exits.
  // The roller has no collider here and need not really overlap the patch.
  static void Enter(RoadConstructionController* road, SceneObject* o) {
    road->OnTriggerBegin(o->FindComponent<Collider>());
  }
  static void Leave(RoadConstructionController* road, SceneObject* o) {
    road->OnTriggerEnd(o->FindComponent<Collider>());
  }
  // Moves along z only, keeping x, and runs one frame so the machine can react to its new
  // position.
  void DriveTo(float z) {
    roller_->setPosition(Vec3(roller_->position().x, 0.0f, z));
    Frames(1);
  }
  // Callers compare these floats exactly, which works because a point keeps the z the machine had
  // when it was laid, not a rounded cell position.
  static std::vector<float> StripZ(const RoadConstructionController* road) {
    std::vector<float> z;
    for (const Vec3& p : road->strip()->positions) z.push_back(p.z);
    return z;
  }

  SceneObject* template_ = nullptr;
  SceneObject* roller_ = nullptr;
};

TEST_F(RoadConstructionTest, AsphaltStripGetsOnePointPerCellOnThePatchCentreLineAtItsTop) {
  RoadConstructionController* road = MakeRoller(RoadTextureType::Asphalt, true);
  ASSERT_NE(road->strip(), nullptr) << "no strip copied from the hub's template";
  EXPECT_NE(road->strip()->sceneObject(), template_);
  EXPECT_TRUE(road->strip()->sceneObject()->activeInTree());
  EXPECT_EQ(road->strip()->pointCount(), 0);
  // A quarter turn about x stands the strip's local z axis upright; the template aligns its line
  // to that axis.
  EXPECT_NEAR(road->strip()->sceneObject()->localEuler().x, 90.0f, 1e-3f);
  EXPECT_NEAR(road->strip()->material(0)->tiling.x, 0.08f, 1e-6f);
  // Points must go to the copy. Any left on the template would show up in strips copied later.
  EXPECT_EQ(template_->FindComponent<LineRenderer>()->pointCount(), 0);

  // The machine stands at x = 1.0 and the patch at 2.5, so the later check on x can tell the
  // patch's centre line from the machine's own path.
  roller_->setPosition(Vec3(1.0f, 0.0f, -0.9f));
  SceneObject* patch = MakePatch("Patch", Vec3(2.5f, 0.0f, 3.0f), 6.0f);
  Enter(road, patch);
  EXPECT_TRUE(Log::Contains("Start Plowing"));
  EXPECT_TRUE(Log::Contains("m_RoadTextureType:Asphalt"));
  // Stopping, crossing zero (-0.9 and 0.9 share a cell), moving on, backing up.
  const struct {
    float z;
    std::vector<float> strip;
  } steps[] = {
      {-0.9f, {-0.9f}},
      {-0.9f, {-0.9f}},
      {0.9f, {-0.9f}},
      {1.2f, {-0.9f, 1.2f}},
      {1.7f, {-0.9f, 1.2f}},
      {2.4f, {-0.9f, 1.2f, 2.4f}},
      {1.5f, {-0.9f, 1.2f, 2.4f}},
      {-3.5f, {-0.9f, 1.2f, 2.4f, -3.5f}},
  };
  for (const auto& step : steps) {
    DriveTo(step.z);
    EXPECT_EQ(StripZ(road), step.strip) << "at z " << step.z;
  }
  for (const Vec3& p : road->strip()->positions) {
    EXPECT_NEAR(p.x, 2.5f, 1e-5f) << "off the patch's centre line";
    EXPECT_NEAR(p.y, 0.3f, 1e-5f) << "not at the patch's top";
  }
  EXPECT_NEAR(road->strip()->widthMultiplier, 6.0f, 1e-5f);

  Leave(road, patch);
  EXPECT_TRUE(Log::Contains("Stop Plowing"));
  // 7.5 lies in a cell not yet visited, so an unchanged count of 4 shows that painting has
  // stopped, not that the cell was a repeat.
  DriveTo(7.5f);
  EXPECT_EQ(road->strip()->pointCount(), 4) << "painted off the patch";
  EXPECT_FALSE(Shows(patch, 0) || Shows(patch, 1)) << "a painted patch also switched a surface on";
}

TEST_F(RoadConstructionTest, OverlappingPatchesPaintUntilTheLastIsLeftAtTheWidthOfTheLastEntered) {
  RoadConstructionController* road = MakeRoller(RoadTextureType::Asphalt, true);
  SceneObject* first = MakePatch("First", Vec3(0.0f, 0.0f, 0.0f), 8.0f);
  SceneObject* second = MakePatch("Second", Vec3(0.0f, 0.0f, 5.0f), 4.0f);
  Enter(road, first);  // painting starts where the machine stands
  DriveTo(1.0f);
  Enter(road, second);
  DriveTo(2.0f);
  EXPECT_NEAR(road->strip()->widthMultiplier, 4.0f, 1e-5f);
  // Two entries less one exit leaves a count of 1, so painting goes on; only the second exit
  // brings it to 0. The start and stop messages therefore appear once each despite two patches.
  Leave(road, first);
  DriveTo(3.0f);
  EXPECT_EQ(StripZ(road), (std::vector<float>{0.0f, 1.0f, 2.0f, 3.0f})) << "stopped with a patch still under it";
  Leave(road, second);
  DriveTo(4.0f);
  EXPECT_EQ(road->strip()->pointCount(), 4);
  EXPECT_EQ(CountLogLines("Start Plowing"), 1);
  EXPECT_EQ(CountLogLines("Stop Plowing"), 1);
}

TEST_F(RoadConstructionTest, UnpaintedSurfacesShowTheirPatchChildAndPilesHideWhateverTheSurface) {
  const struct {
    RoadTextureType type;
    bool paint;
    // Index of the child expected to appear. Only Asphalt with painting off gives child 0; Road
    // and none give child 1, and the paint flag makes no difference to Road.
    int shown;
  } cases[] = {
      {RoadTextureType::Asphalt, false, 0},
      {RoadTextureType::Road, true, 1},
      {RoadTextureType::Road, false, 1},
      {RoadTextureType::none, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(*EnumInfoOf<RoadTextureType>().NameOf(static_cast<int>(c.type)) + (c.paint ? " painted" : " unpainted"));
    RoadConstructionController* road = MakeRoller(c.type, c.paint);
    SceneObject* patch = MakePatch("Patch", Vec3(0.0f), 6.0f);
    SceneObject* pile = MakePatch("Pile", Vec3(0.0f), 2.0f, "Pile");
    SceneObject* other = MakePatch("Cone", Vec3(0.0f), 2.0f, "Untagged");
    Enter(road, patch);
    Enter(road, pile);
    Enter(road, other);
    // Moving on to a new cell gives a machine that wrongly paints the chance to add a point before
    // the strip is checked for being empty.
    DriveTo(2.0f);
    EXPECT_TRUE(Shows(patch, c.shown));
    EXPECT_FALSE(Shows(patch, 1 - c.shown));
    EXPECT_FALSE(pile->ownActive()) << "the pile stayed";
    EXPECT_TRUE(other->ownActive());
    EXPECT_FALSE(Shows(other, 0) || Shows(other, 1));
    EXPECT_EQ(road->strip()->pointCount(), 0);
    // Clears the case's objects so the next machine starts with no patches or strip left from this
    // one.
    for (SceneObject* o : {roller_, patch, pile, other}) SceneObject::Destroy(o);
    Frames(1);
  }
}

// Patches left while laying Road still count down, so a later asphalt task
// of the same machine starts painting only on an entry that brings it to 1.
TEST_F(RoadConstructionTest, PatchesLeftDuringARoadTaskDelayTheNextAsphaltPainting) {
  RoadConstructionController* road = MakeRoller(RoadTextureType::Road, true);
  SceneObject* patch = MakePatch("Patch", Vec3(0.0f), 6.0f);
  Enter(road, patch);
  Leave(road, patch);
  // Entering with Road does not count up, but leaving counts down: 0 becomes -1.
  EXPECT_EQ(road->patchCount(), -1);
  road->m_RoadTextureType = RoadTextureType::Asphalt;
  // The asphalt entry only raises -1 to 0. The second entry below reaches 1 and paints at once, at
  // z = 1.0 where the machine stands, before the drive adds 2.0.
  Enter(road, patch);
  DriveTo(1.0f);
  EXPECT_EQ(road->strip()->pointCount(), 0) << "painted with the count at 0";
  Enter(road, patch);
  DriveTo(2.0f);
  EXPECT_EQ(StripZ(road), (std::vector<float>{1.0f, 2.0f}));
}

TEST_F(RoadConstructionTest, HidingTheMachineRemovesItsStripAndShowingItMakesAFreshOne) {
  RoadConstructionController* road = MakeRoller(RoadTextureType::Asphalt, true);
  SceneObject* patch = MakePatch("Patch", Vec3(0.0f), 6.0f);
  Enter(road, patch);
  DriveTo(1.0f);
  SceneObject* painted = road->strip()->sceneObject();
  ASSERT_EQ(road->strip()->pointCount(), 2);
  roller_->SetActive(false);
  Frames(1);
  // The hidden template was built under the same name, so this also relies on the search passing
  // over inactive objects.
  EXPECT_EQ(SceneObject::FindByName("AsphaltStrip"), nullptr) << "the strip outlived its machine";
  EXPECT_NE(painted, nullptr);
  roller_->SetActive(true);
  Frames(1);
  ASSERT_NE(road->strip(), nullptr);
  EXPECT_EQ(road->strip()->pointCount(), 0);
  // A closing scene may take the strip (a top-level object) before the machine.
  SceneObject::Destroy(road->strip()->sceneObject());
  Frames(1);
  EXPECT_EQ(road->strip(), nullptr);
  // With the strip already gone, hiding the machine, entering a patch and asking for a new strip
  // must all get through without one. Nothing is asserted; the test passes by not crashing.
  roller_->SetActive(false);
  Enter(road, patch);
  road->CreateLineRenderer();
}

// Three spots in sequence tag one patch at a time; the roller finishes only
// the patch that is due, and each in turn.
TEST_F(RoadConstructionTest, PatchesAreLaidInTheOrderTheSpotsTagThem) {
  RoadConstructionController* road = MakeRoller(RoadTextureType::Road, true);
  std::vector<SceneObject*> patches;
  SceneObject* spots = nullptr;
  SceneObject* patchParent = Make("Patches");
  for (int i = 0; i < 3; ++i) {
    // Patches start untagged, so a patch can be finished only after the sequence has tagged it.
    patches.push_back(MakePatch("Patch" + std::to_string(i), Vec3(0.0f, 0.0f, 10.0f * i), 6.0f, "Untagged"));
    patches.back()->SetParent(patchParent);
  }
  spots = Build("Spots", nullptr, [&](SceneObject* o) {
    for (int i = 0; i < 3; ++i) Make("Spot" + std::to_string(i), o);
    o->Attach<MultipleParkingController>()->roadPatchesParent = patchParent;
  });
  auto* sequence = spots->FindComponent<MultipleParkingController>();
  for (int due = 0; due < 3; ++due) {
    // The roller enters all three patches on every pass, so only the tag decides which is laid.
    // With due = 1, patches 0 and 1 show their Road child and patch 2 does not; removing the
    // parking then moves the sequence on.
    for (SceneObject* p : patches) Enter(road, p);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Shows(patches[static_cast<size_t>(i)], 1), i <= due) << "patch " << i << " at spot " << due;
    sequence->RemoveParking();
  }
}

TEST_F(RoadConstructionTest, RoadTaskHandsItsSurfaceToTheCurrentMachineOnceItIsInPlace) {
  MakeLevel({"RoadRollerTask"}, [](SceneObject* task) {
    task->Attach<PlayerConfig>()->playerVehicleConfig.m_vehicleName = PlayerName::RoadRoller;
    auto* handover = task->Attach<RoadConstructionTaskController>();
    handover->m_RoadTextureType = RoadTextureType::Asphalt;
    handover->shouldShowLineRenderer = false;
  });
  PlayerController* roster = MakeRoster({PlayerName::Dumper, PlayerName::RoadRoller});
  SceneObject* drum = Make("Drum", VehicleAt(roster, 1));
  drum->SetActive(false);  // found while hidden too
  auto* road = drum->Attach<RoadConstructionController>();
  // A second controller on the machine that is not current acts as a control: it must keep none
  // and true, while the task's Asphalt and false differ from both.
  auto* other = Make("Drum", VehicleAt(roster, 0))->Attach<RoadConstructionController>();
  Frames(3);
  EXPECT_EQ(road->m_RoadTextureType, RoadTextureType::Asphalt);
  EXPECT_FALSE(road->shouldShowLineRenderer);
  EXPECT_EQ(other->m_RoadTextureType, RoadTextureType::none);
  EXPECT_TRUE(other->shouldShowLineRenderer);
}

}  // namespace
}  // namespace bw::test
