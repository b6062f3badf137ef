#pragma once
// The self-playing driver's skill for the lifters that carry their load on
// the machine (the fork lifter and the stand lifter): drive until the forks'
// or the platform's trigger stands at the load (or, carrying it, over the
// drop area), stand on the brake, and push the lifting lever up to pick or
// down to set the load down until the task ends.
#include <memory>

#include "autoplay/autoplay_drive.h"
#include "autoplay/autoplay_lever.h"
#include "autoplay/autoplay_skill.h"

namespace bw {

class AutoplayLift : public AutoplaySkill {
 public:
  bool Takes(const AutoplayTask& task) const override;
  void Play(const AutoplayTask& task, float dt) override;
  void LetGo() override;

 private:
  AutoplayDrive drive_;
  std::unique_ptr<AutoplayLever> lever_;
  SceneObject* task_ = nullptr;
  bool arrived_ = false;
};

}  // namespace bw
