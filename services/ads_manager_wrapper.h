#pragma once
// The ad manager: one per app run, created in the start-up scene and carried
// across every scene load. It starts the ads kit after the consent step,
// loads one ad of each full-screen kind and shows ads when the game asks.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/partners/ads_sdk.h"

namespace bw {

class Interstitial;
class Rewarded;
class RewardedInterstitial;
class AppOpen;
class BannerAd;
class RewardedInterPanel;
class UnlockCharacterPanel;
class Text;

class AdsManagerWrapper : public Component {
  BW_COMPONENT(AdsManagerWrapper)
 public:
  static constexpr const char* kLogTag = "[BridgeworksAds] ";
  static constexpr double kStartupLoadGap = 0.2;  // game seconds between the start-up loads
  // The display's refresh rate is not known to the game yet; phones run at 60.
  static constexpr int kTargetFrameRate = 60;

  static AdsManagerWrapper* Instance;

  Interstitial* _inter = nullptr;
  Rewarded* _rewarded = nullptr;
  BannerAd* _banner = nullptr;
  BannerAd* _rectBanner = nullptr;
  AppOpen* _appOpen = nullptr;
  RewardedInterstitial* _rewardInter = nullptr;
  RewardedInterPanel* RewardPanel = nullptr;
  UnlockCharacterPanel* UnlockPanel = nullptr;
  bool InitSucceded = false;
  bool AdShown = false;
  std::vector<std::string> testDeviceIds;
  // A log text may sit in a scene; the manager outlives scene loads.
  WeakRef<Text> _log;
  SceneObject* NoRewardedNotifierPanel = nullptr;
  SceneObject* AdsNotifierPanel = nullptr;

  // `agree`: the player consented here; otherwise the stored answer of the
  // consent prompt decides. Without consent the kit's mediation is told so
  // and every request asks for non-personalised ads.
  void initialize(bool agree);
  void ShowInterstitial();
  bool IsInterstitialAvailable() const;
  void ShowRewardedVideo(std::function<void()> _Reward);
  bool IsRewardedVideoAvailable() const;
  void ShowRewardedInterStitial(std::function<void()> _Reward);
  bool isRewardedInterStitialAvailable();
  void ShowRewardedInterStitialHandler();
  void ShowRewardedHandler(std::function<void()> Reward);
  void ShowAppOpen();
  void ShowBanner(ads::BannerPlace adPosition, ads::BannerShape _adSize);
  void HideBanner();
  void ShowRectBanner(ads::BannerPlace adPosition, ads::BannerShape _adsize);
  void HideRectBanner();
  void Log(std::string_view text);
  void HidePanel(SceneObject* Panel);
  static int getCurrentSceneIndex();

  // The request every placement loads with: personalised only with consent.
  static ads::AdQuery Request();

  // Log through the live manager, or with the tag alone when there is none.
  static void LogLine(std::string_view text);

  bool isBannerShown() const { return IsBannerShown; }

  void OnCreate() override;
  void OnDestroyed() override;

 private:
  void OnInitializationComplete(const ads::StartupSummary& status);
  Routine StartupLoads();
  void FillUnitsFromConfig();
  // For close buttons in scene content: a panel by its path below this object.
  void HidePanelAt(std::string relativePath);

  bool IsBannerShown = false;
  bool startupLoadsRunning_ = false;
};

}  // namespace bw
