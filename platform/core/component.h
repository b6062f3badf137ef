#pragma once
// Behaviour components. Derive from Component, override the lifecycle hooks
// you need, and declare the type once with BW_COMPONENT in the class and
// BW_REGISTER_COMPONENT in its source (see registry.h and field_codec.h).
//
// Lifecycle, as the engine drives it:
//   OnCreate        once, when the object is first active in the hierarchy
//   OnActivate      each time the component becomes enabled and active
//   OnFirstFrame    once, just before the first OnFrame
//   OnPhysicsStep   every physics step (0.02 s of game time)
//   OnFrame / OnLateFrame  every frame while enabled and active
//   OnDeactivate    each time it stops being enabled and active
//   OnDestroyed     once, when the component or its object is destroyed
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

  SceneObject* sceneObject() const { return object_; }
  const std::string& name() const { return object_->name(); }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool enabledAndActive() const { return enabled_ && object_ && object_->activeInTree(); }

  virtual const TypeInfo& type() const = 0;

  // Timed routines. Starting one runs it at once up to its first wait.
  // Refused (and logged) on an object that is not active.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Lookups, shorthand for the object's.
  template <class T>
  T* FindComponent() const { return object_->FindComponent<T>(); }
  template <class T>
  T* FindInChildren(bool includeInactive = false) const {
    return object_->FindInChildren<T>(includeInactive);
  }
  template <class T>
  T* FindInParents(bool includeInactive = false) const {
    return object_->FindInParents<T>(includeInactive);
  }

  // Lifecycle hooks.
  virtual void OnCreate() {}
  virtual void OnActivate() {}
  virtual void OnFirstFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnDeactivate() {}
  virtual void OnDestroyed() {}
  virtual void OnAppPause(bool /*paused*/) {}

  // Physics notifications; `other` is the other side of the pair.
  virtual void OnTriggerBegin(Collider* /*other*/) {}
  virtual void OnTriggerEnd(Collider* /*other*/) {}
  virtual void OnContactBegin(const Collision& /*collision*/) {}
  virtual void OnContactEnd(const Collision& /*collision*/) {}
  virtual void OnJointBroken(float /*breakForce*/) {}

  const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

 private:
  friend class Engine;
  friend class SceneObject;

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool live_ = false;        // OnActivate sent without a matching OnDeactivate
  bool destroyed_ = false;   // OnDestroyed sent
  bool destroyPending_ = false;
  int routines_ = 0;         // live timed routines started on this component
  int slot_[4] = {-1, -1, -1, -1};  // positions in the engine's frame lists
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

// Which per-frame hooks a type overrides, found at compile time so that the
// engine only calls what does something.
enum HookBits : unsigned {
  kHookFirstFrame = 1u << 0,
  kHookFrame = 1u << 1,
  kHookPhysicsStep = 1u << 2,
  kHookLateFrame = 1u << 3,
};

template <class T>
constexpr unsigned HooksOf() {
  unsigned bits = 0;
  if constexpr (!std::is_same_v<decltype(&T::OnFirstFrame), void (Component::*)()>) bits |= kHookFirstFrame;
  if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) bits |= kHookFrame;
  if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>)
    bits |= kHookPhysicsStep;
  if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>)
    bits |= kHookLateFrame;
  return bits;
}

}  // namespace bw

#include "platform/core/object_inl.h"
