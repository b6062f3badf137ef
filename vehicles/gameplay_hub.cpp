/*
 * Lets the first hub that claims the live handle keep it, and lets only that holder clear it.
 */
#include "vehicles/gameplay_hub.h"

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(GameplayHub)

WeakRef<GameplayHub> GameplayHub::live_;

void GameplayHub::Describe(TypeBuilder<GameplayHub>&) {}

void GameplayHub::TakeLive() {
  if (!live_) live_.reset(this);
}

void GameplayHub::ReleaseLive() {
  if (live_.get() == this) live_.reset(nullptr);
}

}  // namespace bw
