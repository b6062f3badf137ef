#pragma once
// The full-screen ad as the player sees it: a carried root (built from the
// kit's overlay prefab) above everything, with a countdown in real time and a
// close button bound to Close. A rewarded ad pays out when its countdown
// runs out before the player closes it.
//
// The prefab's root carries a Canvas with a high drawOrder and this
// component; the fields name its labels.
#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/partners/ads_sdk.h"

namespace bw {

class Text;

class AdOverlay : public Component {
  BW_COMPONENT(AdOverlay)
 public:
  Text* titleText = nullptr;
  Text* countdownText = nullptr;
  ads::FullScreenKind kind = ads::FullScreenKind::Interstitial;
  float remaining = 0.0f;  // real seconds
  bool rewardGiven = false;

  // Called by the kit right after the overlay was built.
  void Begin(const ads::FullScreenAd& ad, double seconds, std::function<void(const ads::Reward&)> onReward);
  // The close button.
  void Close();

  void OnFrame() override;

 private:
  void ShowCountdown(int seconds);
  void Finish();
  std::function<void(const ads::Reward&)> onReward_;
  int shownSeconds_ = -1;
  bool finished_ = false;
};

}  // namespace bw
