/*
 * Links a component's enabled flag and its routines to the engine, which does the lifecycle and
 * scheduling work. Both depend on the object being active in the tree.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/field_codec.h"
#include "platform/core/log.h"

namespace bw {

Component::~Component() { life_->alive = false; }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Here only the flag changes; OnObjectActivated reads it when the object becomes active.
  if (!object_ || !object_->activeInTree() || destroyPending_) return;
  Engine& engine = Engine::Get();
  if (enabled) engine.OnObjectActivated(object_);  // wakes and enables what is due
  else if (live_) engine.ComponentLeftLive(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!object_ || !object_->activeInTree()) {
    Log::Error("cannot start a routine on " + (object_ ? object_->path() : std::string("?")) +
               " (" + type().name + "): the object is inactive");
    return {};
  }
  return Engine::Get().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
  if (handle) Engine::Get().StopRoutine(handle);
}

void Component::StopAllRoutines() {
  // Without routines the engine is not needed.
  if (routines_ > 0) Engine::Get().StopRoutinesOf(this);
}

}  // namespace bw
