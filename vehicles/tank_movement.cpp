/*
 * Turns two input axes into one of three track clips each frame, with turning taking precedence
 * over driving. The clip's speed grows with the deflection, so a stick at rest holds the
 * both-tracks clip at speed zero.
 */
#include "vehicles/tank_movement.h"

#include "platform/anim/animation.h"
#include "platform/core/field_codec.h"
#include "platform/input/input.h"

namespace bw {

BW_REGISTER_COMPONENT(TankMovement)

namespace {
constexpr const char* kLeftRails = "ExcavatorLeftRails";
constexpr const char* kRightRails = "ExcavatorRightRails";
constexpr const char* kBothRails = "ExcavatorBothRails";

void PlayAt(Animation& animation, const char* clip, float clipSpeed) {
  animation.Play(clip);
  animation.SetSpeed(clip, clipSpeed);
}
}  // namespace

void TankMovement::Describe(TypeBuilder<TankMovement>& r) {
  r.field("m_animation", &TankMovement::m_animation);
  r.field("animationSpeed", &TankMovement::animationSpeed);
  r.field("speed", &TankMovement::speed);
  r.field("horizontal", &TankMovement::horizontal);
  r.field("vertical", &TankMovement::vertical);
}

void TankMovement::OnFirstFrame() {
  if (!m_animation) m_animation = FindInChildren<Animation>();
  if (!m_animation) return;
  m_animation->Play();
  // Holds the clips still until OnFrame sets a speed from the input.
  for (const char* clip : {kLeftRails, kRightRails, kBothRails}) m_animation->SetSpeed(clip, 0.0f);
}

// Both turning clips run backwards for either turn; the both-tracks clip
// follows the drive direction and stands still at rest.
void TankMovement::OnFrame() {
  // Read before the animation check, so both fields follow the input even without an animation.
  horizontal = Input::ReadAxis("Horizontal");
  vertical = Input::ReadAxis("Vertical");
  if (!m_animation) return;
  const float factor = animationSpeed * speed;
  // With the default factor 0.1 * 10 = 1, horizontal -0.5 gives speed -0.5; the negation below
  // makes +0.5 give -0.5 too.
  if (horizontal < 0.0f) PlayAt(*m_animation, kLeftRails, factor * horizontal);
  else if (horizontal > 0.0f) PlayAt(*m_animation, kRightRails, -(factor * horizontal));
  else PlayAt(*m_animation, kBothRails, factor * vertical);
}

}  // namespace bw
