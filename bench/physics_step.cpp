// physics_step and physics_rest: scenes stepped by the engine, and the same
// scenes in Bullet alone set up the way Bullet is usually used (bodies and
// triggers may sleep, poses reach the game through motion states, triggers
// are ghost objects, begin/end come from a walk over the contact manifolds).
// Both sides time the whole physics step a game runs: sync, Bullet's step,
// poses written back, contact and trigger notifications.
//
// physics_step: a few hundred compound bodies falling onto a ground through
// trigger zones ("fall"), and stacks of boxes with jointed pairs, resting in
// trigger zones while they settle ("piled"). physics_rest: the piled scene
// once every body sleeps, which must cost next to nothing.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include "bench/bench.h"
#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/bullet_access.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"

namespace bw::bench {

// Counts what enters and leaves, as a loading area or a parking spot does.
class PairCounter : public Component {
  BW_COMPONENT(PairCounter)
 public:
  int inside = 0;
  void OnTriggerBegin(Collider*) override { ++inside; }
  void OnTriggerEnd(Collider*) override { --inside; }
};
BW_REGISTER_COMPONENT(PairCounter)
void PairCounter::Describe(TypeBuilder<PairCounter>&) {}

namespace {

constexpr float kDt = 0.02f;
constexpr int kRounds = 3;

// ---- scenes, described once and built on both sides ----

struct Part {
  bool sphere = false;
  Vec3 offset{0.0f};
  Vec3 size{1.0f};  // full box size; a sphere's radius is size.x
  float Volume() const { return sphere ? 4.18879f * size.x * size.x * size.x : size.x * size.y * size.z; }
};

struct BodySpec {
  Vec3 at{0.0f};
  float mass = 1.0f;
  std::vector<Part> parts;
  float sensorRadius = 0.0f;  // a trigger sphere riding on the body
  // Volume-weighted middle of the parts, where the engine puts the centre of mass.
  Vec3 CenterOfMass() const {
    Vec3 sum(0.0f);
    float weight = 0.0f;
    for (const Part& p : parts) {
      sum += p.offset * p.Volume();
      weight += p.Volume();
    }
    return sum / weight;
  }
};

struct StaticSpec {
  Vec3 at{0.0f};
  Vec3 size{1.0f};
  bool trigger = false;
};

struct HingeSpec {
  int a = 0, b = 0;
  Vec3 pivot{0.0f};  // world
  Vec3 axis{0.0f, 0.0f, 1.0f};
};

struct SceneSpec {
  std::vector<StaticSpec> statics;
  std::vector<BodySpec> bodies;
  std::vector<HingeSpec> hinges;
};

SceneSpec FallScene() {
  constexpr int kColumns = 15, kRows = 20;  // 300 bodies
  SceneSpec s;
  s.statics.push_back({Vec3(0, -0.5f, 0), Vec3(200, 1, 200), false});
  for (int z = 0; z < 8; ++z) s.statics.push_back({Vec3(static_cast<float>(z) * 4.0f - 14.0f, 0.5f, 0), Vec3(3, 1, 40), true});
  for (int i = 0; i < kColumns * kRows; ++i) {
    const int c = i % kColumns, r = i / kColumns;
    BodySpec b;
    b.at = Vec3(static_cast<float>(c) * 2.2f - 16.0f, 2.0f + static_cast<float>(r % 5) * 2.5f,
                static_cast<float>(r) * 2.2f - 22.0f + static_cast<float>(c % 2) * 0.4f);
    b.mass = 3.0f;
    b.parts = {{false, Vec3(0), Vec3(1.0f, 0.6f, 1.6f)},
               {true, Vec3(0, 0.6f, 0.4f), Vec3(0.4f)},
               {false, Vec3(0, 0.1f, -0.9f), Vec3(0.6f, 0.3f, 0.4f)}};
    if (i % 10 == 0) b.sensorRadius = 1.2f;
    s.bodies.push_back(b);
  }
  return s;
}

// 40 stacks of six boxes in five trigger zones (one zone per row of stacks),
// every sixth stack carrying a sensor on its top box, and 30 pairs of planks
// joined by a hinge lying beside them: 300 bodies, all touching something.
SceneSpec PiledScene() {
  constexpr int kStackColumns = 8, kStackRows = 5, kHeight = 6, kHingedPairs = 30;
  SceneSpec s;
  s.statics.push_back({Vec3(0, -0.5f, 0), Vec3(200, 1, 200), false});
  for (int r = 0; r < kStackRows; ++r)
    s.statics.push_back({Vec3(0, 2.0f, static_cast<float>(r) * 3.0f - 6.0f), Vec3(25, 4, 2), true});
  for (int stack = 0; stack < kStackColumns * kStackRows; ++stack) {
    const float x = static_cast<float>(stack % kStackColumns) * 3.0f - 10.5f;
    const float z = static_cast<float>(stack / kStackColumns) * 3.0f - 6.0f;
    for (int level = 0; level < kHeight; ++level) {
      BodySpec b;
      b.at = Vec3(x, 0.5f + static_cast<float>(level) * 1.001f, z);
      b.parts = {{false, Vec3(0), Vec3(1.0f)}};
      if (level == kHeight - 1 && stack % 6 == 0) b.sensorRadius = 1.2f;
      s.bodies.push_back(b);
    }
  }
  for (int pair = 0; pair < kHingedPairs; ++pair) {
    const float x = static_cast<float>(pair % 10) * 3.0f - 13.5f;
    const float z = static_cast<float>(pair / 10) * 3.0f + 12.0f;
    const int first = static_cast<int>(s.bodies.size());
    for (float side : {-0.6f, 0.6f}) {
      BodySpec b;
      b.at = Vec3(x + side, 0.2f, z);
      b.mass = 2.0f;
      b.parts = {{false, Vec3(0), Vec3(1.1f, 0.4f, 2.0f)}};
      s.bodies.push_back(b);
    }
    s.hinges.push_back({first, first + 1, Vec3(x, 0.2f, z), Vec3(0, 0, 1)});
  }
  return s;
}

// ---- the engine's side ----

struct EngineScene {
  std::vector<PhysicsBody*> bodies;
  bool AllAsleep() const {
    return std::all_of(bodies.begin(), bodies.end(), [](const PhysicsBody* b) { return b->IsSleeping(); });
  }
};

EngineScene BuildEngineScene(const SceneSpec& spec) {
  EngineScene scene;
  for (const StaticSpec& st : spec.statics) {
    SceneObject* o = SceneObject::Create(st.trigger ? "Zone" : "Ground");
    o->setPosition(st.at);
    auto* box = o->Attach<BoxCollider>();
    box->size = st.size;
    box->isTrigger = st.trigger;
    if (st.trigger) o->Attach<PairCounter>();
  }
  for (const BodySpec& b : spec.bodies) {
    SceneObject* o = SceneObject::Create("Body");
    o->setPosition(b.at);
    auto* rb = o->Attach<PhysicsBody>();
    rb->mass = b.mass;
    for (const Part& p : b.parts) {
      SceneObject* part = p.offset == Vec3(0.0f) ? o : SceneObject::Create("Part", o);
      if (part != o) part->setLocalPosition(p.offset);
      if (p.sphere) part->Attach<SphereCollider>()->radius = p.size.x;
      else part->Attach<BoxCollider>()->size = p.size;
    }
    if (b.sensorRadius > 0.0f) {
      SceneObject* sensor = SceneObject::Create("Sensor", o);
      auto* sphere = sensor->Attach<SphereCollider>();
      sphere->isTrigger = true;
      sphere->radius = b.sensorRadius;
      sensor->Attach<PairCounter>();
    }
    scene.bodies.push_back(rb);
  }
  for (const HingeSpec& h : spec.hinges) {
    SceneObject* a = scene.bodies[static_cast<size_t>(h.a)]->sceneObject();
    auto* hinge = a->Attach<HingeJoint>();
    hinge->connectedBody = scene.bodies[static_cast<size_t>(h.b)];
    hinge->anchor = a->WorldToLocalPoint(h.pivot);
    hinge->axis = h.axis;
  }
  return scene;
}

struct Timing {
  double microsPerStep = 0.0;
  double allocsPerStep = 0.0;
  bool asleep = false;  // every body slept before the timing started
};

// Steps `warm` frames (or, with `untilAsleep`, until every body sleeps),
// then times `steps` physics steps alone: other subsystems (rendering,
// audio) have their own benchmarks.
Timing EngineTiming(const SceneSpec& spec, int warm, int steps, bool untilAsleep) {
  const ScratchDir dir;
  if (dir.path().empty()) return {};
  EngineOptions o;
  o.contentDir = BW_DEFAULT_CONTENT_DIR;
  o.dataDir = dir.path();
  o.headless = true;
  o.echoLog = false;
  Engine engine(o);
  engine.LoadProject();
  const EngineScene scene = BuildEngineScene(spec);
  for (int i = 0; i < warm && !(untilAsleep && i > 0 && scene.AllAsleep()); ++i) engine.Frame(kDt);
  PhysicsWorld* world = PhysicsWorld::Get();
  Timing t;
  t.asleep = scene.AllAsleep();
  world->PhysicsStep(kDt);  // anything left over from the frames settles here
  const uint64_t allocs = AllocationCount();
  t.microsPerStep = Seconds([&] {
                      for (int i = 0; i < steps; ++i) world->PhysicsStep(kDt);
                    }) * 1e6 / steps;
  t.allocsPerStep = static_cast<double>(AllocationCount() - allocs) / steps;
  return t;
}

// ---- the same scenes in Bullet alone ----

btScalar Damping(float drag) {
  const double perStep = 1.0 / (1.0 + static_cast<double>(drag) * kDt);
  return static_cast<btScalar>(1.0 - std::pow(perStep, 1.0 / kDt));
}

struct BareWorld;

// Bullet hands an awake body's pose to the game through its motion state.
struct PoseSink : btMotionState {
  BareWorld* world = nullptr;
  int index = 0;
  btTransform start;
  void getWorldTransform(btTransform& t) const override { t = start; }
  void setWorldTransform(const btTransform& t) override;
};

struct BareWorld {
  std::unique_ptr<BulletWorld> w = CreateBulletWorld();
  btGhostPairCallback ghostPairs;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints;
  std::vector<btRigidBody*> bodies;
  std::vector<PoseSink> sinks;
  std::vector<btGhostObject*> sensors;  // per body, or null
  // The game's side: poses, and which bodies moved in this step and the last.
  std::vector<btTransform> poses;
  std::vector<int> awake, wasAwake;
  std::vector<char> awakeNow;
  // Touching pairs after the last step, sorted, to find begins and ends.
  std::vector<std::pair<const void*, const void*>> touching, touchingNow;
  long begins = 0, ends = 0;

