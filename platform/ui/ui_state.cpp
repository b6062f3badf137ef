#include "platform/ui/ui_state.h"

namespace bw {

UiState& TheUiState() {
  static UiState state;
  return state;
}

}  // namespace bw
