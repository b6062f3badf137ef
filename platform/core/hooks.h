#pragma once
// Seams between framework modules that must not depend on one another.
//
// Raw window-system events: the window's event pump hands every event it
// reads (an SDL_Event, passed as an opaque pointer) to the listeners, so that
// input can read keys, gamepads and sensors without owning the pump.
//
// Texture offsets: animation clips may scroll a renderer's material texture;
// the renderer installs the setter that does it.
#include "platform/core/math.h"

namespace bw {

class SceneObject;

using RawEventListener = void (*)(const void* event);
void AddRawEventListener(RawEventListener listener);
void DispatchRawEvent(const void* event);

// Sets the texture offset of material `materialIndex` of the renderer on
// `object`; returns false when the object has no such renderer.
using UvOffsetSetter = bool (*)(SceneObject& object, int materialIndex, Vec2 offset);
void SetUvOffsetSetter(UvOffsetSetter setter);
bool SetUvOffset(SceneObject& object, int materialIndex, Vec2 offset);

}  // namespace bw
