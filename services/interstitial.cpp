#include "services/interstitial.h"

#include "services/ads_manager_wrapper.h"

namespace bw {

BW_REGISTER_COMPONENT(Interstitial)

void Interstitial::Describe(TypeBuilder<Interstitial>& r) {
  DescribeCommon(r);
  r.op("ShowAd", &Interstitial::ShowAd);
}

void Interstitial::LoadAd() {
  AdLoading = true;
  AdView = nullptr;
  const std::string* unit = CurrentUnit();
  if (!unit) return;
  const ads::AdRequest request;
  AdsManagerWrapper::LogLine("interstitial Loading ID Number" + std::to_string(AdCount));
  const unsigned generation = BeginLoad();
  WeakRef<Interstitial> self(this);
  ads::InterstitialAd::Load(*unit, request,
                            [self, generation](std::shared_ptr<ads::InterstitialAd> ad, const ads::AdError* error) {
                              if (Interstitial* me = self.get()) me->OnLoaded(generation, std::move(ad), error);
                            });
}

void Interstitial::OnLoaded(unsigned generation, std::shared_ptr<ads::InterstitialAd> ad, const ads::AdError* error) {
  if (!IsCurrentLoad(generation)) return;
  if (ad) {
    AdView = std::move(ad);
    return;
  }
  AdsManagerWrapper::LogLine("interstitial failed Loading ID Number" + std::to_string(AdCount) +
                             (error ? error->GetMessage() : std::string()));
  NextUnitOrGiveUp();
}

void Interstitial::ShowAd() {
  if (AdView) {
    if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance) ads->AdShown = true;
    AdLoading = false;
    AdView->Show();
  }
  if (!AdLoading) {
    AdCount = 0;
    LoadAd();
  }
}

}  // namespace bw
