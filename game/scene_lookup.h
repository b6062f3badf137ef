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

// Which objects a lookup by registered type name looks at.
enum class SceneSearch { ShownOnly, ShownOrHidden };

// Calls the bindable operation `op` (no argument) of the first component
// registered as `typeName` (by default on a shown or hidden object). Reaches
// game parts that live in folders above the caller without depending on
// them; false when there is no such component or operation.
bool CallSceneOperation(std::string_view typeName, std::string_view op,
                        SceneSearch search = SceneSearch::ShownOrHidden);

}  // namespace bw
