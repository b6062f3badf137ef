/*
 * Counts down in real time, then requests the rewarded video with the stored Reward action.
 * Closing early skips the video.
 */
#include "services/unlock_character_panel.h"

#include "platform/core/field_codec.h"
#include "platform/ui/text.h"
#include "services/ads_manager_wrapper.h"

namespace bw {

BW_REGISTER_COMPONENT(UnlockCharacterPanel)

void UnlockCharacterPanel::Describe(TypeBuilder<UnlockCharacterPanel>& r) {
  r.field("msg", &UnlockCharacterPanel::msg);
  r.op("Nothanks", &UnlockCharacterPanel::Nothanks);
}

void UnlockCharacterPanel::OnActivate() { countdown_ = StartRoutine(Countdown()); }

Routine UnlockCharacterPanel::Countdown() {
  while (i > 0) {
    if (msg) msg->text = "Ads Starting in " + std::to_string(i) + " sec";
    co_await WaitRealSeconds(1.0);
    --i;
  }
  if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance) ads->ShowRewardedVideo(Reward);
  // Back to 5 for the next activation, which starts a new countdown from this value.
  i = kCountFrom;
  sceneObject()->SetActive(false);
}

void UnlockCharacterPanel::Nothanks() {
  // Without this the countdown could still run on and request the video.
  StopRoutine(countdown_);
  i = kCountFrom;
  sceneObject()->SetActive(false);
}

}  // namespace bw
