#pragma once
// Seams between framework modules that must not depend on one another.
//
// Window events have a door of their own: platform/core/window_event.h.
//
// Texture offsets: animation clips may scroll a renderer's material texture;
// the renderer installs the setter that does it.
#include "platform/core/math.h"

namespace bw {

class SceneObject;

// Sets the texture offset of material `materialIndex` of the renderer on
// `object`; returns false when the object has no such renderer.
using UvOffsetSetter = bool (*)(SceneObject& object, int materialIndex, Vec2 offset);
void SetUvOffsetSetter(UvOffsetSetter setter);
bool SetUvOffset(SceneObject& object, int materialIndex, Vec2 offset);

}  // namespace bw
