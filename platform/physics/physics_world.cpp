// The world and its step: registration, binding colliders to bodies,
// keeping Bullet in step with the scene, the step itself with its write-back
// of poses, and joints. Contacts are in physics_contacts.cpp, queries in
// physics_queries.cpp.
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/world_internal.h"

namespace bw {

using physics_internal::CallOn;

namespace {

constexpr int kPhysicsSlot = FrameSlot("physics");
// Step length in seconds used to turn per-step quantities into Bullet's units, in DragToDamping
// and in the joints' breaking impulse.
constexpr float kStep = 0.02f;

// Replaces Bullet's default rule, which multiplies the two: 0.6 against 0.2 gives 0.4 here and
// would give 0.12 there.
btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// Group and mask as usual, and the parts of one body never meet each other.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    // AddBody and PlaceOwnObject store the body's id plus one here, so equal values mean parts of
    // one body. Static objects carry 0, which must not count as a shared owner.
    const int sa = a->getUserIndex2();
    return sa == 0 || sa != b->getUserIndex2();
  }
};

// Kinematic bodies read their pose from here at the start of each step.
struct KinematicMotion : btMotionState {
  // SyncBodies puts the scene's pose here. Bullet fetches it as the step begins and derives the
  // body's velocity from the distance moved, which lets a kinematic body push others.
  btTransform target = btTransform::getIdentity();
  void getWorldTransform(btTransform& t) const override { t = target; }
  void setWorldTransform(const btTransform&) override {}
};

// Velocity factor per step for the usual drag, as Bullet's damping rate.
btScalar DragToDamping(float drag) {
  if (drag <= 0.0f) return 0;
  // Bullet multiplies velocity by (1 - damping)^dt, so the factor wanted for one step is raised to
  // the 50 steps in a second. Drag 1 gives 0.98 per step, 0.37 per second and so a damping of
  // about 0.63.
  const double perStep = 1.0 / (1.0 + static_cast<double>(drag) * kStep);
  return static_cast<btScalar>(std::clamp(1.0 - std::pow(perStep, 1.0 / kStep), 0.0, 1.0));
}

Vec3 AbsScale(const SceneObject* o) { return glm::abs(o->worldScale()); }

// The tolerance grows with the value: around 1 a component may differ by 0.00002, around 100 by
// about 0.001. This keeps rounding in a world scale from rebuilding shapes.
bool NearlySame(const Vec3& a, const Vec3& b) {
  const Vec3 d = glm::abs(a - b);
  return d.x <= 1e-5f * (1.0f + std::fabs(a.x)) && d.y <= 1e-5f * (1.0f + std::fabs(a.y)) &&
         d.z <= 1e-5f * (1.0f + std::fabs(a.z));
}

// Equal but for rounding: a part recomputed from a body that moved a little.
bool SamePlace(const btTransform& a, const btTransform& b) {
  constexpr btScalar kNear = btScalar(1e-4);
  if ((a.getOrigin() - b.getOrigin()).length2() > kNear * kNear) return false;
  return btFabs(a.getRotation().dot(b.getRotation())) > btScalar(1) - kNear * kNear;
}

}  // namespace

// A pair needs both masks to accept the other's group, so a change here usually has to be made on
// both sides. Static solids, for instance, meet neither each other nor kinematic bodies.
int BulletMaskFor(int group) {
  switch (group) {
    case kGroupKinematic: return kGroupDynamic | kGroupBodyTrigger | kGroupStaticTrigger;
    case kGroupStatic: return kGroupDynamic | kGroupBodyTrigger;
    case kGroupStaticTrigger: return kGroupDynamic | kGroupKinematic | kGroupBodyTrigger;
    default: return -1;  // dynamic bodies and triggers on bodies meet everything
  }
}

std::unique_ptr<BulletWorld> CreateBulletWorld() {
  auto w = std::make_unique<BulletWorld>();
  w->configuration = std::make_unique<btDefaultCollisionConfiguration>();
  w->dispatcher = std::make_unique<btCollisionDispatcher>(w->configuration.get());
  w->broadphase = std::make_unique<btDbvtBroadphase>();
  w->solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  w->world = std::make_unique<btDiscreteDynamicsWorld>(w->dispatcher.get(), w->broadphase.get(),
                                                       w->solver.get(), w->configuration.get());
  w->filter = std::make_unique<PairFilter>();
  // The pair cache keeps a bare pointer, so the filter is owned by the BulletWorld next to it.
  w->world->getPairCache()->setOverlapFilterCallback(w->filter.get());
  w->world->setGravity(btVector3(0, btScalar(-9.81), 0));
  // Static objects only move when code moves them; the world updates those itself.
  w->world->setForceUpdateAllAabbs(false);
  // These two are global variables of Bullet, so the averaging rules apply to all Bullet worlds in
  // the process.
  gCalculateCombinedFrictionCallback = &AverageFriction;
  gCalculateCombinedRestitutionCallback = &AverageRestitution;
  return w;
}

btRigidBody* BulletBodyOf(const PhysicsBody& body) { return body.body_.get(); }

// ---- construction -------------------------------------------------------------------

// ---- rest ------------------------------------------------------------------------------------

// Bullet reports each awake dynamic body after the step through its motion state.
struct PhysicsWorld::BodyMotion : btMotionState {
  PhysicsWorld* world;
  PhysicsBody* body;
  BodyMotion(PhysicsWorld* w, PhysicsBody* rb) : world(w), body(rb) {}
  // setMotionState reads a pose from here at once; returning the body's own one leaves it where it
  // is.
  void getWorldTransform(btTransform& t) const override { t = body->body_->getWorldTransform(); }
  // The pose passed in is ignored. The call only notes that the body moved, and WriteBack later
  // reads the pose from the body itself.
  void setWorldTransform(const btTransform&) override { world->BodyMoved(body); }
};

