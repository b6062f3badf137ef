/*
 * Forwards texture offset changes through one installed function pointer; while none is installed,
 * SetUvOffset just returns false.
 */
#include "platform/core/hooks.h"

namespace bw {
namespace {
UvOffsetSetter gTextureOffsetSetter = nullptr;
}  // namespace

void SetUvOffsetSetter(UvOffsetSetter setter) { gTextureOffsetSetter = setter; }

bool SetUvOffset(SceneObject& object, int materialIndex, Vec2 offset) {
  return gTextureOffsetSetter && gTextureOffsetSetter(object, materialIndex, offset);
}

}  // namespace bw
