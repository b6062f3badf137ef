#pragma once
// Scene objects: a name, a tag, a layer, an active flag, ordered children, a
// transform and the components that give it behaviour. Objects are owned by
// their parent (roots by the engine); everything else holds plain pointers,
// or a WeakRef where the target may be destroyed first.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace bw {

class Component;
class Engine;
struct TypeInfo;

enum class Axes { Own, World };

// Shared flag that says whether an object or component still lives.
struct LifeToken {
  bool alive = true;
};

class SceneObject {
 public:
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  // Creates an active object under `parent` (a scene root when null).
  static SceneObject* Create(std::string name, SceneObject* parent = nullptr);
  // Deep copy of `original` and its subtree; references inside the copied
  // subtree point into the copy. Placed under `parent` (a root when null).
  static SceneObject* Clone(const SceneObject& original, SceneObject* parent = nullptr);
  // Destroys at the end of the frame (children and components with it).
  static void Destroy(SceneObject* object);
  // Keeps a root object (and its subtree) alive across scene loads.
  static void KeepAcrossSceneLoads(SceneObject* object);

  // Finding. Paths start at a scene root: "/A/B" (a leading slash is optional).
  // Only active objects are found, like the player would see them.
  static SceneObject* Find(std::string_view path);
  static SceneObject* FindPath(std::string_view path, bool includeInactive);
  static SceneObject* FindByName(std::string_view name, bool includeInactive = false);
  static std::vector<SceneObject*> FindAllByName(std::string_view name, bool includeInactive = false);
  static SceneObject* FindByTag(std::string_view tag);
  static std::vector<SceneObject*> FindAllByTag(std::string_view tag);
  // A descendant by relative path "A/B", inactive ones included.
  SceneObject* FindChild(std::string_view relativePath) const;

  // Identity.
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool HasTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }
  // "/Root/Child/..." from the scene root.
  std::string path() const;

  // Activation.
  bool ownActive() const { return ownActive_; }
  bool activeInTree() const { return activeInTree_; }
  void SetActive(bool active);
  bool isDestroyed() const { return destroyPending_ || !life_->alive; }
  bool carriedAcrossLoads() const;

  // Hierarchy.
  SceneObject* parent() const { return parent_; }
  SceneObject* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  SceneObject* child(int index) const { return children_[static_cast<size_t>(index)].get(); }
  int indexInParent() const;
  void SetIndexInParent(int index);
  // Moves under `parent` (a root when null). With worldPositionStays the
  // world pose is kept, otherwise the local pose.
  void SetParent(SceneObject* parent, bool worldPositionStays = true);
  bool IsChildOf(const SceneObject* ancestor) const;

  // Transform, local.
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& q);
  void setLocalScale(const Vec3& s);
  Vec3 localEuler() const { return QuatToEuler(localRotation_); }
  void setLocalEuler(const Vec3& degrees) { setLocalRotation(EulerToQuat(degrees)); }

  // Transform, world.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 worldScale() const;
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  Vec3 worldEuler() const { return QuatToEuler(rotation()); }
  void setWorldEuler(const Vec3& degrees) { setRotation(EulerToQuat(degrees)); }
  const Mat4& localToWorld() const;
  Mat4 worldToLocal() const;

  Vec3 right() const { return rotation() * kRight(); }
  Vec3 up() const { return rotation() * kUp(); }
  Vec3 forward() const { return rotation() * kForward(); }

  // Moves by `delta` along the object's own axes (Self) or the world axes.
  void Translate(const Vec3& delta, Axes space = Axes::Own);
  // Rotates by Euler degrees about the own axes (Self) or the world axes.
  void Rotate(const Vec3& eulerDegrees, Axes space = Axes::Own);
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void LookAt(const Vec3& worldTarget, const Vec3& worldUp = kUp());
  Vec3 LocalToWorldPoint(const Vec3& p) const;
  Vec3 WorldToLocalPoint(const Vec3& p) const;
  Vec3 LocalToWorldDir(const Vec3& d) const;
  Vec3 WorldToLocalDir(const Vec3& d) const;
  // Bumped whenever the world pose may have changed; lets caches (physics,
  // rendering) notice moves made by code.
  unsigned transformVersion() const { return transformVersion_; }

  // Components.
  template <class T, class... Args>
  T* Attach(Args&&... args);
  Component* Attach(const TypeInfo& type);
  template <class T>
  T* FindComponent() const;
  template <class T>
  T* FindInChildren(bool includeInactive = false) const;
  template <class T>
  T* FindInParents(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindComponents() const;
  template <class T>
  std::vector<T*> FindAllInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindAllInParents(bool includeInactive = false) const;
  Component* FindComponent(const TypeInfo& type) const;
  int componentCount() const { return static_cast<int>(components_.size()); }
  Component* component(int index) const { return components_[static_cast<size_t>(index)].get(); }
  // Destroys a single component at the end of the frame.
  static void DestroyComponent(Component* component);

  const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

 private:
  friend class Engine;
  friend class Component;
  friend class SceneBuilder;
  explicit SceneObject(std::string name);

  Component* AttachOwned(std::unique_ptr<Component> component);
  void MarkDirty();
  void UpdateWorld() const;
  void RefreshActive(bool parentActive);
  template <class T, class Fn>
  bool ForEachInChildren(bool includeInactive, Fn&& fn) const;

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool ownActive_ = true;
  bool activeInTree_ = false;  // true once attached under an active chain
  bool attached_ = false;           // part of the engine's live hierarchy
  bool destroyPending_ = false;
  bool carried_ = false;            // root marked to survive scene loads

  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;

  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  mutable Mat4 world_{1.0f};
  mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable Vec3 worldScale_{1.0f};
  mutable bool worldDirty_ = true;
  unsigned transformVersion_ = 0;

  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

// A pointer that reads null once its target has been destroyed.
template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(T* target) { reset(target); }  // NOLINT: implicit on purpose, like a pointer
  void reset(T* target) {
    ptr_ = target;
    token_ = target ? std::weak_ptr<LifeToken>(target->lifeToken()) : std::weak_ptr<LifeToken>();
  }
  T* get() const {
    auto token = token_.lock();
    return token && token->alive ? ptr_ : nullptr;
  }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<LifeToken> token_;
};

}  // namespace bw

#include "platform/core/component.h"  // completes the template members below
