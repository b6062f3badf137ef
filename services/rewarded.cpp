#include "services/rewarded.h"

#include "services/ads_manager_wrapper.h"

namespace bw {

BW_REGISTER_COMPONENT(Rewarded)

void Rewarded::Describe(TypeBuilder<Rewarded>& r) { DescribeRewarded(r); }

void Rewarded::LoadAd() {
  AdLoading = true;
  AdView = nullptr;
  const std::string* unit = CurrentUnit();
  if (!unit) return;
  const ads::AdRequest request;
  // Same wording as the interstitial's, as the logs have always read.
  AdsManagerWrapper::LogLine("interstitial Loading ID Number" + std::to_string(AdCount));
  const unsigned generation = BeginLoad();
  WeakRef<Rewarded> self(this);
  ads::RewardedAd::Load(*unit, request,
                        [self, generation](std::shared_ptr<ads::RewardedAd> ad, const ads::AdError* error) {
                          if (Rewarded* me = self.get()) me->OnLoaded(generation, std::move(ad), error);
                        });
}

void Rewarded::OnLoaded(unsigned generation, std::shared_ptr<ads::RewardedAd> ad, const ads::AdError* error) {
  if (!IsCurrentLoad(generation)) return;
  if (ad) {
    AdView = std::move(ad);
    return;
  }
  AdsManagerWrapper::LogLine("interstitial failed Loading ID Number" + std::to_string(AdCount) +
                             (error ? error->GetMessage() : std::string()));
  NextUnitOrGiveUp();
}

void Rewarded::ShowAd(std::function<void()> _Reward) {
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
