#pragma once
// Rigid-body physics as the game sees it: queries, gravity, and the types
// shared by rigid bodies, colliders and joints.
//
// The world steps in the fixed step (0.02 s of game time, so it stands still
// at time scale 0). Before each step, moves made by code are noticed through
// transformVersion(): kinematic bodies follow their transform, dynamic bodies
// and static colliders are teleported. After the step dynamic bodies write
// their pose back, then trigger and collision enter/exit are sent.
#include <initializer_list>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace bw {

class Collider;
class SceneObject;
class PhysicsBody;

// How AddForce changes a body (the usual four modes).
enum class ForceKind {
  Force,           // mass-dependent, spread over the step
  Acceleration,    // mass-independent, spread over the step
  Impulse,         // mass-dependent, at once
  VelocityChange,  // mass-independent, at once
};

// Whether queries report trigger colliders.
enum class QueryTriggers { Ignore, Collide };

// An axis-aligned box in world space.
struct Bounds {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  bool Contains(const Vec3& p) const {
    return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
  }
};

// What OnContactBegin / OnContactEnd receive: the other side.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  PhysicsBody* body = nullptr;     // the rigid body it belongs to, if any
  SceneObject* sceneObject = nullptr;
  Vec3 relativeVelocity{0.0f};     // other's velocity minus ours at the first contact
  Vec3 point{0.0f};                // first contact point (enter only)
  Vec3 normal{0.0f};               // from the other towards us (enter only)
  int contactCount = 0;
};

struct RayHit {
  Collider* collider = nullptr;
  PhysicsBody* body = nullptr;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
};

constexpr int kAllLayers = -1;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

class Physics {
 public:
  // Closest hit along the ray within maxDistance on the layers in layerMask.
  static bool Raycast(const Vec3& origin, const Vec3& direction, RayHit& hit,
                      float maxDistance = kInfinity, int layerMask = kAllLayers,
                      QueryTriggers triggers = QueryTriggers::Collide);
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                      int layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  // Colliders touching the sphere or box; `out` is cleared first and keeps
  // its capacity, so a reused vector allocates nothing.
  static int OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                           int layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  static int OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                        std::vector<Collider*>& out, int layerMask = kAllLayers,
                        QueryTriggers triggers = QueryTriggers::Collide);

  static Vec3 gravity();
  static void setGravity(const Vec3& g);

  // A mask of the named layers (content/project.json); unknown names add nothing.
  static int LayerMask(std::initializer_list<std::string_view> names);
};

}  // namespace bw
