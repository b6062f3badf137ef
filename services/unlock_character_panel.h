#pragma once
// The countdown panel before a rewarded video: "Ads Starting in 5 sec" down
// to 1, in real time, then the video with the reward action handed to it.
#include <functional>

#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class Text;

class UnlockCharacterPanel : public Component {
  BW_COMPONENT(UnlockCharacterPanel)
 public:
  static constexpr int kCountFrom = 5;

  Text* msg = nullptr;
  // Handed on to the rewarded video; set by the ad manager's ShowRewardedHandler.
  std::function<void()> Reward;

  void Nothanks();

  int secondsLeft() const { return i; }

  void OnActivate() override;

 private:
  Routine Countdown();
  int i = kCountFrom;
  RoutineHandle countdown_;
};

}  // namespace bw
