/*
 * Drives bodies and colliders through trigger volumes and checks which objects hear the begin and
 * end events, and how often. Each test builds a small scene, runs a number of frames and then
 * reads counts from the Recorder components. A Recorder on a collider's object hears that
 * collider's pairs, while one on the body's object hears the pairs of its child colliders too. The
 * counts are exact, so a repeated event fails a test just as a lost one does.
 */
#include "platform/core/field_codec.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/sphere_collider.h"
#include "tests/physics/physics_fixture.h"

namespace bw::test {
namespace {

using TriggerTest = PhysicsTest;

// Hides its object when something enters (like a parking spot).
class HideOnEnter : public Component {
  BW_COMPONENT(HideOnEnter)
 public:
  // Deactivates the trigger's own object from inside its begin callback, so the pair that is being
  // reported loses one side while the event is still being handled.
  void OnTriggerBegin(Collider*) override { sceneObject()->SetActive(false); }
};
BW_REGISTER_COMPONENT(HideOnEnter)
void HideOnEnter::Describe(TypeBuilder<HideOnEnter>&) {}

// A weightless body with two box colliders on children, moving along +x.
SceneObject* MakeSled(Vec3 at, float speed) {
  SceneObject* sled = SceneObject::Create("Sled");
  sled->setPosition(at);
  auto* rb = sled->Attach<PhysicsBody>();
  rb->useGravity = false;
  sled->Attach<Recorder>();
  for (const char* name : {"Front", "Back"}) {
    SceneObject* part = SceneObject::Create(name, sled);
    // Front sits at +0.6 and Back at -0.6, so their centres are 1.2 apart and, moving along +x,
    // Front reaches everything first.
    part->setLocalPosition(Vec3(name[0] == 'F' ? 0.6f : -0.6f, 0, 0));
    part->Attach<BoxCollider>();
    part->Attach<Recorder>();
  }
  SceneObject::Create("Plain", sled)->Attach<Recorder>();  // no collider: hears nothing
  rb->setVelocity(Vec3(speed, 0, 0));
  return sled;
}

TEST_F(TriggerTest, EnterAndExitArriveOncePerColliderPairOnBothSides) {
  SceneObject* gate = MakeTrigger("Gate", Vec3(0, 0, 0), Vec3(1, 4, 4));
  SceneObject* sled = MakeSled(Vec3(-6, 0, 0), 5.0f);
  Frames(150);  // crosses the gate and leaves it far behind
  // From -6 to beyond 6 is over 12 units. With the sled past 6, Back is past 5.4, well clear of
  // the gate, so both exits are due.
  ASSERT_GT(sled->position().x, 6.0f);
  auto* g = gate->FindComponent<Recorder>();
  for (const char* part : {"Front", "Back"}) {
    // Exactly 1 also rules out a begin event repeated on each frame of the overlap.
    EXPECT_EQ(g->Count("trigger+", part), 1) << part;
    EXPECT_EQ(g->Count("trigger-", part), 1) << part;
    auto* r = sled->FindChild(part)->FindComponent<Recorder>();
    EXPECT_EQ(r->Count("trigger+", "Gate"), 1) << part;
    EXPECT_EQ(r->Count("trigger-", "Gate"), 1) << part;
  }
  // The body's object hears each of its colliders' pairs.
  auto* body = sled->FindComponent<Recorder>();
  // Both pairs name Gate as the other side, so Front's and Back's events add up to 2 under one
  // name.
  EXPECT_EQ(body->Count("trigger+", "Gate"), 2);
  EXPECT_EQ(body->Count("trigger-", "Gate"), 2);
  EXPECT_TRUE(sled->FindChild("Plain")->FindComponent<Recorder>()->events.empty());
  EXPECT_EQ(g->Count("collision+"), 0);
}

TEST_F(TriggerTest, AKinematicBodyMovedByCodeCarriesItsTriggers) {
  SceneObject* wall = SceneObject::Create("Wall");
  wall->setPosition(Vec3(10, 0, 0));
  wall->Attach<BoxCollider>();
  wall->Attach<Recorder>();
  SceneObject* arm = SceneObject::Create("Arm");
  auto* rb = arm->Attach<PhysicsBody>();
  // The arm is moved by setPosition alone, and its only collider is the trigger on the child Tip.
  rb->kinematic = true;
  arm->Attach<Recorder>();
  SceneObject* tip = SceneObject::Create("Tip", arm);
  tip->setLocalPosition(Vec3(2, 0, 0));
  tip->Attach<SphereCollider>()->isTrigger = true;
  Frames(3);
  EXPECT_TRUE(wall->FindComponent<Recorder>()->events.empty());

  // The tip's centre lands at 7.8 + 2 = 9.8, only 0.2 from the wall's centre at 10, and a single
  // frame must be enough to notice it.
  arm->setPosition(Vec3(7.8f, 0, 0));  // the tip reaches into the wall
  Frames(1);
  EXPECT_EQ(wall->FindComponent<Recorder>()->Count("trigger+", "Tip"), 1);
  EXPECT_EQ(arm->FindComponent<Recorder>()->Count("trigger+", "Wall"), 1);
  // Five frames at rest inside the wall; the begin count checked afterwards must still be 1.
  Frames(5);
  arm->setPosition(Vec3(0, 0, 0));
  Frames(1);
  EXPECT_EQ(wall->FindComponent<Recorder>()->Count("trigger+", "Tip"), 1);
  EXPECT_EQ(wall->FindComponent<Recorder>()->Count("trigger-", "Tip"), 1);
  EXPECT_EQ(arm->FindComponent<Recorder>()->Count("trigger-", "Wall"), 1);
}

TEST_F(TriggerTest, StaticTriggersIgnoreStaticColliders) {
  MakeTrigger("Zone", Vec3(0, 0, 0), Vec3(4, 4, 4));
  SceneObject* rock = SceneObject::Create("Rock");
  // Rock gets a collider but no PhysicsBody, and two static sides must not form a pair.
  rock->Attach<BoxCollider>();
  rock->Attach<Recorder>();
  Frames(5);
  EXPECT_TRUE(rock->FindComponent<Recorder>()->events.empty());
}

TEST_F(TriggerTest, ExitArrivesWhenTheOtherColliderGoes) {
  enum class How { DisableCollider, DeactivateObject, DeactivateParent, DestroyObject, DestroyBody };
  struct Case {
    How how;
    const char* label;
  } cases[] = {{How::DisableCollider, "disable"},
               {How::DeactivateObject, "deactivate"},
               {How::DeactivateParent, "deactivate parent"},
               {How::DestroyObject, "destroy"},
               {How::DestroyBody, "destroy body"}};
  for (const Case& c : cases) {
    // The cases leave objects disabled or destroyed, so each one starts over and builds its own
    // scene.
    Boot();
    SceneObject* zone = MakeTrigger("Zone", Vec3(0, 0, 0), Vec3(4, 4, 4));
    // With speed 0 the sled stays inside the zone, so only the change made in the switch can end a
    // pair.
    SceneObject* sled = MakeSled(Vec3(0, 0, 0), 0.0f);
    SceneObject* front = sled->FindChild("Front");
    Frames(2);
    auto* z = zone->FindComponent<Recorder>();
    // Without a recorded entry, the exit checked below would prove nothing.
    ASSERT_EQ(z->Count("trigger+", "Front"), 1) << c.label;
    switch (c.how) {
      case How::DisableCollider: front->FindComponent<BoxCollider>()->setEnabled(false); break;
      case How::DeactivateObject: front->SetActive(false); break;
      case How::DeactivateParent: sled->SetActive(false); break;
      case How::DestroyObject: SceneObject::Destroy(front); break;
      case How::DestroyBody: SceneObject::Destroy(sled); break;
    }
    Frames(3);
    EXPECT_EQ(z->Count("trigger-", "Front"), 1) << c.label;
    EXPECT_EQ(z->Count("trigger+", "Front"), 1) << c.label;
    // Deactivating or destroying the sled takes Back along with Front. In the other three cases
    // Back stays in the zone and must not report an exit.
    const bool backGone = c.how == How::DeactivateParent || c.how == How::DestroyBody;
    EXPECT_EQ(z->Count("trigger-", "Back"), backGone ? 1 : 0) << c.label;
    // The body's object, still there, hears the end of its collider's pair.
    if (c.how == How::DisableCollider || c.how == How::DeactivateObject || c.how == How::DestroyObject) {
      // Only Front's pair has ended, so the body hears one exit, not two. The sled is read just in
      // the cases that leave it alive and active.
      EXPECT_EQ(sled->FindComponent<Recorder>()->Count("trigger-", "Zone"), 1) << c.label;
    }
  }
}

TEST_F(TriggerTest, AReenabledColliderEntersAgain) {
  SceneObject* zone = MakeTrigger("Zone", Vec3(0, 0, 0), Vec3(4, 4, 4));
  SceneObject* sled = MakeSled(Vec3(0, 0, 0), 0.0f);
  auto* box = sled->FindChild("Back")->FindComponent<BoxCollider>();
  Frames(2);
  box->setEnabled(false);
  // These frames run while the box is off, so that its exit is reported before it comes back.
  Frames(2);
  box->setEnabled(true);
  Frames(2);
  auto* z = zone->FindComponent<Recorder>();
  // Back goes in, out and in again, giving 2 begins and 1 end, while Front next to it is left
  // undisturbed at 1 and 0.
  EXPECT_EQ(z->Count("trigger+", "Back"), 2);
  EXPECT_EQ(z->Count("trigger-", "Back"), 1);
  EXPECT_EQ(z->Count("trigger+", "Front"), 1);
  EXPECT_EQ(z->Count("trigger-", "Front"), 0);
}

TEST_F(TriggerTest, ASpotThatHidesItselfOnEntryEndsThePairOnce) {
  SceneObject* spot = MakeTrigger("Spot", Vec3(0, 0, 0), Vec3(1, 2, 2));
  spot->Attach<HideOnEnter>();
  SceneObject* sled = MakeSled(Vec3(-4, 0, 0), 5.0f);
  Frames(100);
  auto* body = sled->FindComponent<Recorder>();
  EXPECT_EQ(body->Count("trigger+", "Spot"), 1);
  // The end must still arrive although the spot was hidden during the begin callback.
  EXPECT_EQ(body->Count("trigger-", "Spot"), 1);
  EXPECT_EQ(sled->FindChild("Front")->FindComponent<Recorder>()->Count("trigger+", "Spot"), 1);
  // Back trails Front by 1.2 units, so it gets there after the spot has been hidden and finds
  // nothing to enter.
  EXPECT_EQ(sled->FindChild("Back")->FindComponent<Recorder>()->Count("trigger+", "Spot"), 0);
  EXPECT_FALSE(spot->ownActive());
}

}  // namespace
}  // namespace bw::test
