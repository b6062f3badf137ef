/*
 * Passes velocities and forces asked for by code on to one Bullet rigid body, and reads and writes
 * sets of frozen axes as scene data. The Bullet body exists from AddBody to RemoveBody, so
 * velocity reads give zero and pushes do nothing while body_ is null. Velocity setters and force
 * calls share one path: Refresh applies changed fields, kinematic bodies are turned away, the
 * value is scaled or masked for the body, and EnsureAwake makes Bullet simulate it. A plain field
 * change waits for such a call or for the world's next Sync.
 */
#include "platform/physics/physics_body.h"

#include "platform/core/field_codec.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace bw {

namespace {
struct ConstraintName {
  const char* name;
  FrozenAxes value;
};
// Read and Write share this table. The combined entries let a whole set be written as one name;
// the single ones make up lists.
constexpr ConstraintName kConstraintNames[] = {
    {"None", FrozenAxes::None},
    {"PositionX", FrozenAxes::PositionX},
    {"PositionY", FrozenAxes::PositionY},
    {"PositionZ", FrozenAxes::PositionZ},
    {"RotationX", FrozenAxes::RotationX},
    {"RotationY", FrozenAxes::RotationY},
    {"RotationZ", FrozenAxes::RotationZ},
    {"Position", FrozenAxes::Position},
    {"Rotation", FrozenAxes::Rotation},
    {"All", FrozenAxes::All},
};

FrozenAxes ConstraintFromName(const std::string& name) {
  for (const ConstraintName& n : kConstraintNames)
    if (name == n.name) return n.value;
  throw FieldError{"'" + name + "' is not a FrozenAxes name"};
}
}  // namespace

void FieldCodec<FrozenAxes>::Read(const Json& j, FrozenAxes& v, LoadContext&) {
  if (j.is_string()) {
    v = ConstraintFromName(j.get<std::string>());
  } else if (j.is_array()) {
    // Names add up in a local first, so a bad entry throws with v unchanged. ["PositionY",
    // "Rotation"] gives 4 | 112 = 116, and an empty list gives None.
    FrozenAxes all = FrozenAxes::None;
    for (const Json& e : j) {
      if (!e.is_string()) throw FieldError{"expected constraint names"};
      all = all | ConstraintFromName(e.get<std::string>());
    }
    v = all;
  } else if (j.is_number_integer()) {
    const int bits = j.get<int>();
    // All is 126, bits 1 to 6, and a number with another bit set is refused: 6 is PositionX and
    // PositionY, but 1 fails.
    if (bits & ~static_cast<int>(FrozenAxes::All))
      throw FieldError{std::to_string(bits) + " is not a set of FrozenAxes"};
    v = static_cast<FrozenAxes>(bits);
  } else {
    throw FieldError{"expected a constraint name, a list of names or a number"};
  }
}

Json FieldCodec<FrozenAxes>::Write(const FrozenAxes& v) {
  for (const ConstraintName& n : kConstraintNames)
    if (n.value == v) return n.name;
  Json names = Json::array();
  for (const ConstraintName& n : kConstraintNames) {
    const int bits = static_cast<int>(n.value);
    // bits & (bits - 1) is zero for a single flag, which keeps combined names out of the list: 116
    // is written as PositionY, RotationX, RotationY, RotationZ.
    if (bits && (bits & (bits - 1)) == 0 && Has(v, n.value)) names.push_back(n.name);
  }
  return names;
}

BW_REGISTER_COMPONENT(PhysicsBody)
void PhysicsBody::Describe(TypeBuilder<PhysicsBody>& r) {
  r.field("mass", &PhysicsBody::mass);
  r.field("useGravity", &PhysicsBody::useGravity);
  r.field("kinematic", &PhysicsBody::kinematic);
  r.field("drag", &PhysicsBody::drag);
  r.field("angularDamping", &PhysicsBody::angularDamping);
  r.field("frozenAxes", &PhysicsBody::frozenAxes);
  r.field("centerOfMass", &PhysicsBody::centerOfMass);
  r.field("autoCenterOfMass", &PhysicsBody::autoCenterOfMass);
  r.op("WakeUp", &PhysicsBody::WakeUp);
  r.op("Sleep", &PhysicsBody::Sleep);
}

PhysicsBody::PhysicsBody() = default;
PhysicsBody::~PhysicsBody() = default;

void PhysicsBody::OnActivate() {
  if (PhysicsWorld* w = PhysicsWorld::Get()) w->AddBody(this);
}

void PhysicsBody::OnDeactivate() {
  if (PhysicsWorld* w = PhysicsWorld::Get()) w->RemoveBody(this);
}

void PhysicsBody::Refresh() {
  if (PhysicsWorld* w = PhysicsWorld::Get()) w->RefreshBody(this);
}