// A pair that leaves the broadphase ends where its awake side was recomputed.
struct PhysicsWorld::PairWatch : btOverlappingPairCallback {
  PhysicsWorld* world;
  explicit PairWatch(PhysicsWorld* w) : world(w) {}
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy*, btBroadphaseProxy*) override { return nullptr; }
  // The pair's manifold goes with it and NearCallback will not see it again. Without these marks
  // PairStirred could report false, and the pair would never get its end.
  void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher*) override {
    world->Stir(static_cast<const btCollisionObject*>(p0->m_clientObject));
    world->Stir(static_cast<const btCollisionObject*>(p1->m_clientObject));
    return nullptr;
  }
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}
};

// Bullet skips pairs whose sides both sleep and keeps their manifolds as they
// were. The awake sides of the pairs it does recompute are noted here.
void PhysicsWorld::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                const btDispatcherInfo& info) {
  PhysicsWorld* w = PhysicsWorld::Get();
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  // needsCollision is false when both sides sleep, so neither gets a stamp and their touching
  // pairs stay as they were.
  if (!w || !w->stepping_ || !dispatcher.needsCollision(a, b)) return;
  w->Stir(a);
  w->Stir(b);
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void PhysicsWorld::Stir(const btCollisionObject* object) {
  // A sleeping side gets no stamp of its own; the awake side's stamp is enough, since a pair
  // counts as looked at when either side has one.
  if (!object->isActive()) return;
  const int id = object->getUserIndex();
  if (id >= 0) {
    if (static_cast<size_t>(id) < colliders_.size() && colliders_[static_cast<size_t>(id)])
      colliders_[static_cast<size_t>(id)]->stirStep_ = step_;
  } else if (auto* rb = static_cast<PhysicsBody*>(object->getUserPointer())) {
    rb->stirStep_ = step_;
  }
}

bool PhysicsWorld::Stirred(const btCollisionObject* object) const {
  const int id = object->getUserIndex();
  if (id >= 0)
    return static_cast<size_t>(id) < colliders_.size() && colliders_[static_cast<size_t>(id)] &&
           colliders_[static_cast<size_t>(id)]->stirStep_ == step_;
  const auto* rb = static_cast<const PhysicsBody*>(object->getUserPointer());
  return rb && rb->stirStep_ == step_;
}

bool PhysicsWorld::Stirred(const Collider* c) const {
  // A collider with its own Bullet object has its own stamp. A solid inside a compound shares its
  // body's, and one that is unbound or has no body counts as looked at, so that its pairs can end.
  if (c->object_) return c->stirStep_ == step_;
  return !c->bound_ || !c->body_ || c->body_->stirStep_ == step_;
}

void PhysicsWorld::BodyMoved(PhysicsBody* rb) {
  // The stamp keeps a body from entering moved_ twice in one step.
  if (rb->movedStep_ == step_) return;
  rb->movedStep_ = step_;
  moved_.push_back(rb);
}

// A trigger riding on a body is awake just while that body is. Without a body the answer is
// sleeping, as for static objects.
int PhysicsWorld::RestingState(const Collider* c) {
  const bool awake = c->body_ && c->body_->body_ && c->body_->body_->isActive();
  return awake ? ACTIVE_TAG : ISLAND_SLEEPING;
}

void PhysicsWorld::StirOwnObject(Collider* c) {
  // Awake for the coming step, so that Bullet recomputes its pairs; SettleStirred then returns it
  // to its resting state. stirQueued_ keeps it in the queue once, however often it is moved before
  // that step.
  c->object_->setActivationState(ACTIVE_TAG);
  if (c->stirQueued_) return;
  c->stirQueued_ = true;
  stirred_.push_back(c);
}

void PhysicsWorld::SettleStirred() {
  for (Collider* c : stirred_) {
    c->stirQueued_ = false;
    if (c->object_) c->object_->setActivationState(RestingState(c));
  }
  stirred_.clear();
}

void PhysicsWorld::WakeAround(const btCollisionObject* object) {
  const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
  // An object outside the broadphase has no bounds to search with, so callers that remove or move
  // one must call this first.
  if (!proxy) return;
  struct Wake : btDbvt::ICollide {
    void Process(const btDbvtNode* leaf) override {
      const auto* p = static_cast<const btBroadphaseProxy*>(leaf->data);
      auto* body = btRigidBody::upcast(static_cast<btCollisionObject*>(p->m_clientObject));
      if (body && !body->isStaticOrKinematicObject()) body->activate(true);
    }
  } wake;
  const btDbvtVolume volume = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
  auto& broadphase = static_cast<btDbvtBroadphase&>(*bullet_->broadphase);
  // The broadphase keeps moving and settled proxies in separate trees, and a sleeping body may be
  // in either. wakeStack_ is reused from call to call.
  for (btDbvt& set : broadphase.m_sets) set.collideTVNoStackAlloc(set.m_root, volume, wakeStack_, wake);
}

// ---- construction -------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), bullet_(CreateBulletWorld()), pairWatch_(std::make_unique<PairWatch>(this)) {
  bullet_->dispatcher->setNearCallback(&PhysicsWorld::NearCallback);
  bullet_->world->getPairCache()->setInternalGhostPairCallback(pairWatch_.get());
  entered_.reserve(256);
  now_.reserve(256);
  exits_.reserve(64);
  enters_.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
  // Whatever is still registered leaves the world before it goes.
  for (Joint* j : joints_) DropConstraint(j);
  for (Collider* c : colliders_)
    if (c) {
      Unbind(c);
      c->id_ = -1;
    }
  for (PhysicsBody* rb : bodies_)
    if (rb) {
      RemoveBodyFromWorld(rb);
      rb->id_ = -1;
    }
  // The pair cache must not call into PairWatch while the members are being destroyed.
  bullet_->world->getPairCache()->setInternalGhostPairCallback(nullptr);
}

