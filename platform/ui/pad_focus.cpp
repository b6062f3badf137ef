/*
 * Turns pad events into focus moves and simulated pointer presses. Translate reduces an event to
 * an action, and Handle carries it out: steps go through Gather and StepTarget, presses go to the
 * UI system as pointer downs and ups at a button's centre. Upkeep moves the focus on when its
 * button can no longer be pressed. The focus and the buttons with a pad button of their own use
 * separate pointer ids and separate held state, so one can be released while the other stays down.
 */
#include "platform/ui/pad_focus.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/field_codec.h"
#include "platform/render/screen.h"
#include "platform/render/window_input.h"
#include "platform/ui/button.h"
#include "platform/ui/painter.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_system.h"

namespace bw {

BW_REGISTER_COMPONENT(PadFocusOff)
void PadFocusOff::Describe(TypeBuilder<PadFocusOff>&) {}

namespace {

// Stick travel (of 32767) that steps the focus, and where it counts as back
// in the middle; the gap keeps a stick resting near the mark from stepping twice.
constexpr int kStickStep = 16384;
constexpr int kStickRest = 8192;

// The ring: reference units outside the button's rect, its thickness, its corners.
constexpr float kRingGap = 10.0f;
constexpr float kRingWidth = 7.0f;
constexpr float kRingRadius = 18.0f;
const Vec4 kRingColor{1.0f, 0.84f, 0.18f, 1.0f};

bool OnScreen(Vec2 p) {
  return p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(Screen::width()) &&
         p.y <= static_cast<float>(Screen::height());
}

// Starts at the object itself and climbs to the root; a disabled PadFocusOff does not count.
bool UnderPadFocusOff(const SceneObject* o) {
  for (; o; o = o->parent())
    if (const auto* off = o->FindComponent<PadFocusOff>(); off && off->enabled()) return true;
  return false;
}

}  // namespace

// Scores the candidates by distance ahead plus twice the distance to the side. One 100 ahead and
// straight on scores 100 and beats one 60 ahead and 30 aside, which scores 120. On a tie the
// earlier entry wins.
int StepTarget(const std::vector<Vec2>& centres, int from, Vec2 direction) {
  // Step passes -1 when the focused button is not among the candidates.
  if (from < 0 || from >= static_cast<int>(centres.size())) return -1;
  const Vec2 ahead = glm::normalize(direction);
  const Vec2 origin = centres[static_cast<size_t>(from)];
  int best = -1;
  float bestScore = std::numeric_limits<float>::max();
  for (size_t i = 0; i < centres.size(); ++i) {
    const Vec2 to = centres[i] - origin;
    const float forward = glm::dot(to, ahead);
    // Less than one unit ahead counts as level or behind, so rounding in a row of buttons can't
    // turn a step up into a step along the row.
    if (static_cast<int>(i) == from || forward < 1.0f) continue;
    // The cross product with a unit vector is the distance from the line of travel.
    const float sideways = std::fabs(to.x * ahead.y - to.y * ahead.x);
    const float score = forward + 2.0f * sideways;
    if (score < bestScore) {
      bestScore = score;
      best = static_cast<int>(i);
    }
  }
  return best;
}

PadFocus::PadFocus()
    : buttonA_(PadButtonNamed("a")),
      dpadUp_(PadButtonNamed("dpup")),
      dpadDown_(PadButtonNamed("dpdown")),
      dpadLeft_(PadButtonNamed("dpleft")),
      dpadRight_(PadButtonNamed("dpright")),
      stickX_(PadAxisNamed("leftx")),
      stickY_(PadAxisNamed("lefty")) {
  candidates_.reserve(32);
  centres_.reserve(32);
}

PadInput PadFocus::Translate(const WindowEvent& e) {
  PadAction out = PadAction::None;
  if (e.kind == WindowEvent::Kind::PadButton) {
    const int b = e.padButton.button;
    const bool down = e.padButton.down;
    // Dropped before the comparisons, so that a negative button can't match a member that holds
    // -1.
    if (b < 0) return {};
    if (b == buttonA_) return {down ? PadAction::Press : PadAction::Release, b};
    if (b == dpadUp_) out = PadAction::Up;
    else if (b == dpadDown_) out = PadAction::Down;
    else if (b == dpadLeft_) out = PadAction::Left;
    else if (b == dpadRight_) out = PadAction::Right;
    else return {down ? PadAction::OtherDown : PadAction::OtherUp, b};
    // A d-pad step happens on the way down; letting go asks for nothing.
    return {down ? out : PadAction::None, b};
  }
  if (e.kind == WindowEvent::Kind::PadAxis && e.padAxis.axis >= 0) {
    if (e.padAxis.axis == stickX_) StickMoved(0, e.padAxis.value, out);
    else if (e.padAxis.axis == stickY_) StickMoved(1, e.padAxis.value, out);
  }
  return {out, -1};
}

void PadFocus::StickMoved(int axis, int value, PadAction& out) {
  int& side = stickSide_[axis];
  if (std::abs(value) < kStickRest) {
    side = 0;
    return;
  }
  // Between the two marks the old side is kept. A stick at 20000 steps once, and falling to 10000
  // and rising again does nothing; it has to drop below 8192 first. A jump straight to the
  // opposite side steps at once.
  const int now = value >= kStickStep ? 1 : value <= -kStickStep ? -1 : side;
  if (now == side) return;
  side = now;
  // The stick's y grows downwards.
  if (axis == 0) out = now > 0 ? PadAction::Right : PadAction::Left;
  else out = now > 0 ? PadAction::Down : PadAction::Up;
}

// Asks the hit test at the widget's centre, the same point a press will use, so a widget that
// passes is the one that would receive the pointer. A null widget fails, which lets Upkeep treat
// no focus like a lost one.
bool PadFocus::CanPress(const UiSystem& ui, const Pressable* widget) const {
  if (!widget || !widget->interactableNow() || !widget->sceneObject()->activeInTree()) return false;
  const UiNode* n = widget->node();
  if (!n) return false;
  const Vec2 centre = n->ScreenCentre();
  return OnScreen(centre) && ui.HitTest(centre) == widget && !UnderPadFocusOff(widget->sceneObject());
}

// Refills both lists in step, so one index serves for the two. The order is that of the UI's
// nodes, which decides what Upkeep focuses first. The raw pointers are used right after a gather
// and must not be relied on later; focus_ is the weak reference that lasts.
void PadFocus::Gather(const UiSystem& ui) {
  candidates_.clear();
  centres_.clear();
  for (const UiNode& n : ui.nodes()) {
    auto* widget = dynamic_cast<Pressable*>(n.widget);
    // Other pressables, such as sliders, take no focus. A node without a widget drops out here
    // too, as casting null gives null.
    if (!dynamic_cast<Button*>(widget) && !dynamic_cast<Toggle*>(widget)) continue;
    if (!CanPress(ui, widget)) continue;
    candidates_.push_back(widget);
    centres_.push_back(n.ScreenCentre());
  }
}

void PadFocus::Upkeep(UiSystem& ui) {
  if (!shown_ || CanPress(ui, focus_.get())) return;
  // The focused button went away (a dialog opened or closed, a new screen):
  // the first button of what shows now takes the focus.
  Gather(ui);
  // With no candidates the focus is empty, and the next call tries again.
  focus_.reset(candidates_.empty() ? nullptr : candidates_.front());
}

void PadFocus::Step(Vec2 direction, UiSystem& ui) {
  Gather(ui);
  int from = -1;
  for (size_t i = 0; i < candidates_.size(); ++i)
    if (candidates_[i] == focus_.get()) from = static_cast<int>(i);
  const int to = StepTarget(centres_, from, direction);
  // With nothing that way the focus stays where it is.
  if (to >= 0) focus_.reset(candidates_[static_cast<size_t>(to)]);
}

void PadFocus::PressOwnButton(int padButton, bool down, UiSystem& ui) {
  if (!down) {
    // Only the pad button that made the press may end it, and the pointer goes up where it went
    // down, even if the widget has moved since.
    if (ownButtonHeld_ != padButton) return;
    ui.PointerUp(kPadButtonPointer, ownButtonAt_);
    ownButtonHeld_ = -1;
    return;
  }
  for (const UiNode& n : ui.nodes()) {
    auto* button = dynamic_cast<Button*>(n.widget);
    if (!button || button->padButton.empty() || PadButtonNamed(button->padButton) != padButton) continue;
    const Vec2 centre = n.ScreenCentre();
    // The search goes on past a button that can't be pressed, so several may name the same pad
    // button and the first one reachable takes it.
    if (!button->interactableNow() || !OnScreen(centre) || ui.HitTest(centre) != button) continue;
    ownButtonHeld_ = padButton;
    ownButtonAt_ = centre;
    ui.PointerDown(kPadButtonPointer, centre);
    return;
  }
}

void PadFocus::Handle(const PadInput& input, UiSystem& ui) {
  switch (input.action) {
    case PadAction::OtherDown:
    case PadAction::OtherUp: PressOwnButton(input.button, input.action == PadAction::OtherDown, ui); return;
    // Handled before the check on shown_, because a mouse or finger may have hidden the focus
    // while A was held and the press still has to end.
    case PadAction::Release:
      if (holding_) ui.PointerUp(kPadPointer, heldAt_);
      holding_ = false;
      return;
    default: break;
  }
  // When A is what brings the focus up, holding_ stays false and its later release sends nothing.
  if (!shown_) {
    shown_ = true;
    Upkeep(ui);
    return;
  }
  // The interface may have changed since the last layout, so the focus is checked again before
  // acting on it.
  Upkeep(ui);
  switch (input.action) {
    // Up is positive y for the centres; StickMoved has already turned the stick's downward y into
    // Up or Down.
    case PadAction::Up: Step(Vec2(0, 1), ui); break;
    case PadAction::Down: Step(Vec2(0, -1), ui); break;
    case PadAction::Left: Step(Vec2(-1, 0), ui); break;
    case PadAction::Right: Step(Vec2(1, 0), ui); break;
    case PadAction::Press:
      if (const UiNode* n = focus_.get() ? focus_.get()->node() : nullptr) {
        heldAt_ = n->ScreenCentre();
        holding_ = true;
        ui.PointerDown(kPadPointer, heldAt_);
      }
      break;
    default: break;
  }
}

// Sends no pointer up for a press still held. shown_ is kept, so if the ring was showing, the next
// Upkeep picks a button among the new nodes.
void PadFocus::Forget() {
  focus_.reset(nullptr);
  holding_ = false;
  ownButtonHeld_ = -1;
}

void PadFocus::Paint(UiPainter& painter) const {
  const Pressable* widget = focused();
  const UiNode* n = widget ? widget->node() : nullptr;
  if (!n) return;
  ShapeStyle ring;
  ring.color = kRingColor;
  ring.radius = kRingRadius;
  ring.ring = kRingWidth;
  // A 200x80 button gets a 220x100 ring rect, in the node's own space.
  painter.Shape(*n, n->min - Vec2(kRingGap), n->max + Vec2(kRingGap), ring);
}

}  // namespace bw
