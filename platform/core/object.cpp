/*
 * Implements the nodes of the scene tree, each owning its children and components and holding a
 * pose relative to its parent. Creation, destruction and moves within the tree go through Engine,
 * which also holds the roots that searches start from. World poses are cached: a setter stores the
 * local value and marks the subtree dirty, and the next read recomputes what it needs, ancestors
 * first. Activation spreads down the same tree, and the engine is told of each object that
 * changes.
 */
#include "platform/core/object.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "platform/core/log.h"

namespace bw {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
  // Cleared first, so anything that reads life_ while the children and components are torn down
  // already finds the object dead.
  life_->alive = false;
  // Children go first so that components never outlive the object they sit on.
  children_.clear();
  components_.clear();
}

SceneObject* SceneObject::Create(std::string name, SceneObject* parent) {
  return Engine::Get().NewObject(std::move(name), parent);
}

void SceneObject::Destroy(SceneObject* object) {
  if (object) Engine::Get().QueueDestroy(object);
}

void SceneObject::DestroyComponent(Component* component) {
  if (component) Engine::Get().QueueDestroy(component);
}

void SceneObject::KeepAcrossSceneLoads(SceneObject* object) {
  if (object) Engine::Get().MarkCarried(object);
}

// Only the root's mark counts, so an object moved under another root takes on that root's answer.
bool SceneObject::carriedAcrossLoads() const {
  const SceneObject* r = this;
  while (r->parent_) r = r->parent_;
  return r->carried_;
}

// ---- finding ------------------------------------------------------------------

namespace {
// Cuts the first step off `path` and leaves the rest: "a/b/c" returns "a" and leaves "b/c".
// Without a slash the whole text is returned and `path` becomes empty.
std::string_view NextSegment(std::string_view& path) {
  const size_t slash = path.find('/');
  std::string_view seg = path.substr(0, slash);
  path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  return seg;
}

// Visits parents before their children. An inactive object cuts off its whole subtree, since
// nothing below it can be active in the tree.
template <class Fn>
void Walk(SceneObject* o, bool includeInactive, Fn& fn) {
  if (!includeInactive && !o->activeInTree()) return;
  fn(o);
  for (int i = 0; i < o->childCount(); ++i) Walk(o->child(i), includeInactive, fn);
}

template <class Fn>
void WalkAll(bool includeInactive, Fn&& fn) {
  for (const auto& root : Engine::Get().roots()) Walk(root.get(), includeInactive, fn);
}
}  // namespace

// Takes the first live child with the right name at each level and does not go back to try a later
// one of the same name. Empty steps are skipped, so "a//b" equals "a/b", and an empty path gives
// the object itself.
SceneObject* SceneObject::FindChild(std::string_view relativePath) const {
  const SceneObject* o = this;
  std::string_view rest = relativePath;
  while (o && !rest.empty()) {
    std::string_view seg = NextSegment(rest);
    if (seg.empty()) continue;
    const SceneObject* next = nullptr;
    for (const auto& c : o->children_)
      if (c->name_ == seg && !c->destroyPending_) {
        next = c.get();
        break;
      }
    o = next;
  }
  return const_cast<SceneObject*>(o);
}

SceneObject* SceneObject::FindPath(std::string_view path, bool includeInactive) {
  if (!path.empty() && path[0] == '/') path.remove_prefix(1);
  std::string_view rest = path;
  std::string_view first = NextSegment(rest);
  // Roots may share a name, so a root whose subtree has no match, or only an inactive one when
  // those are not wanted, does not end the search.
  for (const auto& root : Engine::Get().roots()) {
    if (root->name_ != first || root->destroyPending_) continue;
    SceneObject* found = rest.empty() ? root.get() : root->FindChild(rest);
    if (found && (includeInactive || found->activeInTree_)) return found;
  }
  return nullptr;
}

SceneObject* SceneObject::Find(std::string_view path) { return FindPath(path, false); }

