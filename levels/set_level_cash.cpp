#include "levels/set_level_cash.h"

#include "levels/first_child_text.h"
#include "levels/level_rewards.h"

namespace bw {

BW_REGISTER_COMPONENT(SetLevelCash)

void SetLevelCash::Describe(TypeBuilder<SetLevelCash>&) {}

void SetLevelCash::OnEnable() { SetFirstChildText(*gameObject(), std::to_string(LevelRewards::cashReward)); }

}  // namespace bw
