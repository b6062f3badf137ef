/*
 * Gives scene content one operation per ad action and mirrors the state of the six placements on
 * text labels. Most operations go straight to a placement of the live manager, past the manager's
 * InitSucceded test and its flags; only Initialize and the two panel operations use the manager's
 * own methods. OnFrame polls the placements and rewrites a label when its state changes, and
 * paid-out rewards are reported in rewardLog.
 */
#include "services/mediation_sample.h"

#include "platform/core/field_codec.h"
#include "platform/ui/text.h"
#include "services/ads_manager_wrapper.h"
#include "services/app_open.h"
#include "services/banner_ad.h"
#include "services/interstitial.h"
#include "services/rewarded.h"
#include "services/rewarded_interstitial.h"

namespace bw {

BW_REGISTER_COMPONENT(MediationSample)

void MediationSample::Describe(TypeBuilder<MediationSample>& r) {
  r.field("interstitialStatus", &MediationSample::interstitialStatus);
  r.field("rewardedStatus", &MediationSample::rewardedStatus);
  r.field("rewardedInterstitialStatus", &MediationSample::rewardedInterstitialStatus);
  r.field("appOpenStatus", &MediationSample::appOpenStatus);
  r.field("bannerStatus", &MediationSample::bannerStatus);
  r.field("rectBannerStatus", &MediationSample::rectBannerStatus);
  r.field("rewardLog", &MediationSample::rewardLog);
  r.op("Initialize", &MediationSample::Initialize);
  r.op("LoadInterstitial", &MediationSample::LoadInterstitial);
  r.op("ShowInterstitial", &MediationSample::ShowInterstitial);
  r.op("LoadRewarded", &MediationSample::LoadRewarded);
  r.op("ShowRewarded", &MediationSample::ShowRewarded);
  r.op("LoadRewardedInterstitial", &MediationSample::LoadRewardedInterstitial);
  r.op("ShowRewardedInterstitial", &MediationSample::ShowRewardedInterstitial);
  r.op("LoadAppOpen", &MediationSample::LoadAppOpen);
  r.op("ShowAppOpen", &MediationSample::ShowAppOpen);
  r.op("ShowBanner", &MediationSample::ShowBanner);
  r.op("HideBanner", &MediationSample::HideBanner);
  r.op("ShowRectBanner", &MediationSample::ShowRectBanner);
  r.op("HideRectBanner", &MediationSample::HideRectBanner);
  r.op("OpenRewardPanel", &MediationSample::OpenRewardPanel);
  r.op("OpenUnlockPanel", &MediationSample::OpenUnlockPanel);
}

namespace {
// Looked up anew for each use, because the manager may be absent; callers test for null.
AdsManagerWrapper* Ads() { return AdsManagerWrapper::Instance; }

enum State { kNone, kIdle, kLoading, kLoaded, kShowing };

// The ad is tested before AdLoading because AdLoading stays true while a loaded ad waits; the
// other order would report "Loading..." for an ad that is ready.
int StateOf(const FullScreenPlacement* p, bool hasAd) {
  if (!p) return kNone;
  if (hasAd) return kLoaded;
  return p->AdLoading ? kLoading : kIdle;
}
int StateOf(const BannerAd* b) {
  if (!b) return kNone;
  // Tested first for the same reason: a banner on screen keeps AdLoading true.
  if (b->AdView && b->AdView->showing()) return kShowing;
  return b->AdLoading ? kLoading : kIdle;
}
const char* StateText(int state) {
  switch (state) {
    case kIdle: return "Idle";
    case kLoading: return "Loading...";
    case kLoaded: return "Ready to show";
    case kShowing: return "On screen";
    // Covers kNone, which stands for a missing manager as well as a missing placement.
    default: return "No placement";
  }
}
}  // namespace

void MediationSample::Initialize() {
  // Passing true counts as consent whatever answer is stored.
  if (AdsManagerWrapper* ads = Ads()) ads->initialize(true);
}

void MediationSample::LoadInterstitial() {
  if (Ads() && Ads()->_inter) Ads()->_inter->LoadAd();
}
void MediationSample::ShowInterstitial() {
  if (Ads() && Ads()->_inter) Ads()->_inter->ShowAd();
}
void MediationSample::LoadRewarded() {
  if (Ads() && Ads()->_rewarded) Ads()->_rewarded->LoadAd();
}
void MediationSample::ShowRewarded() {
  // The payout comes later, when this component may already be destroyed; the weak reference then
  // lets the callback do nothing.
  WeakRef<MediationSample> self(this);
  if (Ads() && Ads()->_rewarded)
    Ads()->_rewarded->ShowAd([self] {
      if (MediationSample* me = self.get()) me->Rewarded("Rewarded video paid out");
    });
}
void MediationSample::LoadRewardedInterstitial() {
  if (Ads() && Ads()->_rewardInter) Ads()->_rewardInter->LoadAd();
}
void MediationSample::ShowRewardedInterstitial() {
  WeakRef<MediationSample> self(this);
  if (Ads() && Ads()->_rewardInter)
    Ads()->_rewardInter->ShowAd([self] {
      if (MediationSample* me = self.get()) me->Rewarded("Rewarded interstitial paid out");
    });
}
void MediationSample::LoadAppOpen() {
  // LoadAd clears AdView first, so an app-open ad that is already waiting is given up for a new
  // one.
  if (Ads() && Ads()->_appOpen) Ads()->_appOpen->LoadAd();
}
void MediationSample::ShowAppOpen() {
  // Unlike the manager's ShowAppOpen, this path does not set AdShown.
  if (Ads() && Ads()->_appOpen) Ads()->_appOpen->ShowAd();
}
void MediationSample::ShowBanner() {
  // Leaves the manager's IsBannerShown untouched, so isBannerShown() does not reflect a banner
  // shown or hidden from here. The placement itself ignores the call while it is loading or
  // showing.
  if (Ads() && Ads()->_banner) Ads()->_banner->ShowAd(ads::BannerPlace::Top, ads::BannerShape::FullWidth);
}
void MediationSample::HideBanner() {
  if (Ads() && Ads()->_banner) Ads()->_banner->HideAd();
}
void MediationSample::ShowRectBanner() {
  if (Ads() && Ads()->_rectBanner)
    Ads()->_rectBanner->ShowAd(ads::BannerPlace::BottomLeft, ads::BannerShape::Rectangle);
}
void MediationSample::HideRectBanner() {
  if (Ads() && Ads()->_rectBanner) Ads()->_rectBanner->HideAd();
}

void MediationSample::OpenRewardPanel() {
  // Opens the reward panel if an ad is ready; otherwise a plain interstitial may appear instead.
  if (Ads()) Ads()->ShowRewardedInterStitialHandler();
}
void MediationSample::OpenUnlockPanel() {
  WeakRef<MediationSample> self(this);
  if (Ads())
    Ads()->ShowRewardedHandler([self] {
      if (MediationSample* me = self.get()) me->Rewarded("Unlock video paid out");
    });
}

void MediationSample::Rewarded(const char* what) {
  if (rewardLog) rewardLog->text = what;
}

void MediationSample::OnFrame() {
  AdsManagerWrapper* ads = Ads();
  // The && keeps AdView from being read through a null placement; StateOf then sees the null
  // pointer and returns kNone.
  const int states[6] = {
      ads ? StateOf(ads->_inter, ads->_inter && ads->_inter->AdView) : kNone,
      ads ? StateOf(ads->_rewarded, ads->_rewarded && ads->_rewarded->AdView) : kNone,
      ads ? StateOf(ads->_rewardInter, ads->_rewardInter && ads->_rewardInter->AdView) : kNone,
      ads ? StateOf(ads->_appOpen, ads->_appOpen && ads->_appOpen->AdView) : kNone,
      ads ? StateOf(ads->_banner) : kNone,
      ads ? StateOf(ads->_rectBanner) : kNone,
  };
  // Must keep the order of states above, since one index serves states, texts and shown_.
  Text* texts[6] = {interstitialStatus, rewardedStatus, rewardedInterstitialStatus,
                    appOpenStatus,      bannerStatus,   rectBannerStatus};
  for (int i = 0; i < 6; ++i) {
    if (states[i] == shown_[i]) continue;
    // Remembered even when the label is missing, so each change is handled once and unchanged
    // labels are not rewritten every frame.
    shown_[i] = states[i];
    if (texts[i]) texts[i]->text = StateText(states[i]);
  }
}

}  // namespace bw
