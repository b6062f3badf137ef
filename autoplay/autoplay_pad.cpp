/*
 * Holds at most one arrow of each pair, on a finger or a key. Each call compares the wanted arrow
 * with the held one and sends input only on a change. The buttons are looked up once and
 * remembered until everything is let go.
 */
#include "autoplay/autoplay_pad.h"

#include "autoplay/autoplay_input.h"
#include "platform/ui/widget.h"

namespace bw {
namespace {

constexpr int kVerticalFinger = 0, kHorizontalFinger = 1;

// The pair of widgets bound to `op`, in screen order along `axis` (0 x, 1 y).
bool PairAlong(const char* op, int axis, Widget*& low, Widget*& high) {
  // Anything but exactly two placed widgets fails, as order needs a pair.
  const std::vector<Widget*> pair = WidgetsBoundTo(op);
  Vec2 a, b;
  if (pair.size() != 2 || !WidgetCentre(pair[0], a) || !WidgetCentre(pair[1], b)) return false;
  const bool inOrder = a[axis] < b[axis];
  low = inOrder ? pair[0] : pair[1];
  high = inOrder ? pair[1] : pair[0];
  return true;
}

}  // namespace

void AutoplayPad::Hold(int horizontal, int vertical, bool keyboard) {
  if (keyboard != keyboard_) {
    // Letting go comes before the mode changes, so what was pressed by finger is released by
    // finger, and keys likewise.
    LetGo();
    keyboard_ = keyboard;
  }
  if (!keyboard_ && !up_) FindPad();
  HoldArrow(vertical_, kVerticalFinger, down_, up_, "Down", "Up", vertical);
  HoldArrow(horizontal_, kHorizontalFinger, left_, right_, "Left", "Right", horizontal);
}

void AutoplayPad::FindPad() {
  if (!PairAlong("TouchAxes.SetVertical", 1, down_, up_)) up_ = down_ = nullptr;
  if (!PairAlong("TouchAxes.SetHorizontal", 0, left_, right_)) left_ = right_ = nullptr;
}

void AutoplayPad::HoldArrow(Arrow& arrow, int finger, Widget* negative, Widget* positive,
                            const char* negativeKey, const char* positiveKey, int want) {
  if (want == arrow.held) return;
  if (arrow.held != 0) {
    // The finger lifts where it went down, even if the button has since moved.
    if (keyboard_) AutoplayInput::Key(arrow.held < 0 ? negativeKey : positiveKey, false);
    else AutoplayInput::Release(finger, arrow.at);
    arrow.held = 0;
  }
  if (want == 0) return;
  if (keyboard_) {
    AutoplayInput::Key(want < 0 ? negativeKey : positiveKey, true);
  } else {
    // With no button to press, the arrow stays marked as not held, so the next call tries again.
    if (!WidgetCentre(want < 0 ? negative : positive, arrow.at)) return;
    AutoplayInput::Press(finger, arrow.at);
  }
  arrow.held = want;
}

void AutoplayPad::LetGo() {
  HoldArrow(vertical_, kVerticalFinger, down_, up_, "Down", "Up", 0);
  HoldArrow(horizontal_, kHorizontalFinger, left_, right_, "Left", "Right", 0);
  up_ = down_ = left_ = right_ = nullptr;
}

}  // namespace bw
