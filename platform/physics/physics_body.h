#pragma once
// A rigid body: the colliders on its object and below it (down to the next
// PhysicsBody) move as one compound. The fields may be changed by code at any
// time; the world applies them before its next step. Moving the object by
// code teleports a dynamic body and drives a kinematic one.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/field_codec_fwd.h"
#include "platform/physics/physics.h"

class btCompoundShape;
class btRigidBody;
class btMotionState;

namespace bw {

class Collider;
class Joint;
class PhysicsWorld;

// Frozen axes, in world space, as flags.
enum class FrozenAxes : int {
  None = 0,
  PositionX = 1 << 1,
  PositionY = 1 << 2,
  PositionZ = 1 << 3,
  RotationX = 1 << 4,
  RotationY = 1 << 5,
  RotationZ = 1 << 6,
  Position = (1 << 1) | (1 << 2) | (1 << 3),
  Rotation = (1 << 4) | (1 << 5) | (1 << 6),
  All = Position | Rotation,
};
inline FrozenAxes operator|(FrozenAxes a, FrozenAxes b) {
  return static_cast<FrozenAxes>(static_cast<int>(a) | static_cast<int>(b));
}
inline FrozenAxes operator&(FrozenAxes a, FrozenAxes b) {
  return static_cast<FrozenAxes>(static_cast<int>(a) & static_cast<int>(b));
}
inline bool Has(FrozenAxes set, FrozenAxes flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// Scene files write frozen axes as a name ("All"), a list of names
// (["PositionY", "Rotation"]) or a number.
template <>
struct FieldCodec<FrozenAxes> : PlainCopy<FrozenAxes> {
  static std::string TypeName() { return "FrozenAxes"; }
  static void Read(const Json& j, FrozenAxes& v, LoadContext&);
  static Json Write(const FrozenAxes& v);
};

class PhysicsBody : public Component {
  BW_COMPONENT(PhysicsBody)
 public:
  PhysicsBody();  // out of line: the Bullet types are incomplete here
  ~PhysicsBody() override;

  float mass = 1.0f;
  bool useGravity = true;
  bool kinematic = false;
  float drag = 0.0f;          // linear: velocity shrinks by 1 / (1 + drag * dt) per step
  float angularDamping = 0.05f;
  FrozenAxes frozenAxes = FrozenAxes::None;
  // Local offset of the centre of mass; placed from the colliders' volumes
  // while autoCenterOfMass is set.
  Vec3 centerOfMass{0.0f};
  bool autoCenterOfMass = true;

  // Velocities in world space (the linear one at the centre of mass).
  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second
  void setAngularVelocity(const Vec3& w);
  // Velocity of a point of the body, in world space.
  Vec3 VelocityAt(const Vec3& worldPoint) const;
  Vec3 worldCenterOfMass() const;
  void setCenterOfMass(const Vec3& local);  // also clears autoCenterOfMass

  void AddForce(const Vec3& force, ForceKind mode = ForceKind::Force);
  void AddTorque(const Vec3& torque, ForceKind mode = ForceKind::Force);
  void AddForceAt(const Vec3& force, const Vec3& worldPoint, ForceKind mode = ForceKind::Force);

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  void OnActivate() override;
  void OnDeactivate() override;

 private:
  friend class PhysicsWorld;
  friend class Joint;
  friend btRigidBody* BulletBodyOf(const PhysicsBody& body);

  void EnsureAwake() const;
  void Refresh();  // field changes take effect before a force is added

  int id_ = -1;
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btCompoundShape> compound_;
  std::unique_ptr<btMotionState> motion_;   // kinematic bodies only
  std::unique_ptr<btMotionState> tracker_;  // dynamic bodies: tells the world Bullet moved it
  std::vector<Collider*> solids_;          // solid colliders bound to this body
  std::vector<Collider*> children_;        // the compound's children, in its order
  std::vector<Collider*> carried_;         // triggers riding on it, with objects of their own
  int depth_ = 0;                          // hierarchy depth: parents write back first
  bool shapeDirty_ = true;
  bool inWorld_ = false;
  Vec3 appliedCom_{0.0f};  // offset of the Bullet body from the object, local
  Vec3 scaledCom_{0.0f};   // the same times the object's scale, for writing poses back
  unsigned seenVersion_ = 0;
  bool hasNestedBodies_ = false;  // bodies below it follow its moves in the scene
  uint32_t movedStep_ = 0;        // last step Bullet moved it
  uint32_t stirStep_ = 0;         // last step its overlaps were recomputed
  // What the Bullet body was last set up with.
  float builtMass_ = -1.0f;
  bool builtKinematic_ = false, builtGravity_ = true;
  float builtDrag_ = -1.0f, builtAngularDrag_ = -1.0f;
  FrozenAxes builtConstraints_ = FrozenAxes::None;
};

}  // namespace bw