  explicit BareWorld(const SceneSpec& spec) {
    w->world->getPairCache()->setInternalGhostPairCallback(&ghostPairs);
    const size_t n = spec.bodies.size();
    sinks.resize(n);
    poses.resize(n);
    awakeNow.assign(n, 0);
    sensors.assign(n, nullptr);
    awake.reserve(n);
    wasAwake.reserve(n);
    touching.reserve(4096);
    touchingNow.reserve(4096);
    for (const StaticSpec& st : spec.statics) AddStatic(st);
    for (size_t i = 0; i < n; ++i) AddBody(spec.bodies[i], static_cast<int>(i));
    for (const HingeSpec& h : spec.hinges) AddHinge(h);
  }

  ~BareWorld() {
    for (auto& c : constraints) w->world->removeConstraint(c.get());
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
      if (auto* b = btRigidBody::upcast(it->get())) w->world->removeRigidBody(b);
      else w->world->removeCollisionObject(it->get());
    }
  }

  template <class S, class... A>
  S* Shape(A&&... a) {
    shapes.push_back(std::make_unique<S>(std::forward<A>(a)...));
    return static_cast<S*>(shapes.back().get());
  }

  void AddStatic(const StaticSpec& st) {
    const btTransform at(btQuaternion::getIdentity(), ToBt(st.at));
    btCollisionShape* shape = Shape<btBoxShape>(ToBt(st.size * 0.5f));
    if (st.trigger) {
      AddGhost(shape, at, kGroupStaticTrigger, btCollisionObject::CF_STATIC_OBJECT, 0);
      return;
    }
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setWorldTransform(at);
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    o->setActivationState(ISLAND_SLEEPING);  // as Bullet does for static rigid bodies
    w->world->addCollisionObject(o.get(), kGroupStatic, BulletMaskFor(kGroupStatic));
    objects.push_back(std::move(o));
  }

