/*
 * Asks the Bullet world what solid thing a machine meets and turns the answers into loads and
 * masses for the code that drives it. The queries fill the caller's SolidHit when they return true
 * and leave it as it was when they return false. The spring builds on the ray query: it finds the
 * ground, derives how far the wheel is pressed in and reports the load, but applies nothing
 * itself. The caller pushes the body with that load and hands the opposite push to the ground
 * through PushBack.
 */
#include "platform/drive/kit_physics.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/physics/bullet_access.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/query_filter.h"

namespace bw::kits {
namespace {

constexpr float kPi = 3.14159265f;

// What the kits' queries see: solid colliders on the given layers, none on
// the asking machine (`ignore`) or below it.
QueryFilter SolidOnly(const SceneObject* ignore, int layerMask) {
  QueryFilter filter;
  filter.layerMask = layerMask;
  filter.triggers = QueryTriggers::Ignore;
  filter.ignore = ignore;
  return filter;
}

// Keeps the nearest acceptable hit of a convex sweep. `world`, `filter` and `motion` must be set
// before the sweep starts: with `motion` left at zero the direction test below would reject every
// contact.
struct SolidSweep : btCollisionWorld::ConvexResultCallback {
  const PhysicsWorld* world = nullptr;
  QueryFilter filter;
  btVector3 motion{0, 0, 0};
  Collider* collider = nullptr;
  btVector3 normal{0, 1, 0};
  btVector3 point{0, 0, 0};

