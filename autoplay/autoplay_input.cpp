/*
 * Turns the driver's touches, key presses and tilt into input, and finds the on-screen widgets to
 * aim them at. Touches and keys end in one dispatch helper, which raises a shared flag while the
 * event is handled; tilt goes straight to the input system instead. A caller looks widgets up by
 * binding, takes a centre, then presses there.
 */
#include "autoplay/autoplay_input.h"

#include <cmath>

#include "autoplay/autoplay_state.h"
#include "platform/core/window_event.h"
#include "platform/input/input_system.h"
#include "platform/render/screen.h"
#include "platform/render/window_input.h"
#include "platform/ui/binding.h"
#include "platform/ui/ui_system.h"

namespace bw {
namespace {

constexpr float kStandardGravity = 9.80665f;  // m/s^2, what a phone at rest reads

void Hand(const WindowEvent& event) {
  bool& injecting = TheAutoplayState().injectingInput;
  injecting = true;
  DispatchWindowEvent(event);
  injecting = false;
}

// Fingers report window pixels from the top left.
void Finger(PointerAction action, int finger, const Vec2& screen) {
  // Flips the y axis: on a screen 1080 high, a point at y 200 is sent as 880.
  const double y = static_cast<double>(Screen::height()) - static_cast<double>(screen.y);
  Hand(WindowEvent::Pointer(action, finger, static_cast<double>(screen.x), y));
}

}  // namespace

void AutoplayInput::Press(int finger, const Vec2& screen) { Finger(PointerAction::Down, finger, screen); }
void AutoplayInput::Move(int finger, const Vec2& screen) { Finger(PointerAction::Move, finger, screen); }
void AutoplayInput::Release(int finger, const Vec2& screen) { Finger(PointerAction::Up, finger, screen); }

void AutoplayInput::Key(const char* name, bool down) {
  const int code = KeyCodeNamed(name);
  // An unknown key name sends nothing.
  if (code == 0) return;
  Hand(WindowEvent::Key(MakeKeyInput(down ? KeyAction::Down : KeyAction::Up, code, KeySymbolOf(code))));
}

// As the `sensor` session command feeds it: the reading stands in for the device's.
void AutoplayInput::Tilt(const Vec3& reading) {
  if (InputSystem* in = InputSystem::Get()) in->ReplaySensor(reading);
}

Vec3 AutoplayInput::TiltReadingFor(float steer) {
  // Clamping keeps the square root below real. A steer of 0.6 gives (0.8, 0.6, 0) times gravity,
  // so the reading's length stays that of a phone at rest.
  const float s = std::fmax(-1.0f, std::fmin(1.0f, steer));
  return Vec3(std::sqrt(1.0f - s * s), s, 0.0f) * kStandardGravity;
}

bool AutoplayInput::Injecting() { return TheAutoplayState().injectingInput; }

std::vector<Widget*> WidgetsBoundTo(const char* typeDotOp) {
  std::vector<Widget*> found;
  UiSystem* ui = UiSystem::Get();
  if (!ui) return found;
  ui->Layout();
  for (const UiNode& n : ui->nodes()) {
    Widget* w = n.widget;
    if (!w || !w->interactableNow()) continue;
    bool bound = false;
    // Matches are or-ed together, so a widget with several matching bindings is listed once.
    w->ForEachBinding([&](const UiBinding& b) { bound = bound || b.opName() == typeDotOp; });
    if (bound) found.push_back(w);
  }
  return found;
}

bool WidgetCentre(const Widget* widget, Vec2& centre) {
  if (!widget || !widget->sceneObject()->activeInTree()) return false;
  const UiNode* n = widget->node();
  if (!n && UiSystem::Get()) {
    UiSystem::Get()->Layout();  // laid out since the frame's layout (a panel just shown)
    n = widget->node();
  }
  if (!n) return false;
  centre = n->ScreenCentre();
  return true;
}

}  // namespace bw
