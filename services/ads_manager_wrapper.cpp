/*
 * Owns the start-up of the ads kit and routes the game's ad calls to the placement components.
 * OnCreate claims Instance and fills in unit identifiers; initialize then starts the kit, whose
 * callback leads to OnInitializationComplete and the StartupLoads routine. That routine ends by
 * setting InitSucceded, which the plain show calls for full-screen ads, the rectangle banner calls
 * and HideBanner test before acting. Placements reach back through Instance, sharing AdShown and
 * AdsNotifierPanel.
 */
#include "services/ads_manager_wrapper.h"

#include "game/scene_singleton.h"
#include "game/stored_keys.h"
#include "platform/core/app.h"
#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/scene.h"
#include "platform/ui/text.h"
#include "services/app_open.h"
#include "services/banner_ad.h"
#include "services/interstitial.h"
#include "services/rewarded.h"
#include "services/rewarded_inter_panel.h"
#include "services/rewarded_interstitial.h"
#include "services/services_config.h"
#include "services/unlock_character_panel.h"

namespace bw {

BW_REGISTER_COMPONENT(AdsManagerWrapper)

AdsManagerWrapper* AdsManagerWrapper::Instance = nullptr;

void AdsManagerWrapper::Describe(TypeBuilder<AdsManagerWrapper>& r) {
  r.field("_inter", &AdsManagerWrapper::_inter);
  r.field("_rewarded", &AdsManagerWrapper::_rewarded);
  r.field("_banner", &AdsManagerWrapper::_banner);
  r.field("_rectBanner", &AdsManagerWrapper::_rectBanner);
  r.field("_appOpen", &AdsManagerWrapper::_appOpen);
  r.field("_rewardInter", &AdsManagerWrapper::_rewardInter);
  r.field("RewardPanel", &AdsManagerWrapper::RewardPanel);
  r.field("UnlockPanel", &AdsManagerWrapper::UnlockPanel);
  r.field("InitSucceded", &AdsManagerWrapper::InitSucceded);
  r.field("AdShown", &AdsManagerWrapper::AdShown);
  r.field("testDeviceIds", &AdsManagerWrapper::testDeviceIds);
  r.field("_log", &AdsManagerWrapper::_log);
  r.field("NoRewardedNotifierPanel", &AdsManagerWrapper::NoRewardedNotifierPanel);
  r.field("AdsNotifierPanel", &AdsManagerWrapper::AdsNotifierPanel);
  r.field("IsBannerShown", &AdsManagerWrapper::IsBannerShown);
  r.op("initialize", &AdsManagerWrapper::initialize);
  r.op("ShowInterstitial", &AdsManagerWrapper::ShowInterstitial);
  r.op("ShowAppOpen", &AdsManagerWrapper::ShowAppOpen);
  r.op("ShowRewardedInterStitialHandler", &AdsManagerWrapper::ShowRewardedInterStitialHandler);
  r.op("HideBanner", &AdsManagerWrapper::HideBanner);
  r.op("HideRectBanner", &AdsManagerWrapper::HideRectBanner);
  // The registered name "HidePanel" leads to HidePanelAt, which takes a path, and not to the
  // public HidePanel, which takes an object pointer.
  r.op("HidePanel", &AdsManagerWrapper::HidePanelAt);
}

// ---- creation ------------------------------------------------------------------------------------

void AdsManagerWrapper::OnCreate() {
  App::setTargetFrameRate(kTargetFrameRate);
  // The component that loses this test returns before KeepAcrossSceneLoads and
  // FillUnitsFromConfig, so only the holder of Instance persists and gets configured.
  if (!TakeSingleton(Instance, this)) {
    // A copy that came with a reloaded scene.
    SceneObject::Destroy(sceneObject());
    return;
  }
  SceneObject::KeepAcrossSceneLoads(sceneObject());
  FillUnitsFromConfig();
}

void AdsManagerWrapper::OnDestroyed() { ReleaseSingleton(Instance, this); }

// Unit identifiers and test devices are deployment settings: a placement
// whose list the scene leaves empty takes its kind's list from the config.
void AdsManagerWrapper::FillUnitsFromConfig() {
  const ServicesConfig& config = ServicesConfig::Get();
  // A list is replaced whole or left alone, never merged: a scene list with one identifier keeps
  // just that one even if the config offers three.
  auto fill = [](std::vector<std::string>& ids, const std::vector<std::string>& from) {
    if (ids.empty()) ids = from;
  };
  if (_inter) fill(_inter->AdUnitID, config.units._inter);
  if (_rewarded) fill(_rewarded->AdUnitID, config.units._rewarded);
  if (_rewardInter) fill(_rewardInter->AdUnitID, config.units._rewardInter);
  if (_appOpen) fill(_appOpen->AdUnitID, config.units._appOpen);
  if (_banner) fill(_banner->AdUnitID, config.units._banner);
  if (_rectBanner) fill(_rectBanner->AdUnitID, config.units._rectBanner);
  fill(testDeviceIds, config.testDeviceIds);
}

// ---- start-up --------------------------------------------------------------------------------------

void AdsManagerWrapper::initialize(bool agree) {
  Log("Init Called");
  // Recorded before the kit starts and so before any start-up load, because Request() reads the
  // consent back for each ad query.
  ads::Mediation::MarkUserConsent(agree || Prefs::ReadInt(StoredKeys::IsUserConsent) == 1);
  // The kit may answer after this component is gone; the weak reference turns such a late answer
  // into a no-op.
  WeakRef<AdsManagerWrapper> self(this);
  ads::AdsKit::Initialize([self](const ads::StartupSummary& status) {
    if (AdsManagerWrapper* me = self.get()) me->OnInitializationComplete(status);
  });
  if (!testDeviceIds.empty()) ads::AdsKit::Configure({testDeviceIds});
}

void AdsManagerWrapper::OnInitializationComplete(const ads::StartupSummary& status) {
  // The adapter states are only logged. An adapter that is not ready does not hold back the loads
  // below.
  for (const auto& [name, adapter] : status.adapterStartups()) {
    if (adapter.state == ads::AdapterReadiness::Ready)
      bw::Log::Debug("Adapter: " + name + " is initialized.");
    else
      bw::Log::Debug("Adapter: " + name + " not ready.");
  }
  // The consent step asks twice after an acceptance; one load sequence at a
  // time, or two chains would walk the same identifier lists at once.
  if (startupLoadsRunning_) return;
  StartRoutine(StartupLoads());
}

// Spaces the requests out: interstitial at once, rewarded after 0.2, rewarded interstitial after
// 0.4 and app-open after 0.6 game seconds. InitSucceded therefore means that every present
// placement has been asked to load, not that an ad has arrived. The running flag is set before the
// first wait, which is what makes the test in OnInitializationComplete work.
Routine AdsManagerWrapper::StartupLoads() {
  startupLoadsRunning_ = true;
  Log("Init Success");
  if (_inter) _inter->LoadAd();
  co_await WaitSeconds(kStartupLoadGap);
  if (_rewarded) _rewarded->LoadAd();
  co_await WaitSeconds(kStartupLoadGap);
  if (_rewardInter) _rewardInter->LoadAd();
  co_await WaitSeconds(kStartupLoadGap);
  // AppOpen can start a load by itself when the player returns to the app. Its AdLoading is also
  // true while a loaded ad waits, and LoadAd drops AdView, so this test protects both a running
  // load and a waiting ad.
  if (_appOpen && !_appOpen->AdLoading) _appOpen->LoadAd();
  InitSucceded = true;
  startupLoadsRunning_ = false;
}

// Consent is read afresh on each call, so a changed answer applies from the next load on; ads
// already loaded are not affected.
ads::AdQuery AdsManagerWrapper::Request() {
  ads::AdQuery request;
  request.nonPersonalizedAds = !ads::Mediation::userConsent();
  return request;
}

// ---- full-screen ads -------------------------------------------------------------------------------

void AdsManagerWrapper::ShowInterstitial() {
  if (!InitSucceded || !_inter) return;
  _inter->ShowAd();
}

bool AdsManagerWrapper::IsInterstitialAvailable() const { return InitSucceded && _inter && _inter->IsAdAvailable(); }

// The reward callback is handed on only when an ad is ready; otherwise it is dropped without being
// run. The notifier panel tells the player so, but before start-up has finished the call ends
// silently.
void AdsManagerWrapper::ShowRewardedVideo(std::function<void()> _Reward) {
  if (!InitSucceded) return;
  if (IsRewardedVideoAvailable()) {
    _rewarded->ShowAd(std::move(_Reward));
    return;
  }
  if (NoRewardedNotifierPanel) NoRewardedNotifierPanel->SetActive(true);
}

bool AdsManagerWrapper::IsRewardedVideoAvailable() const {
  return InitSucceded && _rewarded && _rewarded->IsAdAvailable();
}

void AdsManagerWrapper::ShowRewardedInterStitial(std::function<void()> _Reward) {
  if (!InitSucceded || !_rewardInter) return;
  _rewardInter->ShowAd(std::move(_Reward));
}

// Not const, unlike the other two availability checks, because asking can start a load.
// InitSucceded is combined only after the query, so that an early call still has this effect.
bool AdsManagerWrapper::isRewardedInterStitialAvailable() {
  if (!_rewardInter) return false;
  const bool loaded = _rewardInter->IsAdAvailable();  // starts a load when idle
  return InitSucceded && loaded;
}

// Opens the reward panel if a rewarded interstitial is waiting. If not, it makes sure one is being
// loaded for next time and offers a plain interstitial now.
void AdsManagerWrapper::ShowRewardedInterStitialHandler() {
  if (!_rewardInter) return;
  if (_rewardInter->AdView) {
    if (RewardPanel) RewardPanel->sceneObject()->SetActive(true);
    return;
  }
  // AdView is null here, so a true AdLoading means a load is under way, and it is left to finish.
  if (!_rewardInter->AdLoading) _rewardInter->LoadAd();
  ShowInterstitial();
}

// Like the handler above but for the unlock panel, and with no interstitial as a substitute:
// without a loaded ad it only starts a load, and Reward is discarded.
void AdsManagerWrapper::ShowRewardedHandler(std::function<void()> Reward) {
  if (!_rewardInter) return;
  if (_rewardInter->AdView) {
    if (UnlockPanel) {
      // Stored before the panel is activated, so the callback is in place by the time the panel
      // can react.
      UnlockPanel->Reward = std::move(Reward);
      UnlockPanel->sceneObject()->SetActive(true);
    }
    return;
  }
  if (!_rewardInter->AdLoading) _rewardInter->LoadAd();
}

void AdsManagerWrapper::ShowAppOpen() {
  if (!InitSucceded) return;
  if (_appOpen) _appOpen->ShowAd();
  // AppOpen::ShowAd does not set this flag itself. It makes the next return to the app skip the
  // app-open ad once.
  AdShown = true;
}

// ---- banners ---------------------------------------------------------------------------------------------

void AdsManagerWrapper::ShowBanner(ads::BannerPlace adPosition, ads::BannerShape _adSize) {
  // The flag records the request, not a banner actually on screen. While it is set, further calls
  // are ignored, even those with another place or shape; HideBanner has to clear it first.
  if (IsBannerShown) return;
  IsBannerShown = true;
  if (_banner) _banner->ShowAd(adPosition, _adSize);
}

void AdsManagerWrapper::HideBanner() {
  if (!InitSucceded) return;
  IsBannerShown = false;
  if (_banner) _banner->HideAd();
}

// Keeps no flag of its own: BannerAd::ShowAd turns a repeated call away while its AdLoading is
// set.
void AdsManagerWrapper::ShowRectBanner(ads::BannerPlace adPosition, ads::BannerShape _adsize) {
  if (!InitSucceded || !_rectBanner) return;
  _rectBanner->ShowAd(adPosition, _adsize);
}

void AdsManagerWrapper::HideRectBanner() {
  if (!InitSucceded || !_rectBanner) return;
  _rectBanner->HideAd();
}

// ---- the rest ----------------------------------------------------------------------------------------------

void AdsManagerWrapper::Log(std::string_view text) {
  // Every line goes out at error level, plain progress such as "Init Success" included. The
  // on-screen label receives the text without the tag.
  std::string line = kLogTag;
  line += text;
  bw::Log::Error(line);
  if (_log) _log->text = std::string(text);
}

void AdsManagerWrapper::LogLine(std::string_view text) {
  if (Instance) {
    Instance->Log(text);
    return;
  }
  std::string line = kLogTag;
  line += text;
  bw::Log::Error(line);
}

void AdsManagerWrapper::HidePanel(SceneObject* Panel) {
  if (Panel) Panel->SetActive(false);
}

void AdsManagerWrapper::HidePanelAt(std::string relativePath) {
  // A null result from the lookup is absorbed by the test in HidePanel.
  HidePanel(sceneObject()->FindChild(relativePath));
}

int AdsManagerWrapper::getCurrentSceneIndex() { return SceneLoader::activeSceneIndex(); }

}  // namespace bw
