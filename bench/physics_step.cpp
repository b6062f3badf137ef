// physics_step: a few hundred dynamic bodies with compound colliders falling
// onto a ground, some triggers, stepped by the engine; and the same Bullet
// world stepped directly, to show what the framework around it costs.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/bench.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/bullet_access.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace bw::bench {
namespace {

constexpr int kColumns = 15, kRows = 20;  // 300 bodies
constexpr int kTriggerEvery = 10;         // every tenth body carries a trigger
constexpr int kZones = 8;                 // static trigger zones on the ground
constexpr int kWarmSteps = 20, kSteps = 300, kRounds = 3;
constexpr float kDt = 0.02f;

Vec3 BodyStart(int i) {
  const int c = i % kColumns, r = i / kColumns;
  return Vec3(static_cast<float>(c) * 2.2f - 16.0f, 2.0f + static_cast<float>(r % 5) * 2.5f,
              static_cast<float>(r) * 2.2f - 22.0f + (c % 2) * 0.4f);
}
Vec3 ZoneCenter(int z) { return Vec3(static_cast<float>(z) * 4.0f - 14.0f, 0.5f, 0.0f); }

// ---- the scene, through the engine ----

void BuildScene() {
  SceneObject* ground = SceneObject::Create("Ground");
  ground->setPosition(Vec3(0, -0.5f, 0));
  ground->Attach<BoxCollider>()->size = Vec3(200, 1, 200);
  for (int z = 0; z < kZones; ++z) {
    SceneObject* zone = SceneObject::Create("Zone");
    zone->setPosition(ZoneCenter(z));
    auto* box = zone->Attach<BoxCollider>();
    box->isTrigger = true;
    box->size = Vec3(3, 1, 40);
  }
  for (int i = 0; i < kColumns * kRows; ++i) {
    SceneObject* body = SceneObject::Create("Body");
    body->setPosition(BodyStart(i));
    body->Attach<Rigidbody>()->mass = 3.0f;
    body->Attach<BoxCollider>()->size = Vec3(1.0f, 0.6f, 1.6f);
    SceneObject* cab = SceneObject::Create("Cab", body);
    cab->setLocalPosition(Vec3(0, 0.6f, 0.4f));
    cab->Attach<SphereCollider>()->radius = 0.4f;
    SceneObject* tail = SceneObject::Create("Tail", body);
    tail->setLocalPosition(Vec3(0, 0.1f, -0.9f));
    tail->Attach<BoxCollider>()->size = Vec3(0.6f, 0.3f, 0.4f);
    if (i % kTriggerEvery == 0) {
      SceneObject* sensor = SceneObject::Create("Sensor", body);
      auto* s = sensor->Attach<SphereCollider>();
      s->isTrigger = true;
      s->radius = 1.2f;
    }
  }
}

double EngineMicrosPerStep() {
  const ScratchDir dir;
  if (dir.path().empty()) return 0.0;
  EngineOptions o;
  o.contentDir = BW_DEFAULT_CONTENT_DIR;
  o.dataDir = dir.path();
  o.headless = true;
  o.echoLog = false;
  Engine engine(o);
  engine.LoadProject();
  BuildScene();
  for (int i = 0; i < kWarmSteps; ++i) engine.Frame(kDt);  // one fixed step per frame
  // The step the engine runs in each fixed step, alone: other subsystems
  // (rendering, audio) have their own benchmarks.
  PhysicsWorld* world = PhysicsWorld::Get();
  const double s = Seconds([&] {
    for (int i = 0; i < kSteps; ++i) world->PhysicsStep(kDt);
  });
  return s * 1e6 / kSteps;
}

// ---- the same world, in Bullet alone ----

btScalar Damping(float drag) {
  const double perStep = 1.0 / (1.0 + static_cast<double>(drag) * kDt);
  return static_cast<btScalar>(1.0 - std::pow(perStep, 1.0 / kDt));
}

struct BareWorld {
  std::unique_ptr<BulletWorld> w = CreateBulletWorld();
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::pair<btCollisionObject*, btRigidBody*>> carried;  // triggers riding on bodies

  void Step() {
    w->world->stepSimulation(kDt, 0);
    for (auto& [trigger, body] : carried) trigger->setWorldTransform(body->getWorldTransform());
  }

