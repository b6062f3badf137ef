#pragma once
// The countdown panel before a rewarded interstitial: pauses the game and
// counts 5, 4, 3, 2, 1 in real time, then asks for the ad. "No thanks" shows
// an ordinary interstitial instead.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class Text;

class RewardedInterPanel : public Component {
  BW_COMPONENT(RewardedInterPanel)
 public:
  static constexpr int kCountFrom = 5;

  Text* msg = nullptr;

  void Nothanks();
  void Reward();

  int secondsLeft() const { return i; }

  void OnActivate() override;
  void OnDeactivate() override;

 private:
  Routine Countdown();
  int i = kCountFrom;
  RoutineHandle countdown_;
};

}  // namespace bw