  btGhostObject* AddGhost(btCollisionShape* shape, const btTransform& at, int group, int flags, int bodyTag) {
    auto g = std::make_unique<btGhostObject>();
    g->setCollisionShape(shape);
    g->setWorldTransform(at);
    g->setCollisionFlags(flags | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    g->setUserIndex2(bodyTag);
    g->setActivationState(ISLAND_SLEEPING);  // woken when its body moves
    w->world->addCollisionObject(g.get(), group, BulletMaskFor(group));
    btGhostObject* raw = g.get();
    objects.push_back(std::move(g));
    return raw;
  }

  void AddBody(const BodySpec& spec, int index) {
    const Vec3 com = spec.CenterOfMass();
    auto* compound = Shape<btCompoundShape>(spec.parts.size() > 4, static_cast<int>(spec.parts.size()));
    for (const Part& p : spec.parts) {
      btCollisionShape* child = p.sphere ? static_cast<btCollisionShape*>(Shape<btSphereShape>(p.size.x))
                                         : Shape<btBoxShape>(ToBt(p.size * 0.5f));
      compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(p.offset - com)), child);
    }
    btVector3 inertia;
    compound->calculateLocalInertia(spec.mass, inertia);
    PoseSink& sink = sinks[static_cast<size_t>(index)];
    sink.world = this;
    sink.index = index;
    sink.start = btTransform(btQuaternion::getIdentity(), ToBt(spec.at + com));
    btRigidBody::btRigidBodyConstructionInfo info(spec.mass, &sink, compound, inertia);
    auto body = std::make_unique<btRigidBody>(info);
    body->setDamping(0, Damping(0.05f));
    body->setFriction(0.6f);
    body->setUserIndex2(index + 1);
    w->world->addRigidBody(body.get(), kGroupDynamic, BulletMaskFor(kGroupDynamic));
    bodies.push_back(body.get());
    objects.push_back(std::move(body));
    if (spec.sensorRadius > 0.0f)
      sensors[static_cast<size_t>(index)] =
          AddGhost(Shape<btSphereShape>(spec.sensorRadius), sink.start, kGroupBodyTrigger,
                   btCollisionObject::CF_KINEMATIC_OBJECT, index + 1);
  }

