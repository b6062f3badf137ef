#pragma once
// Finding components across the live scene (carried objects included).
#include <string_view>

#include "platform/core/engine.h"

namespace bw {

// The first component of type T on an active object, depth first over the roots.
template <class T>
T* FindFirstInScene() {
  for (const auto& root : Engine::Get().roots())
    if (!root->isDestroyed())
      if (T* t = root->FindInChildren<T>(false)) return t;
  return nullptr;
}

// Calls the bindable operation `op` (no argument) of the first component
// registered as `typeName`, on a shown or hidden object. Reaches game parts that live in other
// folders without depending on them; false when there is no such component
// or operation.
bool CallSceneOperation(std::string_view typeName, std::string_view op);

}  // namespace bw
