// Sleeping bodies and triggers are not recomputed: what rests inside a
// trigger stays inside without flicker, and what code changes around a
// sleeping body still reaches it.
#include <algorithm>
#include <initializer_list>

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/sphere_collider.h"
#include "tests/physics/physics_fixture.h"

namespace bw::test {
namespace {

class RestTest : public PhysicsTest {
 protected:
  SceneObject* Ground() {
    SceneObject* ground = SceneObject::Create("Ground");
    // The slab is 1 thick, so its top face is at y = 0 and a unit crate rests with its centre at
    // 0.5.
    ground->setPosition(Vec3(0, -0.5f, 0));
    ground->Attach<BoxCollider>()->size = Vec3(40, 1, 40);
    return ground;
  }
  // Returns the body, as the tests mainly ask about sleep; the recorder is reached through the
  // body's object.
  PhysicsBody* Crate(const char* name, Vec3 at) {
    SceneObject* o = SceneObject::Create(name);
    o->setPosition(at);
    o->Attach<BoxCollider>();
    o->Attach<Recorder>();
    return o->Attach<PhysicsBody>();
  }
  // Steps until every body sleeps; false if they never do.
  bool SleepAll(std::initializer_list<PhysicsBody*> bodies) {
    // Gives up after 600 frames, 12 s of simulation. The bodies must be asleep in the same frame,
    // so one that wakes another keeps the loop going.
    for (int i = 0; i < 600; ++i) {
      Frames(1);
      if (std::all_of(bodies.begin(), bodies.end(), [](PhysicsBody* b) { return b->IsSleeping(); })) return true;
    }
    return false;
  }
};

// The trigger is a static zone, or a sensor carried by a crate that falls
// asleep with the crate resting in it.
TEST_F(RestTest, ABodyAsleepInATriggerStaysInsideAndLeavesWhenWokenAndMovedOut) {
  for (bool carried : {false, true}) {
    SCOPED_TRACE(carried ? "sensor on a sleeping body" : "static zone");
    // Each round needs its own engine, since both use the same object names and the first leaves
    // its crate far from the start.
    Boot();
    Ground();
    PhysicsBody* crate = Crate("Crate", Vec3(0, 0.5f, 0));
    Recorder* trigger = nullptr;
    PhysicsBody* carrier = nullptr;
    if (carried) {
      // The sensor reaches from -1.6 to -0.1 with its radius of 1.5, past the crate's near face at
      // -0.5. The carrier's own box ends at -1.1, so the two crates never touch while at rest and
      // each falls asleep on its own.
      carrier = Crate("Carrier", Vec3(-1.6f, 0.5f, 0));
      SceneObject* sensor = SceneObject::Create("Zone", carrier->sceneObject());
      auto* sphere = sensor->Attach<SphereCollider>();
      sphere->isTrigger = true;
      sphere->radius = 1.5f;
      trigger = sensor->Attach<Recorder>();
    } else {
      // Spans x from -1.5 to 1.5 and y from 0 to 2, so the crate lies wholly inside.
      trigger = MakeTrigger("Zone", Vec3(0, 1, 0), Vec3(3, 2, 3))->FindComponent<Recorder>();
    }
    ASSERT_TRUE(carried ? SleepAll({crate, carrier}) : SleepAll({crate}));
    // Two more seconds, in which a trigger that forgot its sleeping visitors would report a leave
    // or a second entry.
    Frames(100);  // long asleep
    EXPECT_TRUE(crate->IsSleeping());
    EXPECT_EQ(trigger->Count("trigger+", "Crate"), 1);
    EXPECT_EQ(trigger->Count("trigger-", "Crate"), 0) << "asleep inside is still inside";
    // Both sides of a trigger contact are notified, so the crate's own recorder must be as quiet
    // as the zone's.
    EXPECT_EQ(crate->sceneObject()->FindComponent<Recorder>()->Count("trigger-"), 0);

    crate->WakeUp();
    crate->setVelocity(Vec3(12, 0, 0));
    Frames(40);
    // At x = 3 the crate's trailing face is at 2.5, beyond the static zone's edge at 1.5 and the
    // sensor's at -0.1.
    EXPECT_GT(crate->sceneObject()->position().x, 3.0f);
    EXPECT_EQ(trigger->Count("trigger+", "Crate"), 1);
    EXPECT_EQ(trigger->Count("trigger-", "Crate"), 1) << "moved out, it leaves";
    EXPECT_EQ(crate->sceneObject()->FindComponent<Recorder>()->Count("trigger-", "Zone"), 1);
  }
}

// Each case lets a crate fall asleep on a shelf, changes something near it through code without
// touching the crate itself, and expects it awake one frame later and then moved as the change
// demands.
TEST_F(RestTest, WhatCodeChangesAroundASleepingBodyWakesIt) {
  enum class Change { MoveKinematicOnto, MoveStaticOnto, RemoveSupport };
  const struct {
    Change change;
    const char* label;
  } cases[] = {{Change::MoveKinematicOnto, "a kinematic body moved onto it"},
               {Change::MoveStaticOnto, "a static collider moved onto it"},
               {Change::RemoveSupport, "the static shelf under it disabled"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Boot();
    Ground();
    SceneObject* shelf = SceneObject::Create("Shelf");
    // The shelf is 0.2 thick, so its top is at 1.6, exactly where the bottom of a crate centred at
    // 2.1 lies; the crate starts at rest and need not drop.
    shelf->setPosition(Vec3(0, 1.5f, 0));
    shelf->Attach<BoxCollider>()->size = Vec3(2, 0.2f, 2);
    PhysicsBody* crate = Crate("Crate", Vec3(0, 2.1f, 0));
    SceneObject* pusher = SceneObject::Create("Pusher");
    // Waits at x = 6, well clear of the crate, so that it has no part in the settling.
    pusher->setPosition(Vec3(6, 2.1f, 0));
    pusher->Attach<BoxCollider>();
    // Without a body the pusher's collider is static, which is the second case; the body is what
    // makes it kinematic.
    if (c.change == Change::MoveKinematicOnto) pusher->Attach<PhysicsBody>()->kinematic = true;
    ASSERT_TRUE(SleepAll({crate}));
    const Vec3 rested = crate->sceneObject()->position();

    if (c.change == Change::RemoveSupport) shelf->FindComponent<BoxCollider>()->setEnabled(false);
    else pusher->setPosition(Vec3(0.7f, 2.1f, 0));  // into the crate's side
    Frames(1);
    // Checked before the longer run, because the crate may have settled again by its end.
    EXPECT_FALSE(crate->IsSleeping());
    Frames(30);
    const Vec3 now = crate->sceneObject()->position();
    if (c.change == Change::RemoveSupport) {
      // The shelf top is 1.6 above the ground, so there is room for a drop well beyond 0.5.
      EXPECT_LT(now.y, rested.y - 0.5f) << "it falls";
    } else {
      EXPECT_LT(now.x, rested.x - 0.2f) << "it is pushed away";
      // One entry for one contact: waking and pushing must not report the same touch again.
      EXPECT_EQ(crate->sceneObject()->FindComponent<Recorder>()->Count("collision+", "Pusher"), 1);
    }
  }
}

TEST_F(RestTest, ATriggerSwitchedWhileBodiesSleepInsideGetsTheRightEvents) {
  Ground();
  // The crates cover x from -1.3 to -0.3 and from 0.3 to 1.3, so they do not touch each other, and
  // both fit in the zone, which spans -2 to 2.
  PhysicsBody* a = Crate("A", Vec3(-0.8f, 0.5f, 0));
  PhysicsBody* b = Crate("B", Vec3(0.8f, 0.5f, 0));
  SceneObject* zone = MakeTrigger("Zone", Vec3(0, 1, 0), Vec3(4, 2, 3));
  auto* box = zone->FindComponent<BoxCollider>();
  auto* z = zone->FindComponent<Recorder>();
  ASSERT_TRUE(SleepAll({a, b}));

  // Switching the collider off has to end both overlaps although neither crate moves or wakes.
  box->setEnabled(false);
  Frames(3);
  EXPECT_EQ(z->Count("trigger-", "A"), 1);
  EXPECT_EQ(z->Count("trigger-", "B"), 1);
  EXPECT_EQ(a->sceneObject()->FindComponent<Recorder>()->Count("trigger-", "Zone"), 1);

  box->setEnabled(true);
  Frames(3);
  // The count is 2 because the recorder keeps its events: one entry from before the switch-off and
  // one from now.
  EXPECT_EQ(z->Count("trigger+", "A"), 2) << "enabled over sleeping bodies, it finds them";
  EXPECT_EQ(z->Count("trigger+", "B"), 2);
  EXPECT_EQ(b->sceneObject()->FindComponent<Recorder>()->Count("trigger+", "Zone"), 2);
  EXPECT_TRUE(a->IsSleeping() && b->IsSleeping()) << "a trigger wakes nothing";

  // Moved away by code, it lets them go; nothing flickers meanwhile.
  zone->setPosition(Vec3(10, 1, 0));
  // The zone now spans x from 8 to 12, far from both crates.
  Frames(3);
  EXPECT_EQ(z->Count("trigger-", "A"), 2);
  EXPECT_EQ(z->Count("trigger-", "B"), 2);
  Frames(50);
  // Counted without a name, so events from other objects would show too. Two crates entering twice
  // and leaving twice give 4 and 4.
  EXPECT_EQ(z->Count("trigger+"), 4);
  EXPECT_EQ(z->Count("trigger-"), 4);
}

}  // namespace
}  // namespace bw::test