  // Bullet asks this before the exact shape test, so it can rule an object out early;
  // addSingleResult still has to judge the collider that was hit.
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.MayHit(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    // For a compound shape Bullet passes the child's index in m_triangleIndex, and ColliderOf
    // takes it along with the object. Without shape info the index is -1.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = world->ColliderOf(r.m_hitCollisionObject, child);
    // Returning the old fraction leaves the sweep's reach unchanged, so a rejected collider cannot
    // hide a solid one farther along.
    if (!filter.Accepts(c) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // A contact the move leads away from does not stop it (this lets a
    // capsule that starts touching a wall walk off it).
    if (n.dot(motion) >= 0) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    collider = c;
    normal = n;
    point = r.m_hitPointLocal;
    return r.m_hitFraction;
  }
};

}  // namespace

// Borrows the queries' own ignore rule, so the answer agrees with what RaycastSolid skips for the
// same root.
bool BelongsTo(const Collider* c, const SceneObject* root) { return SolidOnly(root, kAllLayers).Ignores(c); }

void SyncPhysics() {
  if (PhysicsWorld* w = PhysicsWorld::Get()) w->Sync();
}

bool RaycastSolid(const Vec3& origin, const Vec3& direction, float maxDistance, const SceneObject* ignore,
                  SolidHit& hit, int layerMask) {
  PhysicsWorld* w = PhysicsWorld::Get();
  const float length = glm::length(direction);
  // The length check guards the division below, and the negated comparison also turns away a NaN
  // distance.
  if (!w || length < 1e-9f || !(maxDistance > 0.0f)) return false;
  const Vec3 dir = direction / length;
  FilteredClosestRay ray(*w, SolidOnly(ignore, layerMask));
  ray.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  w->world().rayTest(ToBt(origin), ToBt(origin + dir * maxDistance), ray);
  if (!ray.collider) return false;
  hit.fraction = static_cast<float>(ray.m_closestHitFraction);
  // The ray was built from the unit direction, so the fraction is of maxDistance, whatever length
  // the caller's `direction` had.
  hit.distance = hit.fraction * maxDistance;
  hit.point = origin + dir * hit.distance;
  hit.normal = glm::normalize(FromBt(ray.normal));
  hit.collider = ray.collider;
  hit.body = ray.collider->owningBody();
  return true;
}

bool SweepCapsule(const Vec3& from, const Vec3& to, float radius, float height, const SceneObject* ignore,
                  SolidHit& hit) {
  PhysicsWorld* w = PhysicsWorld::Get();
  const Vec3 motion = to - from;
  // Without motion no contact can oppose the move, so a capsule that stands still reports no hit.
  if (!w || glm::dot(motion, motion) < 1e-12f) return false;
  const float r = std::max(radius, 1e-3f);
  // Bullet's capsule height counts only the part between the two cap centres: radius 0.4 and full
  // height 1.8 give 1.0. A height below twice the radius leaves a sphere.
  btCapsuleShape capsule(r, std::max(height - 2.0f * r, 0.0f));
  SolidSweep sweep;
  sweep.world = w;
  sweep.filter = SolidOnly(ignore, kAllLayers);
  sweep.motion = ToBt(motion);
  const btQuaternion upright = btQuaternion::getIdentity();
  w->world().convexSweepTest(&capsule, btTransform(upright, ToBt(from)), btTransform(upright, ToBt(to)), sweep);
  if (!sweep.collider) return false;
  hit.fraction = static_cast<float>(sweep.m_closestHitFraction);
  hit.distance = hit.fraction * glm::length(motion);
  hit.point = FromBt(sweep.point);
  hit.normal = glm::normalize(FromBt(sweep.normal));
  hit.collider = sweep.collider;
  hit.body = sweep.collider->owningBody();
  return true;
}

// With travel 0.3 and radius 0.5 the ray starts 0.65 above the rest centre and is 1.3 long. Ground
// 0.5 below that centre is hit at 1.15, so the offset is 0.15 - (1.15 - 1.0) = 0, the rest pose. A
// miss means the wheel hangs at -0.15 with no load.
void SolveSpring(const Vec3& rest, const Vec3& up, const SpringSpec& spec, float share, const PhysicsBody& vehicle,
                 SpringContact& out) {
  const float half = std::max(spec.travel, 0.0f) * 0.5f;
  const float r = std::max(spec.radius, 0.01f);
  // The ray starts a wheel radius above the highest the wheel can go, so it
  // still finds ground that the wheel has pressed fully up.
  const Vec3 origin = rest + up * (half + r);
  SolidHit hit;
  if (!RaycastSolid(origin, -up, 2.0f * half + 2.0f * r, vehicle.sceneObject(), hit)) {
    out = SpringContact{};
    out.offset = -half;
    return;
  }
  out.grounded = true;
  out.point = hit.point;
  out.normal = hit.normal;
  // Static and kinematic ground is reported as null because it takes no push back; its own motion
  // still counts in the damping below.
  out.ground = hit.body && !hit.body->kinematic ? hit.body : nullptr;
  out.offset = half - (hit.distance - 2.0f * r);

  const float omega = 2.0f * kPi * std::max(spec.frequency, 0.05f);
  Vec3 relative = vehicle.VelocityAt(hit.point);
  if (hit.body) relative -= hit.body->VelocityAt(hit.point);
  const float rising = glm::dot(relative, up);
  const float g = glm::length(Physics::gravity());
  // Past full travel the bump stop takes over, four times as stiff.
  const float bump = std::max(out.offset - half, 0.0f);
  // At offset 0 and no vertical speed this is just g, so the spring carries exactly its share of
  // the weight. The 3 adds to the 1 already inside `offset`, which makes the four-fold stiffness
  // past full travel.
  const float perMass = g + omega * omega * (out.offset + 3.0f * bump) - 2.0f * spec.damping * omega * rising;
  // A spring can push but not pull, so strong damping on a fast rise ends at zero load.
  out.load = std::max(share * perMass, 0.0f);
}

// A push straight through the centre of mass has no lever arm and gives the plain mass; off centre
// the result is smaller, as the body also turns. A body that cannot be moved has a zero inverse
// and yields 0 rather than a division by zero.
float EffectiveMass(const btRigidBody& body, const Vec3& point, const Vec3& direction) {
  const btVector3 r = ToBt(point) - body.getCenterOfMassPosition();
  const btVector3 rxd = r.cross(ToBt(direction));
  const btScalar inverse = body.getInvMass() + rxd.dot(body.getInvInertiaTensorWorld() * rxd);
  return inverse > 1e-12 ? static_cast<float>(1.0 / inverse) : 0.0f;
}

// `force` is the push the vehicle received; the sign is turned here, so callers pass it unchanged.
void PushBack(PhysicsBody* ground, const Vec3& force, const Vec3& point) {
  if (ground && !ground->kinematic) ground->AddForceAt(-force, point);
}

}  // namespace bw::kits
