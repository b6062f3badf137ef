/*
 * Loads one app-open ad at a time and shows it on request or when the app resumes. LoadAd asks for
 * the identifier at AdCount, and OnLoaded either stores the ad in AdView or moves down the list.
 * ShowAd swaps the banner for a notice panel, shows the ad shortly after and schedules the next
 * load; the closed event reverses the swap.
 */
#include "services/app_open.h"

#include "platform/core/field_codec.h"
#include "services/ads_manager_wrapper.h"

namespace bw {

BW_REGISTER_COMPONENT(AppOpen)

UtcClock::time_point AppOpen::Time1ForAds{};

void AppOpen::Describe(TypeBuilder<AppOpen>& r) {
  DescribeCommon(r);
  r.op("ShowAd", &AppOpen::ShowAd);
}

void AppOpen::OnFirstFrame() { setTime1ForAds(); }

void AppOpen::setTime1ForAds() { Time1ForAds = UtcClock::Now(); }

// Opening the gate also restarts its window. With the mark at 0 s, a return at 20 s is refused,
// one at 45 s passes and moves the mark to 45, and the next must come after 75. Exactly 30 s is
// still refused.
bool AppOpen::isDealayCompleteForAds() {
  const UtcClock::time_point now = UtcClock::Now();
  if (std::chrono::duration<double>(now - Time1ForAds).count() > kResumeGapSeconds) {
    Time1ForAds = now;
    return true;
  }
  return false;
}

void AppOpen::OnAppPause(bool paused) {
  if (paused) return;
  AdsManagerWrapper* ads = AdsManagerWrapper::Instance;
  // A full-screen ad was shown since the last return: use the flag up and stay quiet this once.
  // The time mark is left as it was.
  if (ads && ads->AdShown) {
    ads->AdShown = false;
    return;
  }
  if (isDealayCompleteForAds()) ShowAd();
}

void AppOpen::LoadAd() {
  AdLoading = true;
  AdView = nullptr;
  const std::string* unit = CurrentUnit();
  if (!unit) return;
  const ads::AdQuery request = AdsManagerWrapper::Request();
  const unsigned generation = BeginLoad();
  WeakRef<AppOpen> self(this);
  ads::LoadedAppOpen::Load(*unit, ads::ScreenOrientation::Landscape, request,
                       [self, generation](std::shared_ptr<ads::LoadedAppOpen> ad, const ads::AdFailure*) {
                         if (AppOpen* me = self.get()) me->OnLoaded(generation, std::move(ad));
                       });
}

void AppOpen::OnLoaded(unsigned generation, std::shared_ptr<ads::LoadedAppOpen> ad) {
  if (!IsCurrentLoad(generation)) return;
  if (!ad) {
    NextUnitOrGiveUp();
    return;
  }
  WeakRef<AppOpen> self(this);
  ad->onClosed = [self] {
    if (AppOpen* me = self.get()) me->ShowBannerOnClose();
  };
  AdView = std::move(ad);
}

void AppOpen::ShowAd() {
  if (AdView) {
    AdLoading = false;
    if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance) {
      ads->HideBanner();
      if (ads->AdsNotifierPanel) ads->AdsNotifierPanel->SetActive(true);
    }
    StartRoutine(ShowDelayedAd());
  }
  // Also reached right after a show, since AdLoading was just cleared above, so every show queues
  // a reload from the first identifier. If a load is still running without an ad, the call does
  // nothing.
  if (!AdLoading) {
    AdCount = 0;
    StartRoutine(LoadAfter(0.5));
  }
}

Routine AppOpen::ShowDelayedAd() {
  // Keep hold of this ad: the reload half a second later replaces AdView.
  std::shared_ptr<ads::LoadedAppOpen> ad = AdView;
  co_await WaitRealSeconds(0.1);
  if (!ad) co_return;
  ad->Show();
  // Not shown (another ad is on screen): no closed event will take the notice down.
  if (!ad->shown())
    if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance; ads && ads->AdsNotifierPanel)
      ads->AdsNotifierPanel->SetActive(false);
}

Routine AppOpen::LoadAfter(double gameSeconds) {
  co_await WaitSeconds(gameSeconds);
  LoadAd();
}

void AppOpen::ShowBannerOnClose() {
  AdsManagerWrapper* ads = AdsManagerWrapper::Instance;
  if (!ads) return;
  if (ads->AdsNotifierPanel) ads->AdsNotifierPanel->SetActive(false);
  // Gets through because ShowAd had HideBanner clear the manager's banner flag.
  ads->ShowBanner(ads::BannerPlace::Top, ads::BannerShape::FullWidth);
}

}  // namespace bw