  void AddHinge(const HingeSpec& h) {
    btRigidBody& a = *bodies[static_cast<size_t>(h.a)];
    btRigidBody& b = *bodies[static_cast<size_t>(h.b)];
    const btVector3 pivot = ToBt(h.pivot), axis = ToBt(h.axis);
    const btTransform& ta = a.getWorldTransform();
    const btTransform& tb = b.getWorldTransform();
    auto hinge = std::make_unique<btHingeConstraint>(a, b, ta.inverse() * pivot, tb.inverse() * pivot,
                                                     ta.getBasis().transpose() * axis, tb.getBasis().transpose() * axis);
    w->world->addConstraint(hinge.get(), true);
    constraints.push_back(std::move(hinge));
  }

  void Moved(int index, const btTransform& t) {
    poses[static_cast<size_t>(index)] = t;
    awake.push_back(index);
  }

  void Step() {
    awake.swap(wasAwake);
    awake.clear();
    w->world->stepSimulation(kDt, 0);
    FollowBodies();
    Notify();
  }

  // Sensors ride on their bodies and sleep with them.
  void FollowBodies() {
    for (int i : awake) {
      awakeNow[static_cast<size_t>(i)] = 1;
      if (btGhostObject* s = sensors[static_cast<size_t>(i)]) {
        s->setWorldTransform(poses[static_cast<size_t>(i)]);
        s->setActivationState(ACTIVE_TAG);
      }
    }
    for (int i : wasAwake)
      if (!awakeNow[static_cast<size_t>(i)])
        if (btGhostObject* s = sensors[static_cast<size_t>(i)]) s->setActivationState(ISLAND_SLEEPING);
    for (int i : awake) awakeNow[static_cast<size_t>(i)] = 0;
  }

  // Begin and end for every pair of objects whose manifold has points.
  void Notify() {
    touchingNow.clear();
    btDispatcher* d = w->world->getDispatcher();
    for (int i = 0, n = d->getNumManifolds(); i < n; ++i) {
      const btPersistentManifold* m = d->getManifoldByIndexInternal(i);
      if (m->getNumContacts() == 0) continue;
      const void* a = m->getBody0();
      const void* b = m->getBody1();
      touchingNow.emplace_back(std::min(a, b), std::max(a, b));
    }
    std::sort(touchingNow.begin(), touchingNow.end());
    size_t i = 0, k = 0;
    while (i < touching.size() || k < touchingNow.size()) {
      if (k >= touchingNow.size() || (i < touching.size() && touching[i] < touchingNow[k])) {
        ++ends;
        ++i;
      } else if (i >= touching.size() || touchingNow[k] < touching[i]) {
        ++begins;
        ++k;
      } else {
        ++i;
        ++k;
      }
    }
    touching.swap(touchingNow);
  }