SceneObject* SceneObject::FindByName(std::string_view name, bool includeInactive) {
  SceneObject* found = nullptr;
  WalkAll(includeInactive, [&](SceneObject* o) {
    // The walk cannot be stopped early; testing `found` keeps the first match while the rest is
    // still visited.
    if (!found && o->name_ == name && !o->destroyPending_) found = o;
  });
  return found;
}

std::vector<SceneObject*> SceneObject::FindAllByName(std::string_view name, bool includeInactive) {
  std::vector<SceneObject*> out;
  WalkAll(includeInactive, [&](SceneObject* o) {
    if (o->name_ == name && !o->destroyPending_) out.push_back(o);
  });
  return out;
}

SceneObject* SceneObject::FindByTag(std::string_view tag) {
  SceneObject* found = nullptr;
  WalkAll(false, [&](SceneObject* o) {
    if (!found && o->tag_ == tag && !o->destroyPending_) found = o;
  });
  return found;
}

std::vector<SceneObject*> SceneObject::FindAllByTag(std::string_view tag) {
  std::vector<SceneObject*> out;
  WalkAll(false, [&](SceneObject* o) {
    if (o->tag_ == tag && !o->destroyPending_) out.push_back(o);
  });
  return out;
}

std::string SceneObject::path() const {
  std::string p = "/" + name_;
  for (const SceneObject* o = parent_; o; o = o->parent_) p = "/" + o->name_ + p;
  return p;
}

// ---- activation and hierarchy ---------------------------------------------------

void SceneObject::SetActive(bool active) {
  if (ownActive_ == active) return;
  ownActive_ = active;
  if (!attached_) return;  // still being built: activation happens when attached
  // A root has no parent to hold it back, so it counts as having an active one.
  RefreshActive(parent_ ? parent_->activeInTree_ : true);
}

void SceneObject::RefreshActive(bool parentActive) {
  const bool now = parentActive && ownActive_ && attached_;
  // Descendants depend on this object only through activeInTree_, so when that is unchanged the
  // whole subtree can be left alone. The flag is set before the engine is told, and an object is
  // reported before its children.
  if (now == activeInTree_) return;
  activeInTree_ = now;
  Engine& engine = Engine::Get();
  if (now) engine.OnObjectActivated(this);
  else engine.OnObjectDeactivated(this);
  // Goes by index and rereads the size, because a callback may add or remove children, which would
  // invalidate iterators.
  for (size_t i = 0; i < children_.size(); ++i) {
    if (activeInTree_ != now) return;  // a callback flipped us again; that call did the rest
    children_[i]->RefreshActive(activeInTree_);
  }
}

SceneObject* SceneObject::root() {
  SceneObject* r = this;
  while (r->parent_) r = r->parent_;
  return r;
}

// Also answers 0 when the list does not hold the object, so 0 alone does not prove that it comes
// first.
int SceneObject::indexInParent() const {
  if (!parent_) {
    const auto& roots = Engine::Get().roots();
    for (size_t i = 0; i < roots.size(); ++i)
      if (roots[i].get() == this) return static_cast<int>(i);
    return 0;
  }
  for (size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return static_cast<int>(i);
  return 0;
}

void SceneObject::SetIndexInParent(int index) { Engine::Get().Reparent(this, parent_, index); }

// An object counts as a child of itself, which is how SetParent also refuses to put an object
// under itself.
bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  if (parent && parent->IsChildOf(this)) {
    Log::Error("cannot move " + path() + " under its own descendant " + parent->path());
    return;
  }
  // Read before the move: afterwards the same local values would give a pose relative to the new
  // parent.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 keptScale = worldScale();
  Engine::Get().Reparent(this, parent, -1);
  if (worldPositionStays) {
    setPosition(worldPos);
    setRotation(worldRot);
    const Vec3 parentScale = parent_ ? parent_->worldScale() : Vec3(1.0f);
    // Divides out the new parent's scale axis by axis, keeping its sign: a world scale of 6 under
    // a parent of -2 gives 6 / 2 * -1 = -3, and -3 * -2 is 6 again. The lower bound prevents
    // division by zero; a parent axis of 0 gives a local 0.
    setLocalScale(keptScale / glm::max(glm::abs(parentScale), Vec3(1e-6f)) * glm::sign(parentScale));
  } else {
    // The local pose is untouched, but the cached world pose was worked out under the old parent.
    MarkDirty();
  }
}

