/*
 * Registers the panels' base component, which describes no fields or operations.
 */
#include "flow/gameplay_panels.h"

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(GameplayPanels)

void GameplayPanels::Describe(TypeBuilder<GameplayPanels>&) {}

}  // namespace bw
