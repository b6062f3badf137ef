// The world's queries: rays and overlaps through the shared query filter,
// and the Physics facade that game code calls them by.
#include <algorithm>

#include "platform/physics/collider.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/query_filter.h"

namespace bw {
namespace {

constexpr float kRayLimit = 1.0e6f;  // an "infinite" ray still needs an end point

// Gathers the colliders that contactTest finds touching the probe. Bullet reports contact points,
// so one collider can arrive several times; the search in out keeps it once.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  const PhysicsWorld* world = nullptr;
  const btCollisionObject* query = nullptr;
  QueryFilter filter;
  std::vector<Collider*>* out = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.MayHit(proxy); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet also reports points of close pairs that are still apart, with a positive distance;
    // zero or less means touching.
    if (cp.getDistance() > 0) return 0;
    // The probe may be on either side of the pair, so the other object and its child index are
    // picked by the same test.
    const bool firstIsQuery = w0->getCollisionObject() == query;
    Collider* c = world->ColliderOf(firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject(),
                                    firstIsQuery ? index1 : index0);
    if (!filter.Accepts(c)) return 0;
    if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
    return 0;
  }
};

}  // namespace

// ---- the filter -------------------------------------------------------------------------------

bool QueryFilter::MayHit(const btBroadphaseProxy* proxy) const {
  // AddBodyToWorld gives mask 0 to a body without shapes, which has nothing to hit.
  if (proxy->m_collisionFilterMask == 0) return false;
  if (!ignore) return true;
  const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (object->getUserIndex() >= 0) return true;  // a collider's own object: sorted out per hit
  const auto* body = static_cast<const PhysicsBody*>(object->getUserPointer());
  // A body's colliders sit on its object or below it, so a body under ignore can be skipped whole,
  // before any shape is tested.
  return !body || !body->sceneObject()->IsChildOf(ignore);
}

bool QueryFilter::Accepts(const Collider* c) const {
  // The layer is a bit number: layer 3 passes when layerMask contains 8. A null collider fails
  // before its object is asked for.
  if (!c || ((layerMask >> c->sceneObject()->layer()) & 1) == 0) return false;
  if (c->isTrigger && triggers == QueryTriggers::Ignore) return false;
  return !Ignores(c);
}

bool QueryFilter::Ignores(const Collider* c) const { return ignore && c->sceneObject()->IsChildOf(ignore); }

btScalar FilteredClosestRay::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
  // ColliderOf needs the child index for a body's compound; an object that carries its own
  // collider id is found without it.
  const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
  Collider* c = world_.ColliderOf(r.m_collisionObject, child);
  // A refused hit returns the old fraction, so the ray is not shortened and a collider behind the
  // refused one can still be found.
  if (!filter_.Accepts(c) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
  m_closestHitFraction = r.m_hitFraction;
  m_collisionObject = r.m_collisionObject;
  collider = c;
  // Bullet may give the normal in the object's own space; turning it by the object's basis makes
  // it a world normal either way.
  normal = normalInWorldSpace ? r.m_hitNormalLocal
                              : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  return r.m_hitFraction;
}

// ---- the world's queries ----------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RayHit* hit, float maxDistance,
                           int layerMask, QueryTriggers triggers) {
  const float length = glm::length(direction);
  // Refuses a direction too short to divide by. The negated comparison also refuses a NaN
  // distance.
  if (length < 1e-9f || !(maxDistance > 0.0f)) return false;
  // Applies pending scene changes first, so that the ray meets colliders where code has just put
  // them.
  Sync();
  const float reach = std::min(maxDistance, kRayLimit);
  const Vec3 dir = direction / length;
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
  QueryFilter filter;
  filter.layerMask = layerMask;
  filter.triggers = triggers;
  FilteredClosestRay ray(*this, filter);
  bullet_->world->rayTest(from, to, ray);
  if (!ray.collider) return false;
  if (hit) {
    hit->collider = ray.collider;
    hit->body = ray.collider->owningBody();
    // The fraction runs from 0 to 1 over the clamped reach: 0.25 of a reach of 20 is a distance of
    // 5.
    hit->distance = static_cast<float>(ray.m_closestHitFraction) * reach;
    hit->point = origin + dir * hit->distance;
    hit->normal = glm::normalize(FromBt(ray.normal));
  }
  return true;
}

int PhysicsWorld::Overlap(btCollisionShape& shape, const btTransform& where, std::vector<Collider*>& out,
                          int layerMask, QueryTriggers triggers) {
  out.clear();
  Sync();
  // The probe stays out of the world: contactTest checks it without registering it, so it needs to
  // live no longer than this call.
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(where);
  OverlapCollector collector;
  collector.world = this;
  collector.query = &probe;
  collector.filter.layerMask = layerMask;
  collector.filter.triggers = triggers;
  collector.out = &out;
  bullet_->world->contactTest(&probe, collector);
  return static_cast<int>(out.size());
}

// ---- the facade ---------------------------------------------------------------------------------

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RayHit& hit, float maxDistance, int layerMask,
                      QueryTriggers triggers) {
  PhysicsWorld* w = PhysicsWorld::Get();
  return w && w->Raycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                      QueryTriggers triggers) {
  PhysicsWorld* w = PhysicsWorld::Get();
  return w && w->Raycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

int Physics::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out, int layerMask,
                           QueryTriggers triggers) {
  // Cleared before the world is looked up, so that a call without a world leaves an empty list and
  // not old results.
  out.clear();
  PhysicsWorld* w = PhysicsWorld::Get();
  if (!w) return 0;
  // A zero or negative radius becomes 0.0001, which makes the query nearly a point test.
  btSphereShape sphere(std::max(radius, 1e-4f));
  return w->Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), out, layerMask, triggers);
}

int Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                        std::vector<Collider*>& out, int layerMask, QueryTriggers triggers) {
  out.clear();
  PhysicsWorld* w = PhysicsWorld::Get();
  if (!w) return 0;
  // Signs are dropped and flat sides thickened: half extents (-2, 0, 1) become (2, 0.0001, 1).
  btBoxShape box(ToBt(glm::max(glm::abs(halfExtents), Vec3(1e-4f))));
  return w->Overlap(box, ToBt(center, rotation), out, layerMask, triggers);
}

int Physics::LayerMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  Engine* engine = Engine::Current();
  if (!engine) return 0;
  for (std::string_view n : names) {
    const int layer = engine->LayerFromName(n);
    // A negative layer adds no bit. Layers 5 and 8 give 32 | 256 = 288.
    if (layer >= 0) mask |= 1 << layer;
  }
  return mask;
}

}  // namespace bw
