/*
 * Turns the activation of a screen object into calls on the ad manager, one per switched-on flag,
 * from a routine that first waits out the delay. Deactivation undoes only the rectangle case: it
 * hides that banner and asks for the top one again.
 */
#include "services/ad_shower.h"

#include "platform/core/field_codec.h"
#include "services/ads_manager_wrapper.h"

namespace bw {

BW_REGISTER_COMPONENT(AdShower)

void AdShower::Describe(TypeBuilder<AdShower>& r) {
  r.field("ShowBanner", &AdShower::ShowBanner);
  r.field("ShowRectBanner", &AdShower::ShowRectBanner);
  r.field("ShowIntestitial", &AdShower::ShowIntestitial);
}

void AdShower::OnActivate() { StartRoutine(RequestAds()); }

Routine AdShower::RequestAds() {
  co_await WaitRealSeconds(kOpenDelay);
  AdsManagerWrapper* ads = AdsManagerWrapper::Instance;
  if (!ads) co_return;
  if (ShowBanner) ads->ShowBanner(ads::BannerPlace::Top, ads::BannerShape::FullWidth);
  if (ShowRectBanner) {
    ads->ShowRectBanner(ads::BannerPlace::BottomLeft, ads::BannerShape::Rectangle);
    // With both banner flags set, the top banner requested just above is withdrawn here.
    ads->HideBanner();
  }
  if (ShowIntestitial) ads->ShowInterstitial();
}

void AdShower::OnDeactivate() {
  AdsManagerWrapper* ads = AdsManagerWrapper::Instance;
  if (!ads || !ShowRectBanner) return;
  ads->HideRectBanner();
  ads->ShowBanner(ads::BannerPlace::Top, ads::BannerShape::FullWidth);
}

}  // namespace bw
