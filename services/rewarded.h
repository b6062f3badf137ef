/*
 * Keeps the loaded video in AdView, where null means nothing to show; IsAdAvailable is a plain
 * test without side effects.
 */
#pragma once
// The rewarded-video placement.
#include <memory>

#include "services/rewarded_placement.h"

namespace bw {

class Rewarded : public RewardedPlacement {
  BW_COMPONENT(Rewarded)
 public:
  std::shared_ptr<ads::LoadedRewarded> AdView;

  void LoadAd() override;
  bool IsAdAvailable() override { return AdView != nullptr; }
  void ShowAd(std::function<void()> _Reward);
};

}  // namespace bw
