#pragma once
// The rewarded-interstitial placement. Its loads are not logged.
#include <memory>

#include "services/rewarded_placement.h"

namespace bw {

class RewardedInterstitial : public RewardedPlacement {
  BW_COMPONENT(RewardedInterstitial)
 public:
  std::shared_ptr<ads::LoadedRewardedInterstitial> AdView;

  void LoadAd() override;
  // Also starts a load when idle.
  bool IsAdAvailable() override;
  void ShowAd(std::function<void()> _Reward);
};

}  // namespace bw
