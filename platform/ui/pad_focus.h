#pragma once
// A gamepad in the menus. The d-pad or the left stick moves a focus between
// the buttons of the screen that is showing, and the pad's A presses the
// focused one just as a finger on its centre would (its press looks, its
// down and up, its click). The buttons that take the focus are the ones a
// finger could press now: interactable buttons and toggles with their centre
// on screen and not covered, so an open dialog keeps the focus among its own
// buttons. A ring marks the focused button from the pad's first use until a
// mouse button or a finger goes down.
//
// Under an object with PadFocusOff the pad plays the game instead (the
// gameplay HUD: the stick drives, A brakes), and its buttons take no focus;
// a button there may still have a pad button of its own (Button::padButton,
// the pause button's "start"), which works with the focus shown or not.
//
//   { "type": "PadFocusOff" }
#include <cstdint>
#include <vector>

#include "platform/core/window_event.h"
#include "platform/ui/widget.h"

namespace bw {

class Pressable;
class UiSystem;

class PadFocusOff : public Component {
  BW_COMPONENT(PadFocusOff)
};

enum class PadAction : uint8_t { None, Up, Down, Left, Right, Press, Release, OtherDown, OtherUp };

// One pad event's meaning to the menus; `button` is the pad button of
// OtherDown and OtherUp.
struct PadInput {
  PadAction action = PadAction::None;
  int button = -1;
};

// Which of `centres` a step in `direction` from centres[from] reaches: the
// nearest one ahead, sideways distance counting double; -1 when none lies
// that way.
int StepTarget(const std::vector<Vec2>& centres, int from, Vec2 direction);

class PadFocus {
 public:
  // Pointer ids the mouse, fingers and scripted pointers leave free.
  static constexpr int kPadPointer = 98;
  static constexpr int kPadButtonPointer = 97;

  PadFocus();

  // What a pad event asks of the menus; None for the events they ignore. A
  // stick steps once when pushed past half way, and again only after it
  // came back near the middle.
  PadInput Translate(const WindowEvent& event);
  // The pad's first action only shows the focus; later ones step and press.
  void Handle(const PadInput& input, UiSystem& ui);
  // After each layout: keeps the focus on a button that can be pressed now.
  void Upkeep(UiSystem& ui);
  // A mouse button or a finger went down: the pad is put aside.
  void PointerUsed() { shown_ = false; }
  // The scene is gone, and with it the focus and the press.
  void Forget();

  // The focused button while the focus shows, else null.
  Pressable* focused() const { return shown_ ? focus_.get() : nullptr; }
  // Draws the ring around the focused button.
  void Paint(UiPainter& painter) const;

 private:
  void Gather(const UiSystem& ui);
  bool CanPress(const UiSystem& ui, const Pressable* widget) const;
  void Step(Vec2 direction, UiSystem& ui);
  void PressOwnButton(int padButton, bool down, UiSystem& ui);
  void StickMoved(int axis, int value, PadAction& out);

  std::vector<Pressable*> candidates_;   // reused: gathered without allocating once warm
  std::vector<Vec2> centres_;
  WeakRef<Pressable> focus_;
  bool shown_ = false;
  bool holding_ = false;
  Vec2 heldAt_{0.0f};
  int ownButtonHeld_ = -1;  // the pad button pressing a button of its own
  Vec2 ownButtonAt_{0.0f};
  int stickSide_[2] = {0, 0};  // -1, 0, 1 per stick axis: where it last stepped
  int buttonA_ = -1, dpadUp_ = -1, dpadDown_ = -1, dpadLeft_ = -1, dpadRight_ = -1;
  int stickX_ = -1, stickY_ = -1;
};

}  // namespace bw
