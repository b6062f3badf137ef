#include "services/rewarded_inter_panel.h"

#include "platform/core/time.h"
#include "platform/ui/text.h"
#include "services/ads_manager_wrapper.h"

namespace bw {

BW_REGISTER_COMPONENT(RewardedInterPanel)

void RewardedInterPanel::Describe(TypeBuilder<RewardedInterPanel>& r) {
  r.field("msg", &RewardedInterPanel::msg);
  r.op("Nothanks", &RewardedInterPanel::Nothanks);
  r.op("Reward", &RewardedInterPanel::Reward);
}

void RewardedInterPanel::OnEnable() {
  Time::setTimeScale(0.0f);
  countdown_ = StartRoutine(Countdown());
}

void RewardedInterPanel::OnDisable() { Time::setTimeScale(1.0f); }

Routine RewardedInterPanel::Countdown() {
  while (i > 0) {
    if (msg) msg->text = std::to_string(i);
    co_await WaitRealSeconds(1.0);
    --i;
  }
  WeakRef<RewardedInterPanel> self(this);
  if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance)
    ads->ShowRewardedInterStitial([self] {
      if (RewardedInterPanel* me = self.get()) me->Reward();
    });
  i = kCountFrom;
  gameObject()->SetActive(false);
}

void RewardedInterPanel::Nothanks() {
  StopRoutine(countdown_);
  i = kCountFrom;
  if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance) ads->ShowInterstitial();
  gameObject()->SetActive(false);
}

void RewardedInterPanel::Reward() { gameObject()->SetActive(false); }

}  // namespace bw