PhysicsWorld* PhysicsWorld::Get() {
  Engine* e = Engine::Current();
  return e ? e->subsystemIn<PhysicsWorld>(kPhysicsSlot) : nullptr;
}

BW_REGISTER_SUBSYSTEM("physics", PhysicsWorld)

// ---- registration ------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider* c) {
  if (c->id_ >= 0) return;
  int id;
  // Freed ids are used again before the table grows. The collider gets no shape yet;
  // structureDirty_ makes the next Sync bind it.
  if (!freeColliderIds_.empty()) {
    id = freeColliderIds_.back();
    freeColliderIds_.pop_back();
  } else {
    id = static_cast<int>(colliders_.size());
    colliders_.push_back(nullptr);
  }
  colliders_[static_cast<size_t>(id)] = c;
  c->id_ = id;
  structureDirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  if (c->id_ < 0) return;
  // Ends are sent while the collider is still in the table, because Deliver looks both sides up by
  // id.
  EndPairsOf(c);
  if (c->id_ < 0) return;  // a notification removed it already
  Unbind(c);
  colliders_[static_cast<size_t>(c->id_)] = nullptr;
  // The id is held back until the next Sync. Contact keys of the current step contain it, and
  // reusing it at once would make such a key name another collider.
  releasedColliderIds_.push_back(c->id_);
  c->id_ = -1;
}

void PhysicsWorld::AddBody(PhysicsBody* rb) {
  if (rb->id_ >= 0) return;
  int id;
  if (!freeBodyIds_.empty()) {
    id = freeBodyIds_.back();
    freeBodyIds_.pop_back();
  } else {
    id = static_cast<int>(bodies_.size());
    bodies_.push_back(nullptr);
  }
  bodies_[static_cast<size_t>(id)] = rb;
  rb->id_ = id;
  // The body starts with an empty compound and outside the Bullet world; shapeDirty_ makes
  // SyncBodies build the real shape and add it.
  rb->compound_ = std::make_unique<btCompoundShape>(false, 0);
  btRigidBody::btRigidBodyConstructionInfo info(rb->mass, nullptr, rb->compound_.get(), btVector3(0, 0, 0));
  rb->body_ = std::make_unique<btRigidBody>(info);
  rb->body_->setUserPointer(rb);
  rb->body_->setUserIndex(-1);
  // One is added because 0 means no body in PairFilter: body 0 is stored as 1.
  rb->body_->setUserIndex2(id + 1);
  // Must be set before BodyFrame is called, which places the Bullet body by this offset.
  rb->appliedCom_ = rb->autoCenterOfMass ? Vec3(0.0f) : rb->centerOfMass;
  rb->body_->setWorldTransform(BodyFrame(rb));
  rb->body_->setInterpolationWorldTransform(rb->body_->getWorldTransform());
  rb->builtMass_ = -1.0f;  // forces every setting on
  ApplyBodySettings(rb);
  rb->shapeDirty_ = true;
  rb->seenVersion_ = rb->sceneObject()->transformVersion();
  bodyOrder_.push_back(rb);
  // Room for each registered body, so that BodyMoved does not allocate during the step.
  moved_.reserve(bodies_.size());
  movedBefore_.reserve(bodies_.size());
  orderDirty_ = true;
  structureDirty_ = true;  // colliders below may now belong to it
}

void PhysicsWorld::RemoveBody(PhysicsBody* rb) {
  if (rb->id_ < 0) return;
  // Handlers run in here and may remove this same body, hence the second look at the id below.
  EndPairsOfBody(rb);
  if (rb->id_ < 0) return;
  for (Collider* c : colliders_)
    if (c && c->body_ == rb) Unbind(c);
  DropConstraintsOf(rb);
  RemoveBodyFromWorld(rb);
  bodyOrder_.erase(std::find(bodyOrder_.begin(), bodyOrder_.end(), rb));
  // Both lists hold bare pointers that WriteBack would follow after the body is gone.
  moved_.erase(std::remove(moved_.begin(), moved_.end(), rb), moved_.end());
  movedBefore_.erase(std::remove(movedBefore_.begin(), movedBefore_.end(), rb), movedBefore_.end());
  bodies_[static_cast<size_t>(rb->id_)] = nullptr;
  freeBodyIds_.push_back(rb->id_);
  rb->id_ = -1;
  // The Bullet body goes first, since it holds bare pointers to the motion states and the compound
  // released after it.
  rb->body_.reset();
  rb->motion_.reset();
  rb->tracker_.reset();
  rb->compound_.reset();
  rb->solids_.clear();
  rb->children_.clear();
  structureDirty_ = true;  // its colliders fall to a body above, or become static
}

void PhysicsWorld::AddJoint(Joint* j) {
  if (j->id_ >= 0) return;
  j->id_ = static_cast<int>(joints_.size());
  joints_.push_back(j);
}

void PhysicsWorld::RemoveJoint(Joint* j) {
  if (j->id_ < 0) return;
  DropConstraint(j);
  joints_.erase(joints_.begin() + j->id_);
  // An id is the joint's index, so the ones after the gap move down: removing 1 of 0 to 3 turns 2
  // and 3 into 1 and 2.
  for (size_t i = static_cast<size_t>(j->id_); i < joints_.size(); ++i) joints_[i]->id_ = static_cast<int>(i);
  j->id_ = -1;
}

// ---- frames ------------------------------------------------------------------------------

btTransform PhysicsWorld::BodyFrame(const PhysicsBody* rb) const {
  const SceneObject* o = rb->sceneObject();
  // Bullet takes a body's origin as its centre of mass, so the frame sits at that point and not at
  // the object's own origin.
  return ToBt(o->LocalToWorldPoint(rb->appliedCom_), o->rotation());
}

