#pragma once
// The physics subsystem: one Bullet world per engine. Components register
// while live; the world binds colliders to bodies, mirrors moves made by
// code, steps, writes poses back and turns Bullet's contact manifolds into
// enter/exit notifications, one per collider pair.
//
// What rests costs next to nothing: sleeping bodies and triggers are not
// recomputed, and the pairs between them stay as they were. Each step
// writes back only the bodies Bullet moved, and reads only the contacts
// Bullet recomputed; a pair ends only when Bullet looked at it again.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/bullet_access.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"

namespace bw {

class Collider;
class Joint;
class PhysicsBody;

// Where a joint attaches, in each body's Bullet frame; `b` is null for the world.
struct Joint::Frames {
  btRigidBody* a = nullptr;
  btRigidBody* b = nullptr;
  btVector3 pivotInA, pivotInB;
  btVector3 axisInA, axisInB;
  btTransform frameInA, frameInB;  // the same world frame seen from each side
};

class PhysicsWorld : public Subsystem {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  // The running engine's world, or null.
  static PhysicsWorld* Get();

  void PhysicsStep(float dt) override;

  // Registration, from the components' OnActivate / OnDeactivate.
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void AddBody(PhysicsBody* rb);
  void RemoveBody(PhysicsBody* rb);
  void AddJoint(Joint* j);
  void RemoveJoint(Joint* j);

  // Brings Bullet up to date with the scene (bindings, moves, fields); run
  // before every step and every query.
  void Sync();
  // Applies a body's changed fields now (before forces that must obey them).
  void RefreshBody(PhysicsBody* rb);

  bool Raycast(const Vec3& origin, const Vec3& direction, RayHit* hit, float maxDistance, int layerMask,
               QueryTriggers triggers);
  int Overlap(btCollisionShape& shape, const btTransform& where, std::vector<Collider*>& out, int layerMask,
              QueryTriggers triggers);

  btDiscreteDynamicsWorld& world() { return *bullet_->world; }
  // Collider of a Bullet object (and compound child index), or null.
  Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;

 private:
  struct Contact {
    uint64_t key;
    Vec3 point;
    Vec3 normal;  // towards the first collider of the key
    int count;
  };

  // Binding colliders to bodies or to their own Bullet objects.
  static PhysicsBody* NearestLiveBody(SceneObject* from);
  PhysicsBody* FindOwner(Collider* c) const;
  void Bind(Collider* c);
  void Unbind(Collider* c);
  void PlaceOwnObject(Collider* c);
  void RebuildBody(PhysicsBody* rb);
  void ApplyBodySettings(PhysicsBody* rb);
  void AddBodyToWorld(PhysicsBody* rb);
  void RemoveBodyFromWorld(PhysicsBody* rb);
  btTransform BodyFrame(const PhysicsBody* rb) const;
  btTransform ColliderFrame(const Collider* c) const;
  void SyncColliderFields(Collider* c);
  void SyncBodies();
  void BuildJoints();
  void WriteBack();
  void CheckJoints(float dt);
  void DropConstraint(Joint* j);
  void DropConstraintsOf(PhysicsBody* rb);

  // Rest: what Bullet moved or recomputed in this step.
  struct BodyMotion;
  struct PairWatch;
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  void Stir(const btCollisionObject* object);  // its overlaps are recomputed in this step
  bool Stirred(const btCollisionObject* object) const;
  bool Stirred(const Collider* c) const;
  void BodyMoved(PhysicsBody* rb);
  void StirOwnObject(Collider* c);
  void NoticeOwnObjectChange(Collider* c);  // awake for the next step, without waking anything
  void SettleStirred();
  void WakeAround(const btCollisionObject* object);  // dynamic bodies near a changed static collider
  void FollowBody(PhysicsBody* rb);
  static int RestingState(const Collider* c);

  // Pairs and notifications (physics_contacts.cpp).
  void CollectContacts();
  bool PairStirred(uint64_t key) const;
  void DeliverPairs();
  void EndPairsOf(Collider* c);
  void EndPairsOfBody(PhysicsBody* rb);
  void Deliver(uint64_t key, bool enter, const Contact* contact);
  void SendTrigger(Collider* self, Collider* other, bool enter);
  void SendCollision(Collider* self, Collider* other, bool enter, const Contact* contact, bool first);

  Engine& engine_;
  std::unique_ptr<BulletWorld> bullet_;
  std::vector<Collider*> colliders_;  // by id; null in free slots
  std::vector<int> freeColliderIds_;
  std::vector<int> releasedColliderIds_;  // reusable from the next step on
  std::vector<PhysicsBody*> bodies_;
  std::vector<int> freeBodyIds_;
  std::vector<PhysicsBody*> bodyOrder_;  // live bodies, parents before children
  std::vector<Joint*> joints_;
  bool structureDirty_ = false;
  bool orderDirty_ = false;

  std::vector<uint64_t> entered_;  // pairs whose enter was sent, sorted
  std::vector<Contact> now_;       // pairs touching after this step, sorted by key
  std::vector<uint64_t> exits_;
  std::vector<size_t> enters_;     // indices into now_
  uint64_t deliveringKey_ = 0;  // the pair whose enter is being sent
  bool pendingExit_ = false;     // ... and that ended meanwhile
  uint32_t step_ = 1;                  // stamps of what this step stirred
  bool stepping_ = false;              // inside stepSimulation: the near callback notes what it stirs
  std::unique_ptr<PairWatch> pairWatch_;
  btAlignedObjectArray<const btDbvtNode*> wakeStack_;
  std::vector<PhysicsBody*> moved_, movedBefore_;  // bodies Bullet moved this step and the last
  std::vector<Collider*> stirred_;
  std::vector<Joint*> brokenJoints_;
  std::vector<float> brokenForces_;
};

}  // namespace bw
