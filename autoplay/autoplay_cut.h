#pragma once
// The self-playing driver's skill for the cutter crane (the cutter tasks):
// the cutter switch on, drive at the tree the task points at until the
// cutter touches it, then stand on the brake while it is cut and falls, as
// a player on the panel would.
#include "autoplay/autoplay_drive.h"
#include "autoplay/autoplay_skill.h"

namespace bw {

class AutoplayCut : public AutoplaySkill {
 public:
  bool Takes(const AutoplayTask& task) const override;
  void Play(const AutoplayTask& task, float dt) override;
  void LetGo() override;

 private:
  void SwitchCutterOn(float dt);

  AutoplayDrive drive_;
  float sinceTap_ = 1.0f;  // game seconds since the cutter switch was last tapped
};

}  // namespace bw