btTransform PhysicsWorld::ColliderFrame(const Collider* c) const {
  const SceneObject* o = c->sceneObject();
  const Quat r = o->rotation();
  // shapeOffset_ is rotated but not scaled here, since BuildShape was already given the scale.
  return ToBt(o->LocalToWorldPoint(c->center) + r * c->shapeOffset_, r);
}

// ---- binding --------------------------------------------------------------------------------

PhysicsBody* PhysicsWorld::NearestLiveBody(SceneObject* from) {
  // The search starts at the object itself and stops at the first registered body, so a collider
  // below two nested bodies belongs to the inner one.
  for (SceneObject* o = from; o; o = o->parent())
    for (int i = 0; i < o->componentCount(); ++i)
      if (auto* rb = dynamic_cast<PhysicsBody*>(o->component(i)); rb && rb->id_ >= 0) return rb;
  return nullptr;
}

PhysicsBody* PhysicsWorld::FindOwner(Collider* c) const {
  return c->staticOnly() ? nullptr : NearestLiveBody(c->sceneObject());
}

// Builds the shape and records the settings it was built from, which SyncColliderFields compares
// later. It overwrites the old binding without releasing it, so callers run Unbind first.
void PhysicsWorld::Bind(Collider* c) {
  PhysicsBody* owner = FindOwner(c);
  c->builtTrigger_ = c->isTrigger;
  c->builtCenter_ = c->center;
  c->builtMaterial_ = c->material;
  c->ShapeFieldsChanged(true);
  c->builtScale_ = AbsScale(c->sceneObject());
  ShapeBuild built = c->BuildShape(c->builtScale_);
  c->shape_ = std::move(built.shape);
  c->shapeOffset_ = built.offset;
  c->seenVersion_ = c->sceneObject()->transformVersion();
  c->body_ = owner;
  c->childIndex_ = -1;
  c->bound_ = true;
  // It still counts as bound, so Sync leaves it alone until a field, its owner or its scale
  // changes.
  if (!c->shape_) return;  // nothing to collide with (a degenerate mesh)
  if (owner && !c->isTrigger) {
    // A solid on a body gets no Bullet object of its own. RebuildBody makes it a child of the
    // compound, and childIndex_ stays -1 until then.
    owner->solids_.push_back(c);
    owner->shapeDirty_ = true;
    return;
  }
  PlaceOwnObject(c);
}

void PhysicsWorld::PlaceOwnObject(Collider* c) {
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(c->shape_.get());
  // The id lets ColliderOf find the collider from a Bullet object; a value of 0 or more is what
  // tells such an object from a body's.
  object->setUserIndex(c->id_);
  object->setUserPointer(nullptr);
  // Solids with a body were handled by Bind, so an owner here means a trigger that rides on the
  // body.
  object->setUserIndex2(c->body_ ? c->body_->id_ + 1 : 0);
  object->setFriction(c->material.friction);
  object->setRestitution(c->material.bounciness);
  int flags = c->body_ ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  int group = kGroupStatic;
  if (c->isTrigger) {
    // Contacts are still found and reported, but the solver does not push the two sides apart.
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    group = c->body_ ? kGroupBodyTrigger : kGroupStaticTrigger;
  }
  // Own objects sleep like their body (statics always); what rests inside a
  // sleeping trigger keeps its pair without being recomputed.
  object->setActivationState(ISLAND_SLEEPING);
  object->setCollisionFlags(flags);
  object->setWorldTransform(ColliderFrame(c));
  bullet_->world->addCollisionObject(object.get(), group, BulletMaskFor(group));
  c->object_ = std::move(object);
  if (c->body_) c->body_->carried_.push_back(c);
  NoticeOwnObjectChange(c);
}

// A trigger placed or moved by code looks at what is inside on the next
// step; a static solid wakes the bodies around it, which then settle on it.
void PhysicsWorld::NoticeOwnObjectChange(Collider* c) {
  if (c->isTrigger || c->body_) StirOwnObject(c);
  else WakeAround(c->object_.get());
}

void PhysicsWorld::Unbind(Collider* c) {
  if (!c->bound_) return;
  if (c->object_) {
    // Must come before the removal below, since WakeAround needs the object's broadphase bounds.
    if (!c->isTrigger && !c->body_) WakeAround(c->object_.get());  // what rested on it falls
    if (PhysicsBody* rb = c->body_) rb->carried_.erase(std::remove(rb->carried_.begin(), rb->carried_.end(), c), rb->carried_.end());
    if (c->stirQueued_) {
      stirred_.erase(std::remove(stirred_.begin(), stirred_.end(), c), stirred_.end());
      c->stirQueued_ = false;
    }
    bullet_->world->removeCollisionObject(c->object_.get());
    c->object_.reset();
  } else if (PhysicsBody* rb = c->body_) {
    rb->solids_.erase(std::remove(rb->solids_.begin(), rb->solids_.end(), c), rb->solids_.end());
    const int index = c->childIndex_;
    // A solid bound since the last rebuild is not in the compound yet, so there is no child to
    // take out.
    if (index >= 0 && index < static_cast<int>(rb->children_.size()) && rb->children_[static_cast<size_t>(index)] == c) {
      // Bullet swaps the last child into the hole; mirror it.
      rb->compound_->removeChildShapeByIndex(index);
      // With children A, B, C, removing A leaves C, B. ColliderOf relies on children_ having the
      // compound's order, so C's childIndex_ becomes 0.
      rb->children_[static_cast<size_t>(index)] = rb->children_.back();
      rb->children_[static_cast<size_t>(index)]->childIndex_ = index;
      rb->children_.pop_back();
      if (rb->inWorld_) bullet_->world->updateSingleAabb(rb->body_.get());
    }
    rb->shapeDirty_ = true;
  }
  // Freed last, because the Bullet object or compound above held a bare pointer to it.
  c->shape_.reset();
  c->body_ = nullptr;
  c->childIndex_ = -1;
  c->bound_ = false;
}