  bool AllAsleep() const {
    return std::all_of(bodies.begin(), bodies.end(),
                       [](const btRigidBody* b) { return b->getActivationState() == ISLAND_SLEEPING; });
  }
};

void PoseSink::setWorldTransform(const btTransform& t) { world->Moved(index, t); }

Timing BareTiming(const SceneSpec& spec, int warm, int steps, bool untilAsleep) {
  BareWorld bare(spec);
  for (int i = 0; i < warm && !(untilAsleep && i > 0 && bare.AllAsleep()); ++i) bare.Step();
  Timing t;
  t.asleep = bare.AllAsleep();
  bare.Step();
  const uint64_t allocs = AllocationCount();
  t.microsPerStep = Seconds([&] {
                      for (int i = 0; i < steps; ++i) bare.Step();
                    }) * 1e6 / steps;
  t.allocsPerStep = static_cast<double>(AllocationCount() - allocs) / steps;
  return t;
}

// The best of a few rounds on each side.
struct Comparison {
  Timing framework, baseline;
  double ratio() const { return baseline.microsPerStep > 0 ? framework.microsPerStep / baseline.microsPerStep : 0.0; }
};

Comparison Compare(const SceneSpec& spec, int warm, int steps, bool untilAsleep) {
  Comparison c;
  c.framework.microsPerStep = c.baseline.microsPerStep = 1e30;
  c.framework.asleep = c.baseline.asleep = true;
  for (int round = 0; round < kRounds; ++round) {
    const Timing f = EngineTiming(spec, warm, steps, untilAsleep);
    const Timing b = BareTiming(spec, warm, steps, untilAsleep);
    c.framework.microsPerStep = std::min(c.framework.microsPerStep, f.microsPerStep);
    c.baseline.microsPerStep = std::min(c.baseline.microsPerStep, b.microsPerStep);
    c.framework.allocsPerStep = std::max(c.framework.allocsPerStep, f.allocsPerStep);
    c.framework.asleep = c.framework.asleep && f.asleep;
    c.baseline.asleep = c.baseline.asleep && b.asleep;
  }
  return c;
}

Figures PhysicsStep() {
  const SceneSpec fall = FallScene(), piled = PiledScene();
  const Comparison falling = Compare(fall, 20, 300, false);
  // While the stacks settle: every body awake and touching its neighbours.
  const Comparison settling = Compare(piled, 10, 100, false);
  return {{"bodies", fall.bodies.size()},
          {"us_per_step", falling.framework.microsPerStep},
          {"baseline_us_per_step", falling.baseline.microsPerStep},
          {"ratio", falling.ratio()},
          {"piled_bodies", piled.bodies.size()},
          {"piled_us_per_step", settling.framework.microsPerStep},
          {"piled_baseline_us_per_step", settling.baseline.microsPerStep},
          {"piled_ratio", settling.ratio()}};
}

Figures PhysicsRest() {
  const SceneSpec piled = PiledScene(), fall = FallScene();
  const Comparison rest = Compare(piled, 3000, 300, true);
  const Comparison fallen = Compare(fall, 3000, 300, true);
  return {{"bodies", piled.bodies.size()},
          {"fallen_us_per_step", fallen.framework.microsPerStep},
          {"fallen_baseline_us_per_step", fallen.baseline.microsPerStep},
          {"fallen_ratio", fallen.ratio()},
          {"fallen_asleep", fallen.framework.asleep && fallen.baseline.asleep},
          {"all_asleep", rest.framework.asleep && rest.baseline.asleep},
          {"us_per_step", rest.framework.microsPerStep},
          {"baseline_us_per_step", rest.baseline.microsPerStep},
          {"ratio", rest.ratio()},
          {"allocs_per_step", rest.framework.allocsPerStep}};
}

}  // namespace

BW_BENCH("physics_step", PhysicsStep);
BW_BENCH("physics_rest", PhysicsRest);

}  // namespace bw::bench
