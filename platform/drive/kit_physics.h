#pragma once
// Physics pieces the kits share: queries that see only solid colliders and
// skip the asking machine's own parts, and the spring that carries a body
// on a wheel or a track roller.
#include "platform/core/object.h"
#include "platform/physics/physics.h"

class btRigidBody;

namespace bw::kits {

struct SolidHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;  // along the ray or sweep, world units
  float fraction = 0.0f;  // of the full ray or sweep
  Collider* collider = nullptr;
  PhysicsBody* body = nullptr;  // the hit collider's body, if any
};

// True when `c` sits on `root` or below it.
bool BelongsTo(const Collider* c, const SceneObject* root);

// Brings the physics world up to date with moves made by code, so that
// queries made from OnPhysicsStep see this step's poses.
void SyncPhysics();

// Closest solid (non-trigger) collider along the ray, skipping colliders on
// `ignore` and below it. `direction` need not be unit length.
bool RaycastSolid(const Vec3& origin, const Vec3& direction, float maxDistance, const SceneObject* ignore,
                  SolidHit& hit, int layerMask = kAllLayers);

// Sweeps an upright capsule (`radius`, full `height`, centred on the points)
// from `from` to `to`; the first solid collider it would touch, skipping
// `ignore`'s colliders and contacts that the move leaves behind.
bool SweepCapsule(const Vec3& from, const Vec3& to, float radius, float height, const SceneObject* ignore,
                  SolidHit& hit);

// A suspension spring under one wheel or roller. It is tuned by the bounce it
// gives its share of the weight, not by raw spring rates, so that one setting
// suits a light cart and a forty-tonne machine alike.
struct SpringSpec {
  float radius = 0.5f;     // wheel or roller radius
  float travel = 0.3f;     // total travel, half above and half below the rest pose
  float frequency = 1.5f;  // bounce frequency under its share of the weight, Hz
  float damping = 0.7f;    // fraction of critical damping
};

struct SpringContact {
  bool grounded = false;
  Vec3 point{0.0f};           // where the wheel touches the ground
  Vec3 normal{0.0f, 1.0f, 0.0f};
  float offset = 0.0f;        // wheel centre above its rest pose (negative: hanging down)
  float load = 0.0f;          // spring force pushing the body up, N
  PhysicsBody* ground = nullptr;
};

// Finds the ground under a wheel whose centre rests at `rest` (world) and
// whose spring works along `up`, and the force the spring carries. `share`
// is the mass the spring holds up at rest. `vehicle` is the body the spring
// pushes (its own colliders are not ground).
void SolveSpring(const Vec3& rest, const Vec3& up, const SpringSpec& spec, float share, const PhysicsBody& vehicle,
                 SpringContact& out);

// Mass that a push at `point` along unit `direction` sets moving, taking the
// body's turning into account (1 / (1/m + (r x d) I^-1 (r x d))).
float EffectiveMass(const btRigidBody& body, const Vec3& point, const Vec3& direction);

// Pushes `ground` back by `force` at `point` when it is a dynamic body.
void PushBack(PhysicsBody* ground, const Vec3& force, const Vec3& point);

}  // namespace bw::kits