void PhysicsWorld::AddBodyToWorld(PhysicsBody* rb) {
  if (rb->inWorld_) return;
  const int group = rb->kinematic ? kGroupKinematic : kGroupDynamic;
  // Mask 0 keeps a body without shapes out of all pairs, while it still moves under forces.
  const int mask = rb->children_.empty() ? 0 : BulletMaskFor(group);
  bullet_->world->addRigidBody(rb->body_.get(), group, mask);
  rb->inWorld_ = true;
}

void PhysicsWorld::RemoveBodyFromWorld(PhysicsBody* rb) {
  if (!rb->inWorld_) return;
  // Bullet constraints refer to the rigid body directly, so they cannot stay behind; BuildJoints
  // makes them again in a later pass once the body is back.
  DropConstraintsOf(rb);
  bullet_->world->removeRigidBody(rb->body_.get());
  rb->inWorld_ = false;
}

void PhysicsWorld::RebuildBody(PhysicsBody* rb) {
  // Taken out because the mask is fixed when a body is added, and it depends on whether there are
  // children.
  RemoveBodyFromWorld(rb);
  SceneObject* o = rb->sceneObject();
  if (rb->autoCenterOfMass) {
    // Volume-weighted middle of the solid colliders, in the body's local space.
    Vec3 sum(0.0f);
    float weight = 0.0f;
    for (Collider* c : rb->solids_) {
      const Vec3 s = AbsScale(c->sceneObject());
      // The floor gives flat or empty shapes a small weight, so that one alone still gives its own
      // centre. Volumes 1 at x = 0 and 3 at x = 4 put the middle at x = 3.
      const float w = std::max(c->LocalVolume() * s.x * s.y * s.z, 1e-6f);
      sum += c->sceneObject()->LocalToWorldPoint(c->center) * w;
      weight += w;
    }
    rb->appliedCom_ = weight > 0.0f ? o->WorldToLocalPoint(sum / weight) : Vec3(0.0f);
  } else {
    rb->appliedCom_ = rb->centerOfMass;
  }
  // Taken after appliedCom_ is settled, because the frame and the child transforms below are
  // measured from that point.
  const btTransform frame = BodyFrame(rb);
  const btTransform toBody = frame.inverse();
  // The bounding tree inside the compound is built for more than four solids; fewer are tested one
  // by one.
  auto compound = std::make_unique<btCompoundShape>(rb->solids_.size() > 4, static_cast<int>(rb->solids_.size()));
  rb->children_.clear();
  for (Collider* c : rb->solids_) {
    c->childIndex_ = static_cast<int>(rb->children_.size());
    compound->addChildShape(toBody * ColliderFrame(c), c->shape_.get());
    rb->children_.push_back(c);
  }
  // Kept so that WriteBack can get from the centre of mass back to the object's origin.
  rb->scaledCom_ = o->worldScale() * rb->appliedCom_;
  // The body is switched to the new compound before the next line frees the old one.
  rb->body_->setCollisionShape(compound.get());
  rb->compound_ = std::move(compound);
  if (!rb->solids_.empty()) {
    // A Bullet body has one friction and one restitution, so the first solid's material stands for
    // the whole compound.
    rb->body_->setFriction(rb->solids_.front()->material.friction);
    rb->body_->setRestitution(rb->solids_.front()->material.bounciness);
  }
  rb->body_->setWorldTransform(frame);
  // Set together with the pose, so that the jump to the new frame is not taken for motion.
  rb->body_->setInterpolationWorldTransform(frame);
  if (rb->motion_) static_cast<KinematicMotion*>(rb->motion_.get())->target = frame;
  rb->builtMass_ = -1.0f;
  // Inertia depends on the new compound, so the settings are applied again even when no field
  // changed.
  ApplyBodySettings(rb);
  rb->shapeDirty_ = false;
  // Keeps the next Sync from taking the pose just applied for a move by code.
  rb->seenVersion_ = o->transformVersion();
  // Last, because the group, mask and gravity that Bullet uses on adding come from the children
  // and settings above.
  AddBodyToWorld(rb);
}

