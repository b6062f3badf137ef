/*
 * Carries a reward from the ads kit's callback to the main loop through the isRewarded flag.
 */
#include "services/rewarded_placement.h"

namespace bw {

void RewardedPlacement::OnFrame() {
  if (!isRewarded) return;
  // Cleared first, so one report runs the action once.
  isRewarded = false;
  if (RewardHandle) RewardHandle();
}

std::function<void(const ads::Reward&)> RewardedPlacement::RewardFlagSetter() {
  WeakRef<RewardedPlacement> self(this);
  return [self](const ads::Reward&) {
    if (RewardedPlacement* me = self.get()) me->isRewarded = true;
  };
}

}  // namespace bw
