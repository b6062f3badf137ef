#pragma once
// The ads test screen (scene MediationSample): every placement of the ad
// manager with buttons to load and show it, and a status line each.
#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class Text;

class MediationSample : public Component {
  BW_COMPONENT(MediationSample)
 public:
  Text* interstitialStatus = nullptr;
  Text* rewardedStatus = nullptr;
  Text* rewardedInterstitialStatus = nullptr;
  Text* appOpenStatus = nullptr;
  Text* bannerStatus = nullptr;
  Text* rectBannerStatus = nullptr;
  Text* rewardLog = nullptr;

  void Initialize();
  void LoadInterstitial();
  void ShowInterstitial();
  void LoadRewarded();
  void ShowRewarded();
  void LoadRewardedInterstitial();
  void ShowRewardedInterstitial();
  void LoadAppOpen();
  void ShowAppOpen();
  void ShowBanner();
  void HideBanner();
  void ShowRectBanner();
  void HideRectBanner();
  // The countdown panels before the rewarded kinds.
  void OpenRewardPanel();
  void OpenUnlockPanel();

  void OnFrame() override;

 private:
  void Rewarded(const char* what);
  // Last shown state per line, so that texts change only when a state does.
  int shown_[6] = {-1, -1, -1, -1, -1, -1};
};

}  // namespace bw
