/*
 * Plugs the rewarded-interstitial ad type into the shared load and reward steps.
 */
#include "services/rewarded_interstitial.h"

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(RewardedInterstitial)

void RewardedInterstitial::Describe(TypeBuilder<RewardedInterstitial>& r) { DescribeRewarded(r); }

void RewardedInterstitial::LoadAd() { LoadInto(this, &RewardedInterstitial::AdView, false); }

bool RewardedInterstitial::IsAdAvailable() {
  if (AdView) return true;
  // The AdLoading test keeps repeated polling from starting a second load; this call still answers
  // false.
  if (!AdLoading) LoadAd();
  return false;
}

void RewardedInterstitial::ShowAd(std::function<void()> _Reward) { ShowWithReward(this, &RewardedInterstitial::AdView, std::move(_Reward)); }

}  // namespace bw
