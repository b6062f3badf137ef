#pragma once
// Which colliders a ray, sweep or overlap reports: those on the layers
// asked for, triggers only when wanted, and none on an ignored object or
// below it (a machine looking past its own parts). The world's queries and
// the kits' own Bullet queries share it. Game code never includes this.
#include "platform/physics/bullet_access.h"
#include "platform/physics/physics.h"

namespace bw {

class PhysicsWorld;

struct QueryFilter {
  int layerMask = kAllLayers;
  QueryTriggers triggers = QueryTriggers::Collide;
  const SceneObject* ignore = nullptr;

  // Before Bullet looks at an object's shapes: objects that pair with
  // nothing (bodies without colliders) and bodies under `ignore` drop out.
  bool MayHit(const btBroadphaseProxy* proxy) const;
  // Whether a hit collider counts; null (an object without one) never does.
  bool Accepts(const Collider* c) const;
  // True when `c` sits on `ignore` or below it.
  bool Ignores(const Collider* c) const;
};

// The closest hit along a ray that the filter accepts.
struct FilteredClosestRay : btCollisionWorld::RayResultCallback {
  FilteredClosestRay(const PhysicsWorld& world, const QueryFilter& filter) : world_(world), filter_(filter) {}

  Collider* collider = nullptr;
  btVector3 normal{0, 1, 0};  // in world space

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.MayHit(proxy); }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;

 private:
  const PhysicsWorld& world_;
  QueryFilter filter_;
};

}  // namespace bw
