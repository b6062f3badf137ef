#pragma once
// Finding components across the live scene (carried objects included).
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

}  // namespace bw
