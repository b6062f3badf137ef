#pragma once
// Private to the world's own sources (physics_world, physics_contacts,
// physics_queries): the helpers they share. Nothing else includes this.
#include "platform/core/object.h"

namespace bw::physics_internal {

// Calls `fn` on every component of an active object.
template <class Fn>
void CallOn(SceneObject* o, Fn&& fn) {
  if (!o || !o->activeInTree()) return;
  for (int i = 0; i < o->componentCount(); ++i) fn(o->component(i));
}

}  // namespace bw::physics_internal
