#pragma once
// For framework kits that need Bullet itself (the vehicle kits drive a
// body's Bullet object): conversions, the world's setup and filter groups,
// and a body's Bullet object. Game code never includes this.
#include <memory>

#include <btBulletDynamicsCommon.h>

#include "platform/core/math.h"

namespace bw {

class PhysicsBody;

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) {
  return Vec3(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) {
  return Quat(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
              static_cast<float>(q.z()));
}
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

// A Bullet world set up the way the engine runs it (broadphase, solver,
// filters, material combining). The benchmark steps one directly to compare.
struct BulletWorld {
  std::unique_ptr<btDefaultCollisionConfiguration> configuration;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btOverlapFilterCallback> filter;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
};
std::unique_ptr<BulletWorld> CreateBulletWorld();

// Collision filter groups: which kinds of object may pair at all.
enum BulletGroup : int {
  kGroupDynamic = 1 << 0,      // solid colliders of dynamic bodies
  kGroupKinematic = 1 << 1,    // solid colliders of kinematic bodies
  kGroupStatic = 1 << 2,       // solid colliders without a body
  kGroupBodyTrigger = 1 << 3,  // triggers that belong to a body
  kGroupStaticTrigger = 1 << 4,
};
int BulletMaskFor(int group);

// A body's Bullet object (null until the body is live).
btRigidBody* BulletBodyOf(const PhysicsBody& body);

}  // namespace bw
