#include "services/rewarded_interstitial.h"

#include "services/ads_manager_wrapper.h"

namespace bw {

BW_REGISTER_COMPONENT(RewardedInterstitial)

void RewardedInterstitial::Describe(TypeBuilder<RewardedInterstitial>& r) { DescribeRewarded(r); }

void RewardedInterstitial::LoadAd() {
  AdLoading = true;
  AdView = nullptr;
  const std::string* unit = CurrentUnit();
  if (!unit) return;
  const ads::AdRequest request;
  const unsigned generation = BeginLoad();
  WeakRef<RewardedInterstitial> self(this);
  ads::RewardedInterstitialAd::Load(
      *unit, request, [self, generation](std::shared_ptr<ads::RewardedInterstitialAd> ad, const ads::AdError*) {
        if (RewardedInterstitial* me = self.get()) me->OnLoaded(generation, std::move(ad));
      });
}

void RewardedInterstitial::OnLoaded(unsigned generation, std::shared_ptr<ads::RewardedInterstitialAd> ad) {
  if (!IsCurrentLoad(generation)) return;
  if (ad) {
    AdView = std::move(ad);
    return;
  }
  NextUnitOrGiveUp();
}

bool RewardedInterstitial::IsAdAvailable() {
  if (AdView) return true;
  if (!AdLoading) LoadAd();
  return false;
}

void RewardedInterstitial::ShowAd(std::function<void()> _Reward) {
  if (AdView) {
    if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance) ads->AdShown = true;
    AdLoading = false;
    RewardHandle = std::move(_Reward);
    AdView->Show(RewardFlagSetter());
  }
  if (!AdLoading) {
    AdCount = 0;
    LoadAd();
  }
}

}  // namespace bw
