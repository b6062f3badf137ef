/*
 * Turns each arm slider into at most one bounded step per frame. OnFrame reads the input axis of
 * every Crane record, Operate picks the arm and limits at the record's current index, and Rotate,
 * Translate or Scale applies the step. All three ask PassesCollisionGate first. The direction
 * memory and the section index live in the record and are passed down by reference, which is how
 * they carry over to the next frame.
 */
#include "machines/crane_operator.h"

#include <algorithm>

#include "machines/arm_steps.h"
#include "platform/core/field_codec.h"
#include "platform/input/input.h"
#include "sound/game_play_sound_manager.h"
#include "sound/sound_manager.h"
#include "vehicles/gameplay_hub.h"

namespace bw {

BW_REGISTER_COMPONENT(CraneOperator)

namespace {

// Values of previousDirection; its default of 1 makes a first positive input count as a reversal.
constexpr int kNegative = 1;
constexpr int kPositive = 2;
// The rope's own tilt, which with the boom's adds up to this whatever the boom's.
constexpr float kRopeTilt = -5.246f;

// Guards the Vec3 indexing below against an enum value outside 0 to 2.
bool IsAxis(CoordinateAxis axis) {
  const int a = static_cast<int>(axis);
  return a >= 0 && a <= 2;
}

}  // namespace

void Crane::Describe(RecordBuilder<Crane>& r) {
  r.field("m_MovementType", &Crane::m_MovementType);
  r.field("armObjects", &Crane::armObjects);
  r.field("virtualInputName", &Crane::virtualInputName);
  r.field("armUI", &Crane::armUI);
  r.field("movementSpeed", &Crane::movementSpeed);
  r.field("minValue", &Crane::minValue);
  r.field("maxValue", &Crane::maxValue);
  r.field("directionAxis", &Crane::directionAxis);
  r.field("previousDirection", &Crane::previousDirection);
  r.field("hasDirectionChanged", &Crane::hasDirectionChanged);
  r.field("currentArmIndex", &Crane::currentArmIndex);
  r.field("totalArms", &Crane::totalArms);
}

void CraneOperator::Describe(TypeBuilder<CraneOperator>& r) {
  r.field("craneParts", &CraneOperator::craneParts);
  r.field("RotatingElevateObject", &CraneOperator::RotatingElevateObject);
  r.field("shouldMaintainHookScale", &CraneOperator::shouldMaintainHookScale);
  r.field("HookObject", &CraneOperator::HookObject);
  r.field("noOfCollidingObjects", &CraneOperator::noOfCollidingObjects);
  r.field("shouldRigidbodyFreeze", &CraneOperator::shouldRigidbodyFreeze);
  r.op("MaintainHookScale", &CraneOperator::MaintainHookScale);
}

void CraneOperator::OnFrame() {
  // A finished task holds its arms where they are, lever held or not.
  const GameplayHub* hub = GameplayHub::Live();
  const bool held = hub && hub->TaskIsFinished();
  bool anyInput = false;
  const float steps = ArmStepsThisFrame();
  for (Crane& crane : craneParts) {
    // Held arms get a zero value instead of being skipped, so a rope is still levelled.
    const float value = held ? 0.0f : std::clamp(Input::ReadAxis(crane.virtualInputName), -1.0f, 1.0f);
    // A movementSpeed of 0.5 gives a full step of 0.5 at 1/60 s and of 1 at 1/30 s.
    Operate(crane, value, crane.movementSpeed * steps);
    // Counts deflection, not motion, so the sound also runs while a limit or a contact stops the
    // arm.
    if (value != 0.0f) anyInput = true;
  }
  // Every frame, so the motor loop stops in the first frame without input.
  if (SoundManager::instance && SoundManager::instance->gamePlaySoundManager)
    SoundManager::instance->gamePlaySoundManager->PlayCraneOperateSound(anyInput);
}

void CraneOperator::Operate(Crane& crane, float value, float speed) {
  const int i = crane.currentArmIndex;
  const size_t at = static_cast<size_t>(i);
  // A section without both of its limits does not move, rather than reading past the vectors.
  if (i < 0 || at >= crane.armObjects.size() || at >= crane.minValue.size() || at >= crane.maxValue.size())
    return;
  SceneObject* arm = crane.armObjects[at];
  if (!arm) return;
  const float lo = crane.minValue[at];
  const float hi = crane.maxValue[at];
  switch (crane.m_MovementType) {
    case MovementType::Scale:
      Scale(arm, value, crane.hasDirectionChanged, crane.previousDirection, lo, hi, speed, crane.directionAxis);
      break;
    case MovementType::Translate:
      // Recounted here, so a totalArms value from the content has no effect.
      crane.totalArms = static_cast<int>(crane.armObjects.size());
      Translate(crane.currentArmIndex, crane.totalArms, arm, value, crane.hasDirectionChanged,
                crane.previousDirection, lo, hi, speed, crane.directionAxis, true);
      break;
    case MovementType::Rotate:
      Rotate(arm, value, crane.hasDirectionChanged, crane.previousDirection, lo, hi, speed, crane.directionAxis);
      break;
  }
}

// Without contact both directions pass. In contact, input in the remembered direction is refused,
// while the opposite sign raises directionChanged, which stays up until the contact count is back
// at zero. For example, +1 held over several free frames leaves 2 and a lowered flag; once
// touching, +1 is refused, but -1 stores 1 and passes. Zero input keeps the remembered direction,
// so merely letting go of the slider is no reversal.
bool CraneOperator::PassesCollisionGate(float value, bool& directionChanged, int& previousDirection) const {
  const bool free = noOfCollidingObjects <= 0;
  if (free) directionChanged = false;
  if (value < 0.0f) {
    if (previousDirection != kNegative) directionChanged = true;
    previousDirection = kNegative;
  } else if (value > 0.0f) {
    if (previousDirection != kPositive) directionChanged = true;
    previousDirection = kPositive;
  }
  return free || directionChanged;
}

void CraneOperator::Rotate(SceneObject* RotatingObject, float value, bool& hasRotateDirectionChanged,
                           int& previousRotateDirection, float minRotation, float maxRotation,
                           float rotationSpeed, CoordinateAxis directionAxis) {
  if (!PassesCollisionGate(value, hasRotateDirectionChanged, previousRotateDirection)) return;
  if (!RotatingObject || !IsAxis(directionAxis)) return;
  const int axis = static_cast<int>(directionAxis);
  Vec3 euler = RotatingObject->localEuler();
  float candidate = euler[axis] + value * rotationSpeed;
  // Brings the angle into the signed range of the limits: 350 plus a step of 0.5 gives 350.5,
  // tested as -9.5, which fits -60 to 5.
  if (candidate > 180.0f) candidate -= 360.0f;
  // Dropped whole rather than clamped: the arm stops up to one step short.
  if (candidate < minRotation || candidate > maxRotation) return;
  euler[axis] = candidate;
  RotatingObject->setLocalEuler(euler);
}

void CraneOperator::Translate(int& currentRodIndex, int totalArms, SceneObject* TranslatingObject, float value,
                              bool& hasTranslateDirectionChanged, int& previousTranslateDirection,
                              float minTranslation, float maxTranslation, float translationSpeed,
                              CoordinateAxis directionAxis, bool shouldTranslate) {
  if (!PassesCollisionGate(value, hasTranslateDirectionChanged, previousTranslateDirection)) return;
  if (!TranslatingObject || !IsAxis(directionAxis)) return;
  const int axis = static_cast<int>(directionAxis);
  const float step = value * translationSpeed;
  Vec3 local = TranslatingObject->localPosition();
  const float candidate = local[axis] + step;
  // With limits 0 to 3, a section at 2.98 and a step of 0.05 give 3.03: nothing moves, the index
  // goes up, and the following section moves from the next frame on. Coming back, 0.02 and -0.05
  // give -0.03, which returns control to the section before.
  if (candidate >= minTranslation && candidate <= maxTranslation) {
    if (shouldTranslate) {
      Vec3 delta(0.0f);
      delta[axis] = step;
      TranslatingObject->Translate(delta, Axes::Own);
    } else {
      local[axis] = candidate;
      TranslatingObject->setLocalPosition(local);
    }
  }
  // The step that would pass a section's limit hands control to its neighbour.
  if (candidate > maxTranslation && currentRodIndex < totalArms - 1) ++currentRodIndex;
  else if (candidate < minTranslation && currentRodIndex > 0) --currentRodIndex;
}

void CraneOperator::Scale(SceneObject* ScalingObject, float value, bool& hasScaleDirectionChanged,
                          int& previousScaleDirection, float minScale, float maxScale, float ScalingSpeed,
                          CoordinateAxis directionAxis) {
  if (!ScalingObject) return;
  // A refused step must not return early, because the levelling and the hook correction below
  // still have to run.
  if (PassesCollisionGate(value, hasScaleDirectionChanged, previousScaleDirection) && IsAxis(directionAxis)) {
    const int axis = static_cast<int>(directionAxis);
    Vec3 scale = ScalingObject->localScale();
    const float candidate = scale[axis] + value * ScalingSpeed;
    if (candidate >= minScale && candidate <= maxScale) {
      scale[axis] = candidate;
      ScalingObject->setLocalScale(scale);
    }
  }
  // The rope hangs level whatever the boom's tilt, also in frames without input.
  if (RotatingElevateObject) {
    const Vec3 own = ScalingObject->localEuler();
    const float boomTilt = RotatingElevateObject->localEuler().x;
    // A boom tilt of 10 gives the rope -15.246; its y and z angles stay as they are.
    ScalingObject->setLocalEuler(Vec3(kRopeTilt - boomTilt, own.y, own.z));
  }
  if (shouldMaintainHookScale) MaintainHookScale();
}

void CraneOperator::MaintainHookScale() {
  if (!HookObject) return;
  const Vec3 local = HookObject->localScale();
  const float worldY = HookObject->worldScale().y;
  // A flattened hook cannot be corrected by division and is left alone. Otherwise a local 0.5
  // under a parent scale of 4 reads 2 in the world, becomes 0.25 and then reads 1.
  if (worldY == 0.0f) return;
  HookObject->setLocalScale(Vec3(local.x, local.y / worldY, local.z));
}

}  // namespace bw
