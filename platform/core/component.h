#pragma once
// Behaviour components. Derive from Component, override the lifecycle hooks
// you need, and declare the type once with BW_COMPONENT in the class and
// BW_REGISTER_COMPONENT in its source (see registry.h).
//
// Lifecycle, as the engine drives it:
//   Awake      once, when the object is first active in the hierarchy
//   OnEnable   each time the component becomes enabled and active
//   Start      once, just before the first Update
//   FixedUpdate every fixed step (0.02 s of game time)
//   Update / LateUpdate every frame while enabled and active
//   OnDisable  each time it stops being enabled and active
//   OnDestroy  once, when the component or its object is destroyed
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace bw {

class Collider;
struct Collision;
struct TypeInfo;

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject* gameObject() const { return object_; }
  const std::string& name() const { return object_->name(); }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

  virtual const TypeInfo& type() const = 0;

  // Timed routines. Starting one runs it at once up to its first wait.
  // Refused (and logged) on an object that is not active.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Lookups, shorthand for the object's.
  template <class T>
  T* GetComponent() const { return object_->GetComponent<T>(); }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return object_->GetComponentInChildren<T>(includeInactive);
  }
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    return object_->GetComponentInParent<T>(includeInactive);
  }

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}

  // Physics notifications; `other` is the other side of the pair.
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  virtual void OnJointBreak(float /*breakForce*/) {}

  const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

 private:
  friend class Engine;
  friend class GameObject;

  GameObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;        // OnEnable sent without a matching OnDisable
  bool destroyed_ = false;   // OnDestroy sent
  bool destroyPending_ = false;
  int routines_ = 0;         // live timed routines started on this component
  int slot_[4] = {-1, -1, -1, -1};  // positions in the engine's frame lists
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

// Which per-frame hooks a type overrides, found at compile time so that the
// engine only calls what does something.
enum HookBits : unsigned {
  kHookStart = 1u << 0,
  kHookUpdate = 1u << 1,
  kHookFixedUpdate = 1u << 2,
  kHookLateUpdate = 1u << 3,
};

template <class T>
constexpr unsigned HooksOf() {
  unsigned bits = 0;
  if constexpr (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) bits |= kHookStart;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) bits |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
    bits |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
    bits |= kHookLateUpdate;
  return bits;
}

}  // namespace bw

#include "platform/core/object_inl.h"
