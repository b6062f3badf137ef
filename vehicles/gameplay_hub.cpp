/*
 * Registers the hub type and defines its `live` pointer, initially null.
 */
#include "vehicles/gameplay_hub.h"

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(GameplayHub)

GameplayHub* GameplayHub::live = nullptr;

void GameplayHub::Describe(TypeBuilder<GameplayHub>&) {}

}  // namespace bw
