#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "tests/physics/physics_fixture.h"

namespace bw::test {
namespace {

using TriggerTest = PhysicsTest;

// Hides its object when something enters (like a parking spot).
class HideOnEnter : public Component {
  BW_COMPONENT(HideOnEnter)
 public:
  void OnTriggerEnter(Collider*) override { gameObject()->SetActive(false); }
};
BW_REGISTER_COMPONENT(HideOnEnter)
void HideOnEnter::Describe(TypeBuilder<HideOnEnter>&) {}

GameObject* MakeTrigger(const char* name, Vec3 at, Vec3 size) {
  GameObject* o = GameObject::Create(name);
  o->setPosition(at);
  auto* box = o->AddComponent<BoxCollider>();
  box->isTrigger = true;
  box->size = size;
  o->AddComponent<Recorder>();
  return o;
}

// A weightless body with two box colliders on children, moving along +x.
GameObject* MakeSled(Vec3 at, float speed) {
  GameObject* sled = GameObject::Create("Sled");
  sled->setPosition(at);
  auto* rb = sled->AddComponent<Rigidbody>();
  rb->useGravity = false;
  sled->AddComponent<Recorder>();
  for (const char* name : {"Front", "Back"}) {
    GameObject* part = GameObject::Create(name, sled);
    part->setLocalPosition(Vec3(name[0] == 'F' ? 0.6f : -0.6f, 0, 0));
    part->AddComponent<BoxCollider>();
    part->AddComponent<Recorder>();
  }
  GameObject::Create("Plain", sled)->AddComponent<Recorder>();  // no collider: hears nothing
  rb->setVelocity(Vec3(speed, 0, 0));
  return sled;
}

TEST_F(TriggerTest, EnterAndExitArriveOncePerColliderPairOnBothSides) {
  GameObject* gate = MakeTrigger("Gate", Vec3(0, 0, 0), Vec3(1, 4, 4));
  GameObject* sled = MakeSled(Vec3(-6, 0, 0), 5.0f);
  Frames(150);  // crosses the gate and leaves it far behind
  ASSERT_GT(sled->position().x, 6.0f);
  auto* g = gate->GetComponent<Recorder>();
  for (const char* part : {"Front", "Back"}) {
    EXPECT_EQ(g->Count("trigger+", part), 1) << part;
    EXPECT_EQ(g->Count("trigger-", part), 1) << part;
    auto* r = sled->FindChild(part)->GetComponent<Recorder>();
    EXPECT_EQ(r->Count("trigger+", "Gate"), 1) << part;
    EXPECT_EQ(r->Count("trigger-", "Gate"), 1) << part;
  }
  // The body's object hears each of its colliders' pairs.
  auto* body = sled->GetComponent<Recorder>();
  EXPECT_EQ(body->Count("trigger+", "Gate"), 2);
  EXPECT_EQ(body->Count("trigger-", "Gate"), 2);
  EXPECT_TRUE(sled->FindChild("Plain")->GetComponent<Recorder>()->events.empty());
  EXPECT_EQ(g->Count("collision+"), 0);
}

TEST_F(TriggerTest, AKinematicBodyMovedByCodeCarriesItsTriggers) {
  GameObject* wall = GameObject::Create("Wall");
  wall->setPosition(Vec3(10, 0, 0));
  wall->AddComponent<BoxCollider>();
  wall->AddComponent<Recorder>();
  GameObject* arm = GameObject::Create("Arm");
  auto* rb = arm->AddComponent<Rigidbody>();
  rb->isKinematic = true;
  arm->AddComponent<Recorder>();
  GameObject* tip = GameObject::Create("Tip", arm);
  tip->setLocalPosition(Vec3(2, 0, 0));
  tip->AddComponent<SphereCollider>()->isTrigger = true;
  Frames(3);
  EXPECT_TRUE(wall->GetComponent<Recorder>()->events.empty());

  arm->setPosition(Vec3(7.8f, 0, 0));  // the tip reaches into the wall
  Frames(1);
  EXPECT_EQ(wall->GetComponent<Recorder>()->Count("trigger+", "Tip"), 1);
  EXPECT_EQ(arm->GetComponent<Recorder>()->Count("trigger+", "Wall"), 1);
  Frames(5);
  arm->setPosition(Vec3(0, 0, 0));
  Frames(1);
  EXPECT_EQ(wall->GetComponent<Recorder>()->Count("trigger+", "Tip"), 1);
  EXPECT_EQ(wall->GetComponent<Recorder>()->Count("trigger-", "Tip"), 1);
  EXPECT_EQ(arm->GetComponent<Recorder>()->Count("trigger-", "Wall"), 1);
}

TEST_F(TriggerTest, StaticTriggersIgnoreStaticColliders) {
  MakeTrigger("Zone", Vec3(0, 0, 0), Vec3(4, 4, 4));
  GameObject* rock = GameObject::Create("Rock");
  rock->AddComponent<BoxCollider>();
  rock->AddComponent<Recorder>();
  Frames(5);
  EXPECT_TRUE(rock->GetComponent<Recorder>()->events.empty());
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
    Boot();
    GameObject* zone = MakeTrigger("Zone", Vec3(0, 0, 0), Vec3(4, 4, 4));
    GameObject* sled = MakeSled(Vec3(0, 0, 0), 0.0f);
    GameObject* front = sled->FindChild("Front");
    Frames(2);
    auto* z = zone->GetComponent<Recorder>();
    ASSERT_EQ(z->Count("trigger+", "Front"), 1) << c.label;
    switch (c.how) {
      case How::DisableCollider: front->GetComponent<BoxCollider>()->setEnabled(false); break;
      case How::DeactivateObject: front->SetActive(false); break;
      case How::DeactivateParent: sled->SetActive(false); break;
      case How::DestroyObject: GameObject::Destroy(front); break;
      case How::DestroyBody: GameObject::Destroy(sled); break;
    }
    Frames(3);
    EXPECT_EQ(z->Count("trigger-", "Front"), 1) << c.label;
    EXPECT_EQ(z->Count("trigger+", "Front"), 1) << c.label;
    const bool backGone = c.how == How::DeactivateParent || c.how == How::DestroyBody;
    EXPECT_EQ(z->Count("trigger-", "Back"), backGone ? 1 : 0) << c.label;
    // The body's object, still there, hears the end of its collider's pair.
    if (c.how == How::DisableCollider || c.how == How::DeactivateObject || c.how == How::DestroyObject) {
      EXPECT_EQ(sled->GetComponent<Recorder>()->Count("trigger-", "Zone"), 1) << c.label;
    }
  }
}

TEST_F(TriggerTest, AReenabledColliderEntersAgain) {
  GameObject* zone = MakeTrigger("Zone", Vec3(0, 0, 0), Vec3(4, 4, 4));
  GameObject* sled = MakeSled(Vec3(0, 0, 0), 0.0f);
  auto* box = sled->FindChild("Back")->GetComponent<BoxCollider>();
  Frames(2);
  box->setEnabled(false);
  Frames(2);
  box->setEnabled(true);
  Frames(2);
  auto* z = zone->GetComponent<Recorder>();
  EXPECT_EQ(z->Count("trigger+", "Back"), 2);
  EXPECT_EQ(z->Count("trigger-", "Back"), 1);
  EXPECT_EQ(z->Count("trigger+", "Front"), 1);
  EXPECT_EQ(z->Count("trigger-", "Front"), 0);
}

TEST_F(TriggerTest, ASpotThatHidesItselfOnEntryEndsThePairOnce) {
  GameObject* spot = MakeTrigger("Spot", Vec3(0, 0, 0), Vec3(1, 2, 2));
  spot->AddComponent<HideOnEnter>();
  GameObject* sled = MakeSled(Vec3(-4, 0, 0), 5.0f);
  Frames(100);
  auto* body = sled->GetComponent<Recorder>();
  EXPECT_EQ(body->Count("trigger+", "Spot"), 1);
  EXPECT_EQ(body->Count("trigger-", "Spot"), 1);
  EXPECT_EQ(sled->FindChild("Front")->GetComponent<Recorder>()->Count("trigger+", "Spot"), 1);
  EXPECT_EQ(sled->FindChild("Back")->GetComponent<Recorder>()->Count("trigger+", "Spot"), 0);
  EXPECT_FALSE(spot->activeSelf());
}

}  // namespace
}  // namespace bw::test