// Bullet does not integrate a sleeping body, so a new velocity or force would have no effect until
// something else woke it.
void PhysicsBody::EnsureAwake() const {
  if (body_ && !kinematic) body_->activate(true);
}

Vec3 PhysicsBody::velocity() const { return body_ ? FromBt(body_->getLinearVelocity()) : Vec3(0.0f); }

void PhysicsBody::setVelocity(const Vec3& v) {
  // Refresh goes first because it may change the linear factor used below: a freeze set just
  // before this call already zeroes its axis.
  Refresh();
  if (!body_ || kinematic) return;
  body_->setLinearVelocity(ToBt(v) * body_->getLinearFactor());
  EnsureAwake();
}

Vec3 PhysicsBody::angularVelocity() const { return body_ ? FromBt(body_->getAngularVelocity()) : Vec3(0.0f); }

void PhysicsBody::setAngularVelocity(const Vec3& w) {
  Refresh();
  if (!body_ || kinematic) return;
  body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
  EnsureAwake();
}

Vec3 PhysicsBody::worldCenterOfMass() const { return sceneObject()->LocalToWorldPoint(appliedCom_); }

Vec3 PhysicsBody::VelocityAt(const Vec3& worldPoint) const {
  if (!body_) return Vec3(0.0f);
  // Bullet takes the offset from the centre of mass and adds the spin to the linear velocity:
  // turning at 2 about y, a point 1 along x gains -2 along z.
  return FromBt(body_->getVelocityInLocalPoint(ToBt(worldPoint) - body_->getCenterOfMassPosition()));
}

void PhysicsBody::setCenterOfMass(const Vec3& local) {
  // Nothing moves yet: SyncBodies later finds centerOfMass different from appliedCom_ and rebuilds
  // the body around it.
  centerOfMass = local;
  autoCenterOfMass = false;
}

void PhysicsBody::AddForce(const Vec3& force, ForceKind mode) {
  Refresh();
  if (!body_ || kinematic) return;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceKind::Force: body_->applyCentralForce(f); break;
    // Bullet divides a force by the mass, so multiplying first gives light and heavy bodies the
    // same acceleration. The floor is the one ApplyBodySettings uses.
    case ForceKind::Acceleration: body_->applyCentralForce(f * std::max(mass, 1e-6f)); break;
    case ForceKind::Impulse: body_->applyCentralImpulse(f); break;
    case ForceKind::VelocityChange:
      body_->setLinearVelocity(body_->getLinearVelocity() + f * body_->getLinearFactor());
      break;
  }
  EnsureAwake();
}

void PhysicsBody::AddTorque(const Vec3& torque, ForceKind mode) {
  Refresh();
  if (!body_ || kinematic) return;
  const btVector3 t = ToBt(torque);
  // Mass-independent modes scale by the inertia, as if the body were a unit one.
  const btMatrix3x3& invInertia = body_->getInvInertiaTensorWorld();
  // A body without shapes gets zero inertia, and Bullet then stores a zero inverse that cannot be
  // inverted back. It cannot turn, so Acceleration is dropped.
  const bool turns = invInertia.determinant() != 0;
  switch (mode) {
    case ForceKind::Force: body_->applyTorque(t); break;
    case ForceKind::Acceleration:
      if (turns) body_->applyTorque(invInertia.inverse() * t);
      break;
    case ForceKind::Impulse: body_->applyTorqueImpulse(t); break;
    case ForceKind::VelocityChange:
      body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor());
      break;
  }
  EnsureAwake();
}

void PhysicsBody::AddForceAt(const Vec3& force, const Vec3& worldPoint, ForceKind mode) {
  Refresh();
  if (!body_ || kinematic) return;
  const btVector3 arm = ToBt(worldPoint) - body_->getCenterOfMassPosition();
  btVector3 f = ToBt(force);
  // With mass 4, a VelocityChange of 1 becomes an impulse of 4, which Bullet divides back to 1 at
  // the centre of mass.
  if (mode == ForceKind::Acceleration || mode == ForceKind::VelocityChange) f *= std::max(mass, 1e-6f);
  if (mode == ForceKind::Force || mode == ForceKind::Acceleration) body_->applyForce(f, arm);
  else body_->applyImpulse(f, arm);
  EnsureAwake();
}

bool PhysicsBody::IsSleeping() const { return body_ && body_->getActivationState() == ISLAND_SLEEPING; }

void PhysicsBody::WakeUp() { EnsureAwake(); }

void PhysicsBody::Sleep() {
  if (!body_ || kinematic) return;
  // Velocities are cleared before the state changes, so that the body does not resume its old
  // motion when something wakes it.
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  body_->setActivationState(ISLAND_SLEEPING);
}

}  // namespace bw
