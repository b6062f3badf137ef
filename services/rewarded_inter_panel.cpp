/*
 * Freezes game time while a countdown runs, then requests the rewarded interstitial and closes the
 * panel. Declining stops the countdown and requests an ordinary interstitial.
 */
#include "services/rewarded_inter_panel.h"

#include "platform/core/field_codec.h"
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

void RewardedInterPanel::OnActivate() {
  Clocks::setTimeScale(0.0f);
  countdown_ = StartRoutine(Countdown());
}

// Countdown, Nothanks and Reward all end by deactivating the object, so game time resumes here.
void RewardedInterPanel::OnDeactivate() { Clocks::setTimeScale(1.0f); }

Routine RewardedInterPanel::Countdown() {
  while (i > 0) {
    if (msg) msg->text = std::to_string(i);
    // Real seconds, because the time scale is 0 while the panel is open.
    co_await WaitRealSeconds(1.0);
    --i;
  }
  WeakRef<RewardedInterPanel> self(this);
  if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance)
    ads->ShowRewardedInterStitial([self] {
      if (RewardedInterPanel* me = self.get()) me->Reward();
    });
  // Rearms the counter, or the next activation would skip the loop and ask for the ad at once.
  i = kCountFrom;
  sceneObject()->SetActive(false);
}

void RewardedInterPanel::Nothanks() {
  StopRoutine(countdown_);
  i = kCountFrom;
  if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance) ads->ShowInterstitial();
  sceneObject()->SetActive(false);
}

void RewardedInterPanel::Reward() { sceneObject()->SetActive(false); }

}  // namespace bw