  template <class S, class... A>
  S* Shape(A&&... a) {
    shapes.push_back(std::make_unique<S>(std::forward<A>(a)...));
    return static_cast<S*>(shapes.back().get());
  }
  void AddObject(btCollisionShape* shape, const btTransform& t, int group, int flags, int bodyTag) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setWorldTransform(t);
    o->setCollisionFlags(flags);
    o->setUserIndex2(bodyTag);
    o->setActivationState((flags & btCollisionObject::CF_NO_CONTACT_RESPONSE) ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    w->world->addCollisionObject(o.get(), group, BulletMaskFor(group));
    objects.push_back(std::move(o));
  }

  BareWorld() {
    AddObject(Shape<btBoxShape>(btVector3(100, 0.5f, 100)), btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)),
              kGroupStatic, btCollisionObject::CF_STATIC_OBJECT, 0);
    for (int z = 0; z < kZones; ++z)
      AddObject(Shape<btBoxShape>(btVector3(1.5f, 0.5f, 20)), btTransform(btQuaternion::getIdentity(), ToBt(ZoneCenter(z))),
                kGroupStaticTrigger, btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE, 0);
    for (int i = 0; i < kColumns * kRows; ++i) {
      // Centre of mass: volume-weighted middle of the three parts, as the engine places it.
      const float vBox = 1.0f * 0.6f * 1.6f, vCab = 4.18879f * 0.4f * 0.4f * 0.4f, vTail = 0.6f * 0.3f * 0.4f;
      const Vec3 com = (Vec3(0) * vBox + Vec3(0, 0.6f, 0.4f) * vCab + Vec3(0, 0.1f, -0.9f) * vTail) / (vBox + vCab + vTail);
      auto* compound = Shape<btCompoundShape>(false, 3);
      compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(-com)), Shape<btBoxShape>(btVector3(0.5f, 0.3f, 0.8f)));
      compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(Vec3(0, 0.6f, 0.4f) - com)), Shape<btSphereShape>(0.4f));
      compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(Vec3(0, 0.1f, -0.9f) - com)),
                              Shape<btBoxShape>(btVector3(0.3f, 0.15f, 0.2f)));
      btVector3 inertia;
      compound->calculateLocalInertia(3.0f, inertia);
      const btTransform start(btQuaternion::getIdentity(), ToBt(BodyStart(i) + com));
      btRigidBody::btRigidBodyConstructionInfo info(3.0f, nullptr, compound, inertia);
      auto body = std::make_unique<btRigidBody>(info);
      body->setWorldTransform(start);
      body->setDamping(0, Damping(0.05f));
      body->setFriction(0.6f);
      body->setUserIndex2(i + 1);
      w->world->addRigidBody(body.get(), kGroupDynamic, BulletMaskFor(kGroupDynamic));
      btRigidBody* raw = body.get();
      objects.push_back(std::move(body));
      if (i % kTriggerEvery == 0) {
        AddObject(Shape<btSphereShape>(1.2f), raw->getWorldTransform(), kGroupBodyTrigger,
                  btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE, i + 1);
        carried.emplace_back(objects.back().get(), raw);
      }
    }
  }
  ~BareWorld() {
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
      if (auto* b = btRigidBody::upcast(it->get())) w->world->removeRigidBody(b);
      else w->world->removeCollisionObject(it->get());
    }
  }
};

double BareMicrosPerStep() {
  BareWorld bare;
  for (int i = 0; i < kWarmSteps; ++i) bare.Step();
  const double s = Seconds([&] {
    for (int i = 0; i < kSteps; ++i) bare.Step();
  });
  return s * 1e6 / kSteps;
}

Figures PhysicsStep() {
  double framework = 1e30, baseline = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    framework = std::min(framework, EngineMicrosPerStep());
    baseline = std::min(baseline, BareMicrosPerStep());
  }
  return {{"bodies", kColumns * kRows},
          {"us_per_step", framework},
          {"baseline_us_per_step", baseline},
          {"ratio", baseline > 0 ? framework / baseline : 0.0}};
}

}  // namespace

BW_BENCH("physics_step", PhysicsStep);

}  // namespace bw::bench
