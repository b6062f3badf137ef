#include "platform/core/hooks.h"

#include <vector>

namespace bw {
namespace {
std::vector<RawEventListener>& Listeners() {
  static std::vector<RawEventListener> listeners;
  return listeners;
}
UvOffsetSetter gTextureOffsetSetter = nullptr;
}  // namespace

void AddRawEventListener(RawEventListener listener) {
  for (RawEventListener l : Listeners())
    if (l == listener) return;
  Listeners().push_back(listener);
}

void DispatchRawEvent(const void* event) {
  for (RawEventListener l : Listeners()) l(event);
}

void SetUvOffsetSetter(UvOffsetSetter setter) { gTextureOffsetSetter = setter; }

bool SetUvOffset(SceneObject& object, int materialIndex, Vec2 offset) {
  return gTextureOffsetSetter && gTextureOffsetSetter(object, materialIndex, offset);
}

}  // namespace bw
