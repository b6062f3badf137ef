#pragma once
// What platform/ui keeps for the whole run outside its UI system: the
// pointers a scripted session holds down (`down` ... `up`), by target.
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace bw {

struct ScriptedPointer {
  std::string target;
  int id;
  Vec2 at;
};

struct UiState {
  std::vector<ScriptedPointer> heldPointers;
};

UiState& TheUiState();

}  // namespace bw
