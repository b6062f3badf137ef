#pragma once
// The base of every collider. A collider joins the nearest live PhysicsBody on
// its object or above it (the body's colliders form one compound shape); a
// collider without one is static. A trigger reports overlaps instead of
// pushing back. Disabling, deactivating or destroying a collider ends its
// overlaps at once: the exits are sent before OnDeactivate returns.
#include <cstdint>
#include <memory>

#include "platform/core/registry.h"
#include "platform/physics/physics.h"

class btCollisionObject;
class btCollisionShape;

namespace bw {

class PhysicsWorld;

// Surface response; pairs combine by averaging, like the usual engines.
struct PhysicMaterial {
  float friction = 0.6f;
  float bounciness = 0.0f;
  static void Describe(RecordBuilder<PhysicMaterial>& r);
  bool operator==(const PhysicMaterial& o) const { return friction == o.friction && bounciness == o.bounciness; }
};

// What a collider hands the world: a shape sized for the object's world
// scale, and where the shape's origin sits in the object's frame (scaled).
struct ShapeBuild {
  std::unique_ptr<btCollisionShape> shape;
  Vec3 offset{0.0f};
};

class Collider : public Component {
  BW_COMPONENT(Collider)
 public:
  Collider();  // out of line: the Bullet types are incomplete here
  ~Collider() override;

  bool isTrigger = false;
  Vec3 center{0.0f};  // in the object's local space
  PhysicMaterial material;

  // The body this collider is part of, or null when static.
  PhysicsBody* owningBody() const { return body_; }
  // World-space box around the collider, from its object's transform.
  Bounds bounds() const;

  void OnActivate() override;
  void OnDeactivate() override;

  // ---- for the physics world and shape classes ----
  // A shape for the given absolute world scale.
  virtual ShapeBuild BuildShape(const Vec3& scale) const = 0;
  // Box around the shape in the object's local space (before scale).
  virtual void LocalBox(Vec3& min, Vec3& max) const = 0;
  // True while the shape's own fields differ from the last built shape;
  // `remember` stores the current fields as built.
  virtual bool ShapeFieldsChanged(bool remember) = 0;
  // Ground shapes (terrain, triangle meshes) never join a rigid body.
  virtual bool staticOnly() const { return false; }
  // Approximate volume at scale 1, to place an automatic centre of mass.
  virtual float LocalVolume() const { return 1.0f; }

 private:
  friend class PhysicsWorld;
  friend class PhysicsBody;

  int id_ = -1;                   // slot in the world while live
  PhysicsBody* body_ = nullptr;   // owner body, while bound
  int childIndex_ = -1;           // position in the owner's compound
  bool bound_ = false;            // placed in the world as static, trigger or compound child
  bool builtTrigger_ = false;     // isTrigger when it was placed
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // own object (statics and triggers)
  Vec3 builtScale_{0.0f};
  Vec3 builtCenter_{0.0f};
  Vec3 shapeOffset_{0.0f};
  PhysicMaterial builtMaterial_;
  unsigned seenVersion_ = 0;
  uint32_t stirStep_ = 0;   // step in which its own object's overlaps were recomputed
  bool stirQueued_ = false;  // awake for the next step only (a trigger moved by code)
};

}  // namespace bw
