/*
 * Runs one banner slot through load, display and removal. ShowAd stores the shape and place and
 * starts LoadAd at the first identifier; the slot's callbacks then lead to AdLoaded, or to
 * AdFailedtoLoad, which tries the next one. DestroyView is the single way a slot is taken down.
 */
#include "services/banner_ad.h"

#include "platform/core/field_codec.h"
#include "services/ads_manager_wrapper.h"

namespace bw {

BW_REGISTER_COMPONENT(BannerAd)

void BannerAd::Describe(TypeBuilder<BannerAd>& r) {
  r.field("AdUnitID", &BannerAd::AdUnitID);
  r.field("AdCount", &BannerAd::AdCount);
  r.field("AdLoading", &BannerAd::AdLoading);
  r.field("BannerSize", &BannerAd::BannerSize);
  r.field("BannerPos", &BannerAd::BannerPos);
  r.field("AdHideCalled", &BannerAd::AdHideCalled);
  r.op("HideAd", &BannerAd::HideAd);
  r.op("LoadAd", &BannerAd::LoadAd);
}

void BannerAd::ShowAd(ads::BannerPlace adPosition, ads::BannerShape _adSize) {
  if (AdLoading) return;  // loading or showing already
  BannerSize = _adSize;
  BannerPos = adPosition;
  AdHideCalled = false;
  AdCount = 0;
  LoadAd();
}

void BannerAd::HideAd() {
  // Stays set until the next ShowAd. A LoadAd called directly in the meantime ends in AdLoaded,
  // which removes the banner again.
  AdHideCalled = true;
  AdLoading = false;
  DestroyView();
}

void BannerAd::LoadAd() {
  AdLoading = true;
  DestroyView();
  // An empty list ends here at once, as 0 >= 0, and the placement is idle again.
  if (AdCount < 0 || AdCount >= static_cast<int>(AdUnitID.size())) {
    AdsManagerWrapper::LogLine(sceneObject()->name() + ": no banner unit identifier " + std::to_string(AdCount));
    AdLoading = false;
    AdCount = 0;
    return;
  }
  AdView = std::make_unique<ads::BannerSlot>(AdUnitID[static_cast<size_t>(AdCount)], BannerSize, BannerPos);
  WeakRef<BannerAd> self(this);
  // Both callbacks are attached before the load starts, so no result can be missed.
  AdView->onLoaded = [self] {
    if (BannerAd* me = self.get()) me->AdLoaded();
  };
  AdView->onLoadFailed = [self](const ads::AdFailure& error) {
    if (BannerAd* me = self.get()) me->AdFailedtoLoad(error);
  };
  AdView->LoadAd(AdsManagerWrapper::Request());
}

void BannerAd::AdLoaded() {
  if (!AdHideCalled) return;  // stays on screen, AdLoading stays true
  AdLoading = false;
  DestroyView();
}

void BannerAd::AdFailedtoLoad(const ads::AdFailure&) {
  // With three identifiers AdCount goes 0, 1, 2; a failure at 2 gives up and resets it to 0.
  if (AdCount < static_cast<int>(AdUnitID.size()) - 1) {
    ++AdCount;
    LoadAd();
    return;
  }
  if (AdView) AdView->onLoadFailed = nullptr;
  AdLoading = false;
  AdCount = 0;
}

void BannerAd::OnDestroyed() { DestroyView(); }

void BannerAd::DestroyView() {
  if (!AdView) return;
  // Detached before Destroy so that a slot being taken down can no longer call into this
  // component.
  AdView->onLoaded = nullptr;
  AdView->onLoadFailed = nullptr;
  AdView->Destroy();
  AdView.reset();
}

}  // namespace bw