// ---- transform -------------------------------------------------------------------

void SceneObject::MarkDirty() {
  // Moves on every call, even when already dirty, so comparing versions reveals a change that the
  // dirty flag alone would hide.
  ++transformVersion_;
  if (worldDirty_) {
    // Descendants are dirty already (a clean child never has a dirty parent),
    // but their versions still have to move.
    for (auto& c : children_) c->MarkDirty();
    return;
  }
  worldDirty_ = true;
  for (auto& c : children_) c->MarkDirty();
}

// Works on demand and brings the parent up to date first. As a clean object never has a dirty
// parent, the climb can stop at the first clean ancestor.
void SceneObject::UpdateWorld() const {
  if (!worldDirty_) return;
  // The rightmost factor applies first: scale, rotation, then translation. With scale 2, 90
  // degrees about y and position (5, 0, 0), the local point (1, 0, 0) becomes (2, 0, 0), then (0,
  // 0, -2), then (5, 0, -2).
  Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1.0f), localScale_);
  if (parent_) {
    parent_->UpdateWorld();
    world_ = parent_->world_ * local;
    // Rotation and scale are carried beside the matrix, because a turned child of an unevenly
    // scaled parent gets a sheared matrix that no longer splits cleanly into the two. Normalising
    // stops rounding errors from building up down the tree.
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldDirty_ = false;
}

void SceneObject::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void SceneObject::setLocalRotation(const Quat& q) {
  // Kept at unit length, because mat4_cast yields a pure rotation only for a unit quaternion.
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void SceneObject::setLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkDirty();
}

const Mat4& SceneObject::localToWorld() const {
  UpdateWorld();
  return world_;
}
Mat4 SceneObject::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 SceneObject::position() const { return Vec3(localToWorld()[3]); }
Quat SceneObject::rotation() const {
  UpdateWorld();
  return worldRotation_;
}
Vec3 SceneObject::worldScale() const {
  UpdateWorld();
  return worldScale_;
}

void SceneObject::setPosition(const Vec3& p) {
  // The inverse matrix undoes the parent's translation, rotation and scale; w = 1 makes the
  // translation count. Under an unturned, unscaled parent at (10, 0, 0), world (12, 0, 0) is
  // stored as (2, 0, 0).
  setLocalPosition(parent_ ? Vec3(parent_->worldToLocal() * Vec4(p, 1.0f)) : p);
}

void SceneObject::setRotation(const Quat& q) {
  // World rotation is parent * local, so the local one is the parent's inverse * world.
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void SceneObject::Translate(const Vec3& delta, Axes space) {
  // Along its own axes the delta is turned but not scaled, so its length stays in world units.
  setPosition(position() + (space == Axes::Own ? rotation() * delta : delta));
}

void SceneObject::Rotate(const Vec3& eulerDegrees, Axes space) {
  const Quat r = EulerToQuat(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Axes::Own) setLocalRotation(localRotation_ * r);
  else setRotation(r * rotation());
}

void SceneObject::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  // The axis may have any length but zero, since it is normalised here. The same rotation then
  // moves the position and turns the object: 90 degrees about up through the origin takes (1, 0,
  // 0) to (0, 0, -1).
  const Quat r = PortableAngleAxis(glm::radians(degrees), glm::normalize(axis));
  setPosition(point + r * (position() - point));
  setRotation(r * rotation());
}