void PhysicsWorld::ApplyBodySettings(PhysicsBody* rb) {
  btRigidBody* b = rb->body_.get();
  const bool kinematicChanged = rb->builtKinematic_ != rb->kinematic;
  const bool wasInWorld = rb->inWorld_;
  if (kinematicChanged && wasInWorld) RemoveBodyFromWorld(rb);  // its filter group changes

  int flags = b->getCollisionFlags();
  if (rb->kinematic) {
    // Bullet marks a body of mass 0 as static, so the flags are set after this call to make it
    // kinematic instead.
    b->setMassProps(0, btVector3(0, 0, 0));
    flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    b->setCollisionFlags(flags);
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    if (!rb->motion_) {
      auto motion = std::make_unique<KinematicMotion>();
      // setMotionState copies the pose from the motion state at once; an identity target would
      // throw the body to the origin.
      motion->target = b->getWorldTransform();
      b->setMotionState(motion.get());
      rb->motion_ = std::move(motion);
    }
    // Keeps the body active at rest, so that its pairs are recomputed and triggers it carries stay
    // awake.
    b->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // A mass of 0 would make Bullet treat the body as static, so zero and negative values are
    // raised to 0.000001.
    const btScalar mass = std::max(rb->mass, 1e-6f);
    btVector3 inertia(0, 0, 0);
    if (rb->compound_->getNumChildShapes() > 0) rb->compound_->calculateLocalInertia(mass, inertia);
    b->setMassProps(mass, inertia);
    b->setCollisionFlags(flags & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
    if (!rb->tracker_) rb->tracker_ = std::make_unique<BodyMotion>(this, rb);
    // The tracker is attached before motion_ is released, so that the body never points at a freed
    // motion state.
    if (b->getMotionState() != rb->tracker_.get()) b->setMotionState(rb->tracker_.get());
    rb->motion_.reset();
    // A body that was kinematic is still in DISABLE_DEACTIVATION, which a plain setActivationState
    // does not leave; without this it could never sleep.
    if (b->getActivationState() == DISABLE_DEACTIVATION) b->forceActivationState(ACTIVE_TAG);
    b->activate(true);
  }
  b->updateInertiaTensor();
  if (rb->useGravity) {
    b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(bullet_->world->getGravity());
  } else {
    // The flag is needed beside the zero vector, because Bullet otherwise gives the world's
    // gravity to a body when it is added or when that gravity changes.
    b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(btVector3(0, 0, 0));
  }
  b->setDamping(DragToDamping(rb->drag), DragToDamping(rb->angularDamping));
  const FrozenAxes k = rb->frozenAxes;
  using RC = FrozenAxes;
  // A factor of 0 cancels motion along its axis: PositionX with RotationZ gives linear (0, 1, 1)
  // and angular (1, 1, 0).
  const btVector3 linear(Has(k, RC::PositionX) ? 0 : 1, Has(k, RC::PositionY) ? 0 : 1,
                         Has(k, RC::PositionZ) ? 0 : 1);
  const btVector3 angular(Has(k, RC::RotationX) ? 0 : 1, Has(k, RC::RotationY) ? 0 : 1,
                          Has(k, RC::RotationZ) ? 0 : 1);
  b->setLinearFactor(linear);
  b->setAngularFactor(angular);
  // Forces added before a freeze came into force obey it too.
  const btVector3 force = b->getTotalForce(), torque = b->getTotalTorque();
  b->clearForces();
  b->applyCentralForce(force);
  b->applyTorque(torque);
  // A freeze holds at once: what moved along a frozen axis stops.
  b->setLinearVelocity(b->getLinearVelocity() * linear);
  b->setAngularVelocity(b->getAngularVelocity() * angular);

  // RefreshBody compares the fields with these copies, so a new setting needs a copy here and a
  // test there.
  rb->builtMass_ = rb->mass;
  rb->builtKinematic_ = rb->kinematic;
  rb->builtGravity_ = rb->useGravity;
  rb->builtDrag_ = rb->drag;
  rb->builtAngularDrag_ = rb->angularDamping;
  rb->builtConstraints_ = rb->frozenAxes;
  if (kinematicChanged && wasInWorld) AddBodyToWorld(rb);
}

// ---- keeping Bullet in step with the scene ------------------------------------------------

void PhysicsWorld::SyncColliderFields(Collider* c) {
  SceneObject* o = c->sceneObject();
  const unsigned version = o->transformVersion();
  bool rebuild = c->isTrigger != c->builtTrigger_ || c->center != c->builtCenter_ ||
                 !(c->material == c->builtMaterial_) || c->ShapeFieldsChanged(false);
  if (!rebuild && version == c->seenVersion_) return;
  if (!rebuild) {
    // Moved: maybe under another body (re-parented), maybe rescaled.
    if (FindOwner(c) != c->body_ || !NearlySame(AbsScale(o), c->builtScale_)) rebuild = true;
  }
  c->seenVersion_ = version;
  if (rebuild) {
    // Rebinding marks the old and the new owner's shape dirty where a solid is concerned.
    // SyncBodies runs after the colliders in the same Sync and rebuilds them.
    Unbind(c);
    Bind(c);
    return;
  }
  if (c->object_) {
    const btTransform frame = ColliderFrame(c);
    if (frame == c->object_->getWorldTransform()) return;
    // Wakes bodies at the old place; NoticeOwnObjectChange below does the same at the new one.
    if (!c->isTrigger && !c->body_) WakeAround(c->object_.get());  // what rested on it
    c->object_->setWorldTransform(frame);
    bullet_->world->updateSingleAabb(c->object_.get());
    NoticeOwnObjectChange(c);
  } else if (PhysicsBody* rb = c->body_; rb && c->childIndex_ >= 0 && !rb->shapeDirty_) {
    const btTransform child = BodyFrame(rb).inverse() * ColliderFrame(c);
    const bool reshaped = !SamePlace(child, rb->compound_->getChildTransform(c->childIndex_));
    rb->compound_->updateChildTransform(c->childIndex_, child, true);
    // A part moved by code (an arm, a fork) on a sleeping body: Bullet looks
    // at what it touches again, and the body, still resting, sleeps on.
    if (reshaped && rb->body_->getActivationState() == ISLAND_SLEEPING) rb->body_->setActivationState(ACTIVE_TAG);
  }
}

void PhysicsWorld::RefreshBody(PhysicsBody* rb) {
  if (!rb->body_) return;
  // Compares fields with what Bullet was last given, so calling this before each push costs little
  // when nothing changed.
  if (rb->builtMass_ != rb->mass || rb->builtKinematic_ != rb->kinematic || rb->builtGravity_ != rb->useGravity ||
      rb->builtDrag_ != rb->drag || rb->builtAngularDrag_ != rb->angularDamping ||
      rb->builtConstraints_ != rb->frozenAxes)
    ApplyBodySettings(rb);
}

void PhysicsWorld::SyncBodies() {
  if (orderDirty_) {
    // Depth counts the ancestors: 0 for a body on a root object, 2 for one on a grandchild.
    for (PhysicsBody* rb : bodyOrder_) {
      rb->depth_ = 0;
      rb->hasNestedBodies_ = false;
      for (SceneObject* p = rb->sceneObject()->parent(); p; p = p->parent()) ++rb->depth_;
    }
    for (PhysicsBody* rb : bodyOrder_) {
      if (PhysicsBody* outer = NearestLiveBody(rb->sceneObject()->parent())) outer->hasNestedBodies_ = true;
    }
    std::stable_sort(bodyOrder_.begin(), bodyOrder_.end(),
                     [](const PhysicsBody* a, const PhysicsBody* b) { return a->depth_ < b->depth_; });
    orderDirty_ = false;
  }
  for (PhysicsBody* rb : bodyOrder_) {
    // Child transforms are measured from the centre of mass, so a new manual centre needs a full
    // rebuild. That copies it to appliedCom_, and the test is false next time.
    if (rb->shapeDirty_ || (!rb->autoCenterOfMass && rb->centerOfMass != rb->appliedCom_)) {
      RebuildBody(rb);
      continue;
    }
    RefreshBody(rb);
    const unsigned version = rb->sceneObject()->transformVersion();
    if (version == rb->seenVersion_) continue;
    rb->seenVersion_ = version;
    rb->scaledCom_ = rb->sceneObject()->worldScale() * rb->appliedCom_;
    const btTransform frame = BodyFrame(rb);
    btRigidBody* b = rb->body_.get();
    if (rb->kinematic) {
      // The Bullet body is not moved here; leaving the move to the step is what gives it a
      // velocity.
      static_cast<KinematicMotion*>(rb->motion_.get())->target = frame;
    } else {
      // Moved by code: a teleport that keeps the velocity.
      b->setWorldTransform(frame);
      b->setInterpolationWorldTransform(frame);
      b->activate(true);
      // Bounds are not refreshed for all objects by Bullet, and a query may follow this Sync
      // without a step between them.
      if (rb->inWorld_) bullet_->world->updateSingleAabb(b);
    }
  }
}

// Brings Bullet up to date with the scene, before each step and each query. The order counts:
// binding marks bodies dirty, bodies are then rebuilt and added, and joints need bodies that are
// in the world.
void PhysicsWorld::Sync() {
  if (!releasedColliderIds_.empty()) {
    freeColliderIds_.insert(freeColliderIds_.end(), releasedColliderIds_.begin(), releasedColliderIds_.end());
    releasedColliderIds_.clear();
  }
  if (structureDirty_) {
    structureDirty_ = false;
    for (Collider* c : colliders_) {
      if (!c) continue;
      // A collider whose owner is still the same keeps its shape and contacts when others come or
      // go.
      if (c->bound_ && FindOwner(c) == c->body_) continue;
      Unbind(c);
      Bind(c);
    }
    orderDirty_ = true;
  }
  for (Collider* c : colliders_)
    if (c) SyncColliderFields(c);
  SyncBodies();
  BuildJoints();
}

// ---- the step -------------------------------------------------------------------------------

void PhysicsWorld::PhysicsStep(float dt) {
  Sync();
  // Keeps the bodies moved in the step before, among which WriteBack looks for those that have
  // since gone to sleep.
  moved_.swap(movedBefore_);
  moved_.clear();
  stepping_ = true;
  // With 0 as the limit of substeps, Bullet takes one step of exactly dt and does not split it.
  bullet_->world->stepSimulation(dt, 0);
  stepping_ = false;
  SettleStirred();
  WriteBack();
  CheckJoints(dt);
  // Runs before step_ grows, because Stirred compares stamps with the current step. Notifications
  // follow last, when the poses are already in the scene.
  CollectContacts();
  ++step_;  // what notifications stir belongs to the next step
  DeliverPairs();
}

// Only the bodies Bullet moved are written back, parents before children.
void PhysicsWorld::WriteBack() {
  bool nested = false;
  for (const PhysicsBody* rb : moved_) nested = nested || rb->hasNestedBodies_;
  // Moving a parent carries its children along in the scene, so a child's own pose has to be
  // written after it.
  if (nested)
    std::sort(moved_.begin(), moved_.end(), [](const PhysicsBody* a, const PhysicsBody* b) { return a->depth_ < b->depth_; });
  for (PhysicsBody* rb : moved_) {
    SceneObject* o = rb->sceneObject();
    const btTransform& t = rb->body_->getWorldTransform();
    const Quat rotation = FromBt(t.getRotation());
    o->setRotation(rotation);
    // Bullet's origin is the centre of mass. Unrotated at y = 2 with a scaled offset of 0.5 along
    // y, the object goes to y = 1.5.
    o->setPosition(FromBt(t.getOrigin()) - rotation * rb->scaledCom_);
  }
  if (nested) {
    // Bodies below a moved one moved in the scene too; none of that is a move by code.
    for (PhysicsBody* rb : bodyOrder_) FollowBody(rb);
  } else {
    for (PhysicsBody* rb : moved_) FollowBody(rb);
  }
  // Triggers on bodies that fell asleep (or were put to sleep) sleep with them.
  for (PhysicsBody* rb : movedBefore_)
    if (rb->movedStep_ != step_)
      for (Collider* c : rb->carried_) c->object_->setActivationState(RestingState(c));
}

// After a body's write-back: its colliders' moves are not code's, and the
// triggers it carries follow at once.
void PhysicsWorld::FollowBody(PhysicsBody* rb) {
  // Taking over the new versions keeps the next Sync from treating this write-back as a teleport.
  rb->seenVersion_ = rb->sceneObject()->transformVersion();
  for (Collider* c : rb->solids_) c->seenVersion_ = c->sceneObject()->transformVersion();
  for (Collider* c : rb->carried_) {
    const unsigned version = c->sceneObject()->transformVersion();
    if (version == c->seenVersion_) continue;
    c->seenVersion_ = version;
    c->object_->setWorldTransform(ColliderFrame(c));
    c->object_->setActivationState(RestingState(c));
  }
}

// ---- joints ---------------------------------------------------------------------------------

void PhysicsWorld::DropConstraint(Joint* j) {
  if (!j->constraint_) return;
  bullet_->world->removeConstraint(j->constraint_.get());
  j->constraint_.reset();
  // Lets BuildJoints build the constraint again once its bodies are ready.
  j->built_ = false;
}

void PhysicsWorld::DropConstraintsOf(PhysicsBody* rb) {
  for (Joint* j : joints_)
    if (j->constraint_ && (j->builtSelf_ == rb || j->builtOther_ == rb)) DropConstraint(j);
}

void PhysicsWorld::BuildJoints() {
  for (Joint* j : joints_) {
    if (j->broken_) continue;
    PhysicsBody* self = j->FindComponent<PhysicsBody>();
    PhysicsBody* other = j->connectedBody;
    if (other && other->id_ < 0) other = nullptr;
    // No connectedBody means a joint to the world, which can be built at once. A connected body
    // that is not registered or not in the world makes the joint wait.
    const bool ready = self && self->inWorld_ && (!j->connectedBody || (other && other->inWorld_));
    if (j->built_ && (!ready || j->builtSelf_ != self || j->builtOther_ != other)) DropConstraint(j);
    if (!ready) continue;
    if (!j->built_) {
      Joint::Frames f;
      f.a = self->body_.get();
      f.b = other ? other->body_.get() : nullptr;
      SceneObject* o = j->sceneObject();
      const btVector3 pivot = ToBt(o->LocalToWorldPoint(j->anchor));
      Vec3 axis(1.0f, 0.0f, 0.0f);
      if (auto* hinge = dynamic_cast<HingeJoint*>(j); hinge && glm::length(hinge->axis) > 1e-6f)
        axis = glm::normalize(hinge->axis);
      const btVector3 worldAxis = ToBt(o->rotation() * axis);
      const btTransform& ta = f.a->getWorldTransform();
      // Without a second body the identity stands for the world, so the pivot and axis for that
      // side stay in world space.
      const btTransform tb = f.b ? f.b->getWorldTransform() : btTransform::getIdentity();
      // One world point is expressed in both frames, so the joint starts without strain: with a at
      // x = 2, b at x = 5 and the pivot at x = 3, unrotated, the sides get 1 and -2.
      f.pivotInA = ta.inverse() * pivot;
      f.pivotInB = tb.inverse() * pivot;
      f.axisInA = ta.getBasis().transpose() * worldAxis;
      f.axisInB = tb.getBasis().transpose() * worldAxis;
      f.frameInA = btTransform(btMatrix3x3::getIdentity(), f.pivotInA);
      f.frameInB = tb.inverse() * ta * f.frameInA;
      j->constraint_ = j->Build(f);
      // built_ stays false, so the next Sync tries again.
      if (!j->constraint_) continue;
      if (!j->feedback_) j->feedback_ = std::make_unique<btJointFeedback>();
      // Bullet keeps a bare pointer to the feedback, which belongs to the joint and is reused when
      // its constraint is rebuilt.
      j->constraint_->setJointFeedback(j->feedback_.get());
      j->constraint_->enableFeedback(true);
      bullet_->world->addConstraint(j->constraint_.get(), !j->enableCollision);
      j->builtSelf_ = self;
      j->builtOther_ = other;
      // Makes the test below fail to match, since a new constraint has no threshold yet.
      j->builtBreakForce_ = -1.0f;
      j->built_ = true;
    }
    if (j->builtBreakForce_ != j->breakForce || j->builtBreakTorque_ != j->breakTorque) {
      // Bullet has one threshold per constraint, an impulse, so the smaller limit counts: 100 for
      // force and 250 for torque give 100 * 0.02 = 2.
      const float limit = std::min(j->breakForce, j->breakTorque);
      j->constraint_->setBreakingImpulseThreshold(std::isfinite(limit) ? btScalar(limit * kStep) : SIMD_INFINITY);
      j->builtBreakForce_ = j->breakForce;
      j->builtBreakTorque_ = j->breakTorque;
    }
    j->Refresh();
  }
}

void PhysicsWorld::CheckJoints(float) {
  brokenJoints_.clear();
  brokenForces_.clear();
  for (Joint* j : joints_) {
    // Bullet disables a constraint that passed its threshold, which is how a break shows here.
    if (!j->constraint_ || j->constraint_->isEnabled()) continue;
    brokenJoints_.push_back(j);
    // Read before DropConstraint takes the constraint away.
    brokenForces_.push_back(j->currentForce());
    j->broken_ = true;
    DropConstraint(j);
  }
  // Handlers run in a second pass because they may add or remove joints, which would upset the
  // loop over joints_.
  for (size_t i = 0; i < brokenJoints_.size(); ++i) {
    Joint* j = brokenJoints_[i];
    const float force = brokenForces_[i];
    // The handler may destroy the joint itself; the weak reference keeps it from being destroyed a
    // second time.
    WeakRef<Component> alive(j);
    CallOn(j->sceneObject(), [force](Component* c) { c->OnJointBroken(force); });
    if (alive) SceneObject::DestroyComponent(j);
  }
}

// ---- lookups and the facade -------------------------------------------------------------------

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
  const int id = object->getUserIndex();
  // An id of 0 or more is a collider's own object. A slot emptied by RemoveCollider gives null,
  // which callers must expect.
  if (id >= 0) return static_cast<size_t>(id) < colliders_.size() ? colliders_[static_cast<size_t>(id)] : nullptr;
  const auto* rb = static_cast<const PhysicsBody*>(object->getUserPointer());
  // A body needs a valid child index to name one of its colliders; -1, or an index past the
  // children, gives null.
  if (!rb || childIndex < 0 || childIndex >= static_cast<int>(rb->children_.size())) return nullptr;
  return rb->children_[static_cast<size_t>(childIndex)];
}

Vec3 Physics::gravity() {
  PhysicsWorld* w = PhysicsWorld::Get();
  // Without a world this gives the same value that CreateBulletWorld starts with.
  return w ? FromBt(w->world().getGravity()) : Vec3(0.0f, -9.81f, 0.0f);
}

void Physics::setGravity(const Vec3& g) {
  if (PhysicsWorld* w = PhysicsWorld::Get()) w->world().setGravity(ToBt(g));
}

}  // namespace bw
