/*
 * Keeps one setter in the shared core state and forwards texture offsets to it, answering false
 * while none is installed.
 */
#include "platform/core/hooks.h"

#include "platform/core/core_state.h"

namespace bw {

void SetUvOffsetSetter(UvOffsetSetter setter) { TheCoreState().uvOffsetSetter = setter; }

bool SetUvOffset(SceneObject& object, int materialIndex, Vec2 offset) {
  const UvOffsetSetter setter = TheCoreState().uvOffsetSetter;
  return setter && setter(object, materialIndex, offset);
}

}  // namespace bw
