#pragma once
// What the two rewarded placements share: the reward action of the last
// shown ad, run on the main loop in the frame after the kit reports the
// reward, and never when the player left the ad early.
#include <functional>

#include "services/full_screen_placement.h"

namespace bw {

class RewardedPlacement : public FullScreenPlacement {
 public:
  bool isRewarded = false;
  std::function<void()> RewardHandle;

  void OnFrame() override;

 protected:
  // The kit's reward callback: only raises the flag.
  std::function<void(const ads::Reward&)> RewardFlagSetter();
  // Shows the loaded ad in `self->*view` (if any) with `reward` as the
  // action for a finished video, then loads the next one.
  template <class Ad, class Self>
  void ShowWithReward(Self* self, std::shared_ptr<Ad> Self::*view, std::function<void()> reward) {
    if (self->*view) {
      MarkShown();
      RewardHandle = std::move(reward);
      (self->*view)->Show(RewardFlagSetter());
    }
    ReloadIfIdle();
  }

  template <class T>
  static void DescribeRewarded(TypeBuilder<T>& r) {
    DescribeCommon(r);
    r.field("isRewarded", static_cast<bool T::*>(&RewardedPlacement::isRewarded));
  }
};

}  // namespace bw
