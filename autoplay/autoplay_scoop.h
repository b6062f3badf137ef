#pragma once
// The self-playing driver's skill for the excavator-tank (the scoop tasks).
// It drives on its tracks until the work is in the arm's reach, then works
// the four arm levers as a player would. Picking, it swings the house round
// to the work and dips the scoop into the soil at the pile's foot or onto
// the loose stones, lifting it and dipping again until the task ends;
// dropping, it lifts the scoop, swings it over the dumper's loading area and
// tips the bucket there (in keyboard play with the levers' keys and the
// arrow keys). Each lever is pushed until its joint shows the
// angle wanted; the angles come from the arm's own shape, read off the
// machine, so other arms and other work places need no new numbers.
#include <array>
#include <memory>

#include "autoplay/autoplay_lever.h"
#include "autoplay/autoplay_pad.h"
#include "autoplay/autoplay_skill.h"
#include "platform/core/math.h"

namespace bw {

struct Crane;

class AutoplayScoop : public AutoplaySkill {
 public:
  // The arm as its planner sees it: each joint's place in the frame of the
  // one before it (the boom's in the house's), and the scoop's middle in the
  // bucket's frame.
  struct ArmShape {
    Vec3 boomAt{0.0f}, armAt{0.0f}, bucketAt{0.0f}, scoopAt{0.0f};
  };
  // The boom's, the arm's and the bucket's angles about their x axes, degrees.
  using ArmPose = std::array<float, 3>;
  struct ArmLimits {
    ArmPose lo{}, hi{};
  };

  // Where the scoop's middle is in the house's frame with the arm at `pose`.
  static Vec3 ScoopAt(const ArmShape& shape, const ArmPose& pose);
  // The pose within `limits` that brings the scoop's middle nearest `goal`
  // (the house's y and z: up and ahead in the arm's plane) with the scoop's
  // pitch (the three angles' sum) at `pitch`; of poses about as good it
  // takes the one nearest `from`. Returns how far the scoop stays from the
  // goal, metres, a missed pitch counted in as a distance.
  static float Reach(const ArmShape& shape, const ArmLimits& limits, const Vec2& goal, float pitch,
                     const ArmPose& from, ArmPose& out);

  // The pose that tips the scoop to `pitch` from `from` where it stands:
  // the bucket rolls as far as it goes, the arm lifts the rest; the boom stays.
  static ArmPose TipPose(const ArmLimits& limits, float pitch, const ArmPose& from);

  bool Takes(const AutoplayTask& task) const override;
  void Play(const AutoplayTask& task, float dt) override;
  void LetGo() override;

 private:
  struct Joint {
    SceneObject* object = nullptr;
    const Crane* part = nullptr;
    std::unique_ptr<AutoplayLever> lever;
  };
  // What the arm does now: over the work (lifted, or at the dumper with the
  // bucket level) or at it (in the soil, or tipped).
  enum class Step { Over, At };
  struct Goal {
    Vec3 at{0.0f};  // where the scoop's middle goes, world
    float pitch = 0.0f;
    bool tip = false;  // tipped where it stands rather than moved to `at`
  };

  bool FindArm(const AutoplayTask& task);
  bool Aim(const AutoplayTask& task, bool picking);
  Goal GoalFor(bool picking, Step step, float ground) const;
  bool DriveIntoReach(const AutoplayTask& task, const Goal& goal);
  // Pushes the levers toward `goal`; true once every joint is there.
  bool WorkArm(const Goal& goal, float ground, float dt);
  bool WorkJoint(Joint& joint, float want, float now);
  float InPlaneReach(const Goal& goal, const Vec2& goalYZ, float ahead) const;
  ArmShape ShapeNow() const;
  ArmPose PoseNow() const;
  bool Stalled(float error, float dt);

  SceneObject* task_ = nullptr;
  SceneObject* player_ = nullptr;
  SceneObject* scoop_ = nullptr;
  Joint swing_;
  std::array<Joint, 3> chain_;  // boom, arm, bucket
  ArmLimits limits_;
  AutoplayPad tracks_;
  Step step_ = Step::Over;
  Vec3 aim_{0.0f};
  ArmPose tipFrom_{};  // where the arm stood over the loading area
  int loadsLeft_ = -1;       // loads still to pick when the last dip began
  bool inReach_ = false;     // the tracks have brought the work into reach for this task
  float bestError_ = 0.0f;   // the smallest joint error of this step so far, degrees
  float sinceBetter_ = 0.0f;  // game seconds since it last fell
};

}  // namespace bw
