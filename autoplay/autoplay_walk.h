#pragma once
// The self-playing driver's skill for workers on foot: walk to the task's
// shown spot. The worker walks the way the pad points as the camera shows
// it, so each frame the way to the spot is taken into the camera's view
// and the pad's arrows (or the arrow keys) that point nearest to it are
// held: one of up and down, one of left and right, for eight directions.
#include "autoplay/autoplay_pad.h"
#include "autoplay/autoplay_skill.h"

namespace bw {

class AutoplayWalk : public AutoplaySkill {
 public:
  bool Takes(const AutoplayTask& task) const override;
  void Play(const AutoplayTask& task, float dt) override;
  void LetGo() override;

  // The arrows to hold for a way `across` (right) and `ahead` in the view:
  // each -1, 0 or 1.
  static void ArrowsFor(float across, float ahead, int& horizontal, int& vertical);

 private:
  AutoplayTask task_;
  AutoplayPad pad_;
};

}  // namespace bw