void SceneObject::LookAt(const Vec3& worldTarget, const Vec3& worldUp) {
  const Vec3 dir = worldTarget - position();
  // A target at the object's own position gives no direction, so the rotation is kept.
  if (glm::length(dir) < 1e-6f) return;
  // quatLookAtLH looks along +z, which is our forward.
  setRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

Vec3 SceneObject::LocalToWorldPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1.0f)); }
Vec3 SceneObject::WorldToLocalPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1.0f)); }
// Directions use the rotation alone, so unlike points they ignore position and scale and keep
// their length.
Vec3 SceneObject::LocalToWorldDir(const Vec3& d) const { return rotation() * d; }
Vec3 SceneObject::WorldToLocalDir(const Vec3& d) const { return glm::inverse(rotation()) * d; }

// ---- components -------------------------------------------------------------------

Component* SceneObject::AttachOwned(std::unique_ptr<Component> component) {
  Component* c = component.get();
  // Set before the engine is told, so a component woken there can already reach its object.
  c->object_ = this;
  components_.push_back(std::move(component));
  if (activeInTree_) Engine::Get().OnObjectActivated(this);  // wakes what is new
  return c;
}

Component* SceneObject::Attach(const TypeInfo& type) {
  if (!type.create) {
    Log::Error("cannot add " + type.name + " to " + path() + ": it is abstract");
    return nullptr;
  }
  return AttachOwned(type.create());
}

// The first match in order of attachment wins; components waiting to be destroyed are passed over.
Component* SceneObject::FindComponent(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (!c->destroyPending_ && c->type().IsA(type)) return c.get();
  return nullptr;
}

// ---- copies ------------------------------------------------------------------------

SceneObject* SceneObject::Clone(const SceneObject& original, SceneObject* parent) {
  CloneMap map;
  std::vector<std::pair<const Component*, Component*>> pairs;
  // Structure and components first, so that every reference can be mapped.
  struct Copier {
    CloneMap& map;
    std::vector<std::pair<const Component*, Component*>>& pairs;
    std::unique_ptr<SceneObject> Copy(const SceneObject& src) {
      std::unique_ptr<SceneObject> dst(new SceneObject(src.name_));
      dst->tag_ = src.tag_;
      dst->layer_ = src.layer_;
      dst->ownActive_ = src.ownActive_;
      dst->localPosition_ = src.localPosition_;
      dst->localRotation_ = src.localRotation_;
      dst->localScale_ = src.localScale_;
      map.objects[&src] = dst.get();
      for (const auto& c : src.components_) {
        if (c->destroyPending_) continue;
        // A type that cannot be created is left out of the copy and gets no entry in the map.
        if (!c->type().create) continue;
        std::unique_ptr<Component> copy = c->type().create();
        // Linked by hand instead of through AttachOwned, so nothing wakes while the copy is half
        // built.
        copy->object_ = dst.get();
        copy->enabled_ = c->enabled_;
        map.components[c.get()] = copy.get();
        pairs.emplace_back(c.get(), copy.get());
        dst->components_.push_back(std::move(copy));
      }
      for (const auto& child : src.children_) {
        if (child->destroyPending_) continue;
        auto copy = Copy(*child);
        copy->parent_ = dst.get();
        dst->children_.push_back(std::move(copy));
      }
      return dst;
    }
  } copier{map, pairs};
  std::unique_ptr<SceneObject> copy = copier.Copy(original);
  // By now the map is complete, so a field of the first object may refer to the last child. The
  // fields are filled before AttachTree hands the copy to the engine.
  for (const auto& [src, dst] : pairs)
    for (const FieldInfo& f : src->type().fields) f.copy(src, dst, map);

  // The copy keeps the original's local pose, now relative to `parent`.
  return Engine::Get().AttachTree(std::move(copy), parent);
}

}  // namespace bw
