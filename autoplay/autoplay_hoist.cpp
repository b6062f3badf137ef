#include "autoplay/autoplay_hoist.h"

#include <algorithm>
#include <cmath>

#include "machines/arm_steps.h"
#include "machines/crane_operator.h"
#include "machines/lifter_controller.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "vehicles/driving_task_controller.h"

namespace bw {

BW_REGISTER_AUTOPLAY_SKILL("hoist", AutoplayHoist);

namespace {

constexpr int kFirstFinger = 3;  // fingers 3.. on the arm levers, one each
// How it steers the hook: full swing this far off the target's bearing,
// full telescope or boom this far short of its distance, full rope this far
// above the wanted height; nothing closer than the dead bands.
constexpr float kFullSwingAt = 8.0f;     // degrees
constexpr float kSwingDeadBand = 0.15f;  // degrees
constexpr float kFullReachAt = 1.0f;     // metres
constexpr float kReachDeadBand = 0.1f;   // metres
constexpr float kFullRopeAt = 1.0f;      // metres
// While it travels the hook (and what hangs from it) keeps this clear above the target.
constexpr float kClearance = 2.0f;  // metres
// Over the target: the hook this near it on the ground; it starts again from
// travelling once the hook is twice as far off.
constexpr float kOverTarget = 0.5f;  // metres
// Settled: the hook moves slower than this for a while; a pontoon that never
// stops rocking is waited for this long at most.
constexpr float kStillSpeed = 0.5f;     // m/s on the ground
constexpr float kStillFor = 0.3f;       // game seconds
constexpr float kWaitAtMost = 4.0f;     // game seconds
// Lowering: the rope pays out at full speed this far above the target and
// slows to the gentlest rate as the hook comes down onto it; once the hook is
// this far below it without a touch, it has missed and goes up again.
constexpr float kSlowFrom = 3.0f;     // metres above the target
constexpr float kGentlest = 0.3f;     // of full rope speed
constexpr float kMissedBelow = 2.0f;  // metres

LifterController* LifterOf(const AutoplayTask& task) {
  return task.player ? task.player->FindInChildren<LifterController>(true) : nullptr;
}

bool Moves(const Crane& part, const SceneObject* o) {
  for (const SceneObject* arm : part.armObjects)
    if (arm && (arm == o || o->IsChildOf(arm))) return true;
  return false;
}

// The middle of an object's own collider (the hook's trigger, the load's
// eye, the drop area's box), else its position.
Vec3 MiddleOf(const SceneObject* o) {
  const auto* c = o->FindComponent<Collider>();
  return c ? c->bounds().center() : o->position();
}

// How far below the hook the carried load hangs: the drop alias shown on
// the lifter, by its lowest point; 0 with nothing on the hook.
float HangingBelow(const LifterController& lifter, const Vec3& hook) {
  for (const SceneObject* shown : lifter.childDropObjects)
    if (shown && shown->activeInTree()) return std::max(0.0f, hook.y - shown->position().y);
  return 0.0f;
}

float SignedDegrees(const Vec3& from, const Vec3& to) {
  return glm::degrees(PortableAtan2(glm::cross(from, to).y, glm::dot(from, to)));
}

float Ramp(float error, float fullAt, float deadBand) {
  if (std::fabs(error) < deadBand) return 0.0f;
  return std::clamp(error / fullAt, -1.0f, 1.0f);
}

float SignedEuler(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

// How far a control moves in this frame at full deflection.
float StepNow(const Crane& c) { return std::fabs(c.movementSpeed) * ArmStepsThisFrame(); }

// Whether the telescope can run further out (`out`) or in, section by section.
bool TelescopeCanGo(const Crane& t, bool out) {
  const int n = static_cast<int>(t.armObjects.size());
  if (n == 0) return false;
  const int i = std::clamp(t.currentArmIndex, 0, n - 1);
  const auto at = static_cast<size_t>(i);
  const int axis = static_cast<int>(t.directionAxis);
  const float pos = t.armObjects[at]->localPosition()[axis];
  const float step = StepNow(t);
  if (out) return i < n - 1 || pos + step <= t.maxValue[at];
  return i > 0 || pos - step >= t.minValue[at];
}

// Whether the boom can tilt further up (`up`) or down: a boom along its
// local z rises as its x angle falls.
bool BoomCanGo(const Crane& b, bool up) {
  if (b.armObjects.empty() || b.minValue.empty() || b.maxValue.empty()) return false;
  const float angle = SignedEuler(b.armObjects[0]->localEuler()[static_cast<int>(b.directionAxis)]);
  const float step = StepNow(b);
  return up ? angle - step >= b.minValue[0] : angle + step <= b.maxValue[0];
}

// Whether the rope can be taken in further.
bool RopeCanShorten(const Crane& r) {
  if (r.armObjects.empty() || r.minValue.empty()) return false;
  const float length = r.armObjects[0]->localScale()[static_cast<int>(r.directionAxis)];
  return length - StepNow(r) >= r.minValue[0];
}

// The deflection that moves a control by `sense` (+1: the way its step is
// positive).
float ByStep(const Crane& c, float sense) { return c.movementSpeed < 0.0f ? -sense : sense; }

}  // namespace

bool AutoplayHoist::Arms::complete() const {
  return std::all_of(joint.begin(), joint.end(), [](const Crane* c) { return c != nullptr; });
}

AutoplayHoist::Arms AutoplayHoist::ArmsOf(const CraneOperator& crane, const SceneObject* hook) {
  Arms arms;
  for (const Crane& part : crane.craneParts) {
    if (!Moves(part, hook) || part.armObjects.empty()) continue;
    int joint = -1;
    if (part.m_MovementType == MovementType::Rotate && part.directionAxis == CoordinateAxis::y) joint = kSwing;
    if (part.m_MovementType == MovementType::Rotate && part.directionAxis == CoordinateAxis::x) joint = kBoom;
    if (part.m_MovementType == MovementType::Translate && part.directionAxis == CoordinateAxis::z) joint = kTelescope;
    if (part.m_MovementType == MovementType::Scale && part.directionAxis == CoordinateAxis::y) joint = kRope;
    if (joint >= 0 && !arms.joint[static_cast<size_t>(joint)]) arms.joint[static_cast<size_t>(joint)] = &part;
  }
  return arms;
}

AutoplayHoist::Command AutoplayHoist::Steer(const Vec3& pivot, const Vec3& hook, const Vec3& target,
                                            float hookHeight) {
  const Vec3 hookArm = OnGround(hook - pivot);
  const Vec3 targetArm = OnGround(target - pivot);
  Command c;
  if (glm::length(hookArm) > 0.01f && glm::length(targetArm) > 0.01f)
    c.swing = Ramp(SignedDegrees(hookArm, targetArm), kFullSwingAt, kSwingDeadBand);
  c.reach = Ramp(glm::length(targetArm) - glm::length(hookArm), kFullReachAt, kReachDeadBand);
  c.rope = std::clamp((hook.y - hookHeight) / kFullRopeAt, -1.0f, 1.0f);
  return c;
}

// A lifter task of a crane that stands where it is and reaches with its arms.
bool AutoplayHoist::Takes(const AutoplayTask& task) const {
  if (task.kind != "LifterTask" || !task.player) return false;
  const auto* driving = task.task ? task.task->FindComponent<DrivingTaskController>() : nullptr;
  if (driving && driving->shouldMove) return false;
  const LifterController* lifter = LifterOf(task);
  const auto* crane = task.player->FindComponent<CraneOperator>();
  return lifter && crane && ArmsOf(*crane, lifter->sceneObject()).complete() && ShownPointer(task.task);
}

void AutoplayHoist::Play(const AutoplayTask& task, float dt) {
  const LifterController* lifter = LifterOf(task);
  const auto* crane = task.player ? task.player->FindComponent<CraneOperator>() : nullptr;
  const SceneObject* target = ShownPointer(task.task);
  if (!lifter || !crane || !target) return LetGo();
  if (task.task != task_) {
    LetGo();
    task_ = task.task;
    arms_ = ArmsOf(*crane, lifter->sceneObject());
  }
  if (!arms_.complete()) return LetGo();

  const Vec3 hook = MiddleOf(lifter->sceneObject());
  const Vec3 goal = MiddleOf(target);
  const Vec3 pivot = arms_.joint[kSwing]->armObjects[0]->position();
  const float off = glm::length(OnGround(goal - hook));
  const float hookSpeed = seenHook_ && dt > 0.0f ? glm::length(OnGround(hook - lastHook_)) / dt : 0.0f;
  lastHook_ = hook;
  seenHook_ = true;

  if (off > 2.0f * kOverTarget) phase_ = Phase::Travel;
  if (phase_ == Phase::Travel && off < kOverTarget) {
    phase_ = Phase::Settle;
    still_ = waited_ = 0.0f;
  }
  if (phase_ == Phase::Settle) {
    waited_ += dt;
    still_ = hookSpeed < kStillSpeed ? still_ + dt : 0.0f;
    if (still_ >= kStillFor || waited_ >= kWaitAtMost) phase_ = Phase::Lower;
  }
  if (phase_ == Phase::Lower && hook.y < goal.y - kMissedBelow) phase_ = Phase::Travel;

  const float travelHeight = goal.y + kClearance + HangingBelow(*lifter, hook);
  Command c = Steer(pivot, hook, goal, travelHeight);
  if (phase_ == Phase::Lower) c.rope = std::clamp((hook.y - goal.y) / kSlowFrom, kGentlest, 1.0f);
  // The hook comes round no lower than it travels: the rope is never paid
  // out on the way, only taken in.
  if (phase_ != Phase::Lower) c.rope = std::min(c.rope, 0.0f);

  // The rope alone cannot lift the hook higher than the boom's tip: the boom
  // tilts up for the height, and the telescope gives the reach while it can,
  // the boom's tilt the rest.
  const bool tooLow = hook.y < travelHeight - kFullRopeAt && !RopeCanShorten(*arms_.joint[kRope]);
  float telescope = 0.0f, boomUp = 0.0f;
  if (tooLow && BoomCanGo(*arms_.joint[kBoom], true))
    boomUp = std::clamp((travelHeight - hook.y) / kFullRopeAt, 0.0f, 1.0f);
  if (c.reach > 0.0f) {
    if (TelescopeCanGo(*arms_.joint[kTelescope], true)) telescope = c.reach;
    else if (!tooLow && BoomCanGo(*arms_.joint[kBoom], false)) boomUp = -c.reach;
  } else if (c.reach < 0.0f) {
    if (boomUp == 0.0f && BoomCanGo(*arms_.joint[kBoom], true)) boomUp = -c.reach;
    else if (TelescopeCanGo(*arms_.joint[kTelescope], false)) telescope = c.reach;
  }
  // It swings round only with the hook up at its travelling height, clear
  // of the banks.
  if (phase_ == Phase::Travel && hook.y < travelHeight - kFullRopeAt) c.swing = 0.0f;
  Work(kSwing, ByStep(*arms_.joint[kSwing], c.swing), task.keyboard);
  Work(kBoom, ByStep(*arms_.joint[kBoom], -boomUp), task.keyboard);  // up: its angle falls
  Work(kTelescope, ByStep(*arms_.joint[kTelescope], telescope), task.keyboard);
  Work(kRope, ByStep(*arms_.joint[kRope], c.rope), task.keyboard);
}

void AutoplayHoist::Work(int joint, float value, bool keyboard) {
  const auto at = static_cast<size_t>(joint);
  if (!levers_[at])
    levers_[at] =
        std::make_unique<AutoplayLever>(arms_.joint[at]->virtualInputName.c_str(), kFirstFinger + joint, keyboard);
  levers_[at]->Push(value);  // held in the middle while the control rests
}

void AutoplayHoist::LetGo() {
  for (auto& lever : levers_) {
    if (lever) lever->LetGo();
    lever.reset();
  }
  task_ = nullptr;
  arms_ = Arms{};
  phase_ = Phase::Travel;
  seenHook_ = false;
  still_ = waited_ = 0.0f;
}

}  // namespace bw
