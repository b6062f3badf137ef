/*
 * Takes the amount from a constant, not from storage, so the text is the same at every activation.
 */
#include "levels/set_level_cash.h"

#include "game/game_constants.h"
#include "levels/first_child_text.h"
#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(SetLevelCash)

void SetLevelCash::Describe(TypeBuilder<SetLevelCash>&) {}

void SetLevelCash::OnActivate() { SetFirstChildText(*sceneObject(), std::to_string(GameConstants::cashReward)); }

}  // namespace bw
