#pragma once
// The self-playing driver's skill for workers on foot: walk to the task's
// shown spot. The worker walks the way the pad points as the camera shows
// it, so each frame the way to the spot is taken into the camera's view
// and the pad's arrows (or the arrow keys) that point nearest to it are
// held: one of up and down, one of left and right, for eight directions.
#include "platform/core/math.h"
#include "vehicles/autoplay_skill.h"

namespace bw {

class UiBehaviour;

class AutoplayWalk : public AutoplaySkill {
 public:
  bool Takes(const AutoplayTask& task) const override;
  void Play(const AutoplayTask& task, float dt) override;
  void LetGo() override;

  // The arrows to hold for a way `across` (right) and `ahead` in the view:
  // each -1, 0 or 1.
  static void ArrowsFor(float across, float ahead, int& horizontal, int& vertical);

 private:
  struct Arrow {
    int held = 0;  // -1, 0, 1: which of the pair is held
    Vec2 at{0.0f};
  };
  void FindPad();
  void HoldArrow(Arrow& arrow, int finger, UiBehaviour* negative, UiBehaviour* positive, const char* negativeKey,
                 const char* positiveKey, int want);

  AutoplayTask task_;
  UiBehaviour* up_ = nullptr;
  UiBehaviour* down_ = nullptr;
  UiBehaviour* left_ = nullptr;
  UiBehaviour* right_ = nullptr;
  Arrow horizontal_, vertical_;
};

}  // namespace bw
