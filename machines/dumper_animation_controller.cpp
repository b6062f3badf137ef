#include "machines/dumper_animation_controller.h"

#include "game/tags.h"
#include "machines/scoop_controller.h"
#include "platform/anim/animation.h"
#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "vehicles/player_controller.h"

namespace bw {

BW_REGISTER_COMPONENT(DumperAnimationController)

namespace {
constexpr float kPourDelay = 0.15f;
}  // namespace

void DumperAnimationController::Describe(TypeBuilder<DumperAnimationController>& r) {
  r.field("m_animation", &DumperAnimationController::m_animation);
  r.field("particlesParent", &DumperAnimationController::particlesParent);
  r.field("dumperSoilParent", &DumperAnimationController::dumperSoilParent);
  r.field("soilSpeed", &DumperAnimationController::soilSpeed);
  r.field("patchCount", &DumperAnimationController::patchCount);
}

void DumperAnimationController::OnCreate() { m_animation = FindInParents<Animation>(true); }

// The excavator is in the scene: this task loads the dumper, it does not unload it.
bool DumperAnimationController::ExcavatorIsLoading() const {
  const PlayerController* roster = FindInParents<PlayerController>(true);
  const ScoopController* scoop = roster ? roster->FindInChildren<ScoopController>(false) : nullptr;
  return scoop != nullptr;
}

void DumperAnimationController::SetTaskType(bool _isPickingTask, SceneObject* /*_dropAlias*/) {
  if (_isPickingTask || ExcavatorIsLoading()) return;
  sceneObject()->SetActive(true);
}

void DumperAnimationController::OnTriggerBegin(Collider* other) {
  if (!other || !other->sceneObject()->HasTag(Tags::BridgePatch)) return;
  if (patchCount++ > 0) return;
  Log::Debug("Start DumperAnim");
  StopTipping();
  dumperAnimRoutine = StartRoutine(PlayDumperAnimation());
}

void DumperAnimationController::OnTriggerEnd(Collider* other) {
  if (!other || !other->sceneObject()->HasTag(Tags::BridgePatch)) return;
  // A patch tagged while the dumper stood on it was never counted in.
  if (patchCount == 0) return;
  if (--patchCount > 0) return;
  if (particlesParent) particlesParent->SetActive(false);
  PlayBodyClip("Close", "Open");
  Log::Debug("Stop DumperAnim");
  StopTipping();
}

void DumperAnimationController::StopTipping() {
  if (dumperAnimRoutine) StopRoutine(dumperAnimRoutine);
  dumperAnimRoutine = {};
}

// "Open" and "Close" mirror each other: a body that turns back halfway
// starts the other clip where this one left it, rather than jumping.
void DumperAnimationController::PlayBodyClip(const char* clip, const char* opposite) {
  if (!m_animation) return;
  const AnimationState* other = m_animation->State(opposite);
  const bool halfway = other && other->playing();
  const float done = halfway ? other->normalizedTime() : 0.0f;
  m_animation->Play(clip);
  AnimationState* now = m_animation->State(clip);
  if (now && halfway) now->setTime((1.0f - done) * now->length());
}

Routine DumperAnimationController::PlayDumperAnimation() {
  PlayBodyClip("Open", "Close");
  co_await WaitSeconds(kPourDelay);
  if (particlesParent) particlesParent->SetActive(true);
  // The fill level is never restored: a later patch pours what is left.
  while (dumperSoilParent && dumperSoilParent->localScale().z > 0.0f) {
    const Vec3 s = dumperSoilParent->localScale();
    dumperSoilParent->setLocalScale(Vec3(s.x, s.y, s.z - soilSpeed * Clocks::frameTime()));
    co_await NextFrame();
  }
  dumperAnimRoutine = {};
}

}  // namespace bw
