/*
 * Keeps the loaded ad in AdView, where null means nothing to show; asking IsAdAvailable starts no
 * load.
 */
#pragma once
// The interstitial placement.
#include <memory>

#include "services/full_screen_placement.h"

namespace bw {

class Interstitial : public FullScreenPlacement {
  BW_COMPONENT(Interstitial)
 public:
  std::shared_ptr<ads::LoadedInterstitial> AdView;

  void LoadAd() override;
  bool IsAdAvailable() override { return AdView != nullptr; }
  void ShowAd();
};

}  // namespace bw
