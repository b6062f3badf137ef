#pragma once
// The self-playing driver's skill for the lifting crane (its lifter tasks):
// the crane stands where it is (afloat, rocking with its pontoon) and works
// its arm levers only. It swings the boom round until the hook is in line
// with the task's pointed target, runs the telescope out (or tilts the boom)
// until the hook is at the target's distance, keeps the hook, and any load
// hanging from it, clear above the target while it travels, then waits for
// the swinging hook to settle and pays out the rope, slowing as the hook
// nears the target, until the task ends. In keyboard play it holds the arm
// keys instead of the levers.
#include <array>
#include <memory>

#include "autoplay/autoplay_lever.h"
#include "autoplay/autoplay_skill.h"
#include "platform/core/math.h"

namespace bw {

class CraneOperator;
class LifterController;
struct Crane;

class AutoplayHoist : public AutoplaySkill {
 public:
  bool Takes(const AutoplayTask& task) const override;
  void Play(const AutoplayTask& task, float dt) override;
  void LetGo() override;

  // The four arm controls that move the hook: turning the upper body,
  // tilting the boom, running the telescope out, paying out the rope.
  enum Joint { kSwing, kBoom, kTelescope, kRope, kJoints };
  struct Arms {
    std::array<const Crane*, kJoints> joint{};
    bool complete() const;
  };
  // The crane's controls that carry `hook` (the lifter's object), found by
  // their motion and by moving one of the hook's parents.
  static Arms ArmsOf(const CraneOperator& crane, const SceneObject* hook);

  // The deflections that bring the hook toward `target` for one frame, by
  // the hook's place seen from the swing's axis `pivot` (positive: swing to
  // the left seen from above, boom up, telescope out, rope out), before the
  // signs of the machine's controls are applied. `hookHeight` is where the
  // hook should be, `lowering` whether it is coming down onto the target.
  struct Command {
    float swing = 0.0f, reach = 0.0f, rope = 0.0f;
  };
  static Command Steer(const Vec3& pivot, const Vec3& hook, const Vec3& target, float hookHeight);

 private:
  enum class Phase { Travel, Settle, Lower };
  void Work(int joint, float value, bool keyboard);

  Arms arms_;
  std::array<std::unique_ptr<AutoplayLever>, kJoints> levers_;
  SceneObject* task_ = nullptr;
  Phase phase_ = Phase::Travel;
  Vec3 lastHook_{0.0f};
  bool seenHook_ = false;
  float still_ = 0.0f;    // game seconds the hook has hung still over the target
  float waited_ = 0.0f;   // game seconds spent waiting for it
};

}  // namespace bw
