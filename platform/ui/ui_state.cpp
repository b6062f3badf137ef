/*
 * Builds the one UiState on the first TheUiState call.
 */
#include "platform/ui/ui_state.h"

#include "platform/ui/font.h"

namespace bw {

UiState::UiState() = default;
// Destroying the unique_ptr members needs the complete Font, which the header only declares.
UiState::~UiState() = default;

UiState& TheUiState() {
  static UiState state;
  return state;
}

}  // namespace bw
