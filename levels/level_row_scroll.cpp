#include "levels/level_row_scroll.h"

#include <algorithm>
#include <cmath>

#include "platform/core/field_codec.h"
#include "platform/core/time.h"

namespace bw {

BW_REGISTER_COMPONENT(LevelRowScroll)

void LevelRowScroll::Describe(TypeBuilder<LevelRowScroll>& r) {
  r.base<Widget>();
  r.field("content", &LevelRowScroll::content);
  r.field("spacing", &LevelRowScroll::spacing);
  r.field("dragThreshold", &LevelRowScroll::dragThreshold);
  r.field("deceleration", &LevelRowScroll::deceleration);
  r.field("maxGlideSpeed", &LevelRowScroll::maxGlideSpeed);
}

float LevelRowScroll::MinX() const {
  const int entries = content ? content->childCount() : 0;
  if (viewWidth_ <= 0.0f) return entries > 1 ? -spacing * static_cast<float>(entries - 1) : 0.0f;
  // A row narrower than the viewport stays at its left edge.
  return std::min(0.0f, viewWidth_ - spacing * static_cast<float>(entries));
}

void LevelRowScroll::MoveToReveal(int index) {
  const float centre = spacing * (static_cast<float>(index) + 0.5f);
  MoveTo(viewWidth_ * 0.5f - centre);
}

void LevelRowScroll::Reveal(int index) {
  velocity_ = 0.0f;
  if (viewWidth_ > 0.0f) MoveToReveal(index);
  else pendingReveal_ = index;
}

void LevelRowScroll::OnLayout(const UiNode& n) {
  viewWidth_ = n.max.x - n.min.x;
  if (pendingReveal_ >= 0 && viewWidth_ > 0.0f) {
    MoveToReveal(pendingReveal_);
    pendingReveal_ = -1;
  } else {
    MoveTo(content ? content->localPosition().x : 0.0f);  // a wider window may leave room past the last entry
  }
}

void LevelRowScroll::MoveTo(float x) {
  if (!content) return;
  Vec3 p = content->localPosition();
  p.x = std::clamp(x, MinX(), 0.0f);
  content->setLocalPosition(p);
}

bool LevelRowScroll::Drag(const Vec2& pressScreen, const Vec2& screen, float pixelsPerUnit) {
  if (!content || pixelsPerUnit <= 0.0f) return false;
  if (!dragging_) {
    // The threshold is in row units: at 2 pixels per unit, 24 units take 48 pixels of sideways
    // movement.
    if (std::fabs(screen.x - pressScreen.x) / pixelsPerUnit < dragThreshold) return false;
    // The row follows the finger from here on, without jumping by the threshold.
    dragging_ = true;
    velocity_ = 0.0f;
    anchorScreenX_ = screen.x;
    anchorX_ = lastX_ = content->localPosition().x;
    lastTime_ = Clocks::realTime();
  }
  MoveTo(anchorX_ + (screen.x - anchorScreenX_) / pixelsPerUnit);
  // Read back after clamping, so pulling against an end measures no speed.
  const float x = content->localPosition().x;
  const double now = Clocks::realTime();
  // Events almost at the same moment would divide by nearly zero. They are skipped without moving
  // lastX_, so their movement counts in the next step.
  if (now - lastTime_ > 1e-4) {
    // Smoothed, so one uneven step does not decide the swipe.
    const float step = static_cast<float>((x - lastX_) / (now - lastTime_));
    // From 1000, a step measured at 2000 gives 0.6 * 2000 + 0.4 * 1000 = 1600.
    velocity_ = 0.6f * step + 0.4f * velocity_;
    lastX_ = x;
    lastTime_ = now;
  }
  return true;
}

void LevelRowScroll::Release() {
  if (!dragging_) {
    velocity_ = 0.0f;
    return;
  }
  dragging_ = false;
  // A finger that stopped before lifting leaves no glide.
  if (Clocks::realTime() - lastTime_ > 0.1) velocity_ = 0.0f;
  velocity_ = std::clamp(velocity_, -maxGlideSpeed, maxGlideSpeed);
}

// A touch stops a running glide at once.
void LevelRowScroll::OnPress(const PointerEvent&) { velocity_ = 0.0f; }

void LevelRowScroll::OnDragMove(const PointerEvent& e) {
  if (const UiNode* n = node()) Drag(e.pressPosition, e.position, n->pixelsPerUnit());
}

void LevelRowScroll::OnRelease(const PointerEvent&) { Release(); }

void LevelRowScroll::OnFrame() {
  if (dragging_ || velocity_ == 0.0f || !content) return;
  // Real time: the menu glides the same whatever the game's time scale.
  const float dt = Clocks::realFrameTime();
  const float x = content->localPosition().x + velocity_ * dt;
  MoveTo(x);
  const float slowed = std::fabs(velocity_) - deceleration * dt;
  // At 1000 units per second a frame of 0.02 s takes off 2600 * 0.02 = 52 and leaves 948. Reaching
  // zero ends the glide, so braking cannot turn it around.
  velocity_ = slowed <= 0.0f ? 0.0f : std::copysign(slowed, velocity_);
  if (x <= MinX() || x >= 0.0f) velocity_ = 0.0f;  // stops at either end
}

}  // namespace bw
