/*
 * Maps a pointer position to a value and the value back to the anchors of the fill and the handle.
 * Pointer, script and the return to the centre all go through SetValue, which cleans the number
 * and fires onValueChanged; OnLayout then shows the result.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/field_codec.h"
#include "platform/core/time.h"
#include "platform/ui/layout_rect.h"

namespace bw {

BW_REGISTER_COMPONENT(Slider)

void Slider::Describe(TypeBuilder<Slider>& r) {
  r.base<Pressable>();
  r.field("minValue", &Slider::minValue);
  r.field("maxValue", &Slider::maxValue);
  r.field("value", &Slider::value);
  r.field("wholeNumbers", &Slider::wholeNumbers);
  r.field("direction", &Slider::direction);
  r.field("fillArea", &Slider::fillArea);
  r.field("handleArea", &Slider::handleArea);
  r.field("returnToCentre", &Slider::returnToCentre);
  r.field("returnSpeed", &Slider::returnSpeed);
  r.field("onValueChanged", &Slider::onValueChanged);
  r.field("onPointerDown", &Slider::onPointerDown);
  r.field("onPointerUp", &Slider::onPointerUp);
  r.op("SetValue", &Slider::SetValue);
}

float Slider::Clean(float v) const {
  // The ends may be given in reverse, and std::clamp needs them in order.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

// Sets the value without firing onValueChanged.
void Slider::SetValueQuietly(float v) { value = Clean(v); }

void Slider::SetValue(float v) {
  const float next = Clean(v);
  // An unchanged value fires nothing, so a drag held past the end stays silent and a handler that
  // sets the same value again does not loop.
  if (next == value) return;
  value = next;
  InvokeAll(onValueChanged, OpArg(value));
}

float Slider::valueFraction() const {
  // Equal ends would divide by zero. Reversed ends work: from 10 to 0, a value of 2.5 gives -7.5 /
  // -10 = 0.75.
  return maxValue == minValue ? 0.0f : std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetFromPointer(const PointerEvent& e) {
  const UiNode* n = node();
  if (!n) return;
  const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const float lo = vertical ? n->min.y : n->min.x, hi = vertical ? n->max.y : n->max.x;
  // With a rect from -100 to 100, a pointer at 50 gives 0.75; right to left flips it to 0.25,
  // which is 2.5 on a 0 to 10 slider. A rect without extent counts as 0 before the flip.
  float t = hi > lo ? std::clamp(((vertical ? e.local.y : e.local.x) - lo) / (hi - lo), 0.0f, 1.0f) : 0.0f;
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1.0f - t;
  SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnPress(const PointerEvent& e) {
  // Listeners hear of the press before the value jumps to the pointer.
  InvokeAll(onPointerDown);
  SetFromPointer(e);
}

void Slider::OnDragMove(const PointerEvent& e) { SetFromPointer(e); }

void Slider::OnRelease(const PointerEvent&) {
  InvokeAll(onPointerUp);
  // With a positive returnSpeed OnFrame brings the value back gradually instead.
  if (returnToCentre && returnSpeed <= 0) SetValue(centreValue());
}

void Slider::OnFrame() {
  if (!returnToCentre || returnSpeed <= 0 || pressed() || value == centreValue()) return;
  // The speed is in whole ranges: 0 to 10 at speed 2 with a frame time of 0.016 moves 0.32.
  const float step = returnSpeed * std::fabs(maxValue - minValue) * Clocks::realFrameTime();
  const float c = centreValue();
  // Cut off at the centre, or the value would swing past it and back.
  SetValue(value < c ? std::min(c, value + step) : std::max(c, value - step));
}

void Slider::OnLayout(const UiNode&) {
  const float t = valueFraction();
  const bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = vertical ? 1 : 0;
  if (fillArea)
    if (auto* rt = fillArea->FindComponent<LayoutRect>()) {
      // Only the slider's own axis is touched. At 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when
      // reversed.
      rt->anchors.min[axis] = reversed ? 1.0f - t : 0.0f;
      rt->anchors.max[axis] = reversed ? 1.0f : t;
    }
  if (handleArea)
    if (auto* rt = handleArea->FindComponent<LayoutRect>()) {
      const float at = reversed ? 1.0f - t : t;
      // Both anchors meet at one point, so along this axis the handle's length is its own size.
      rt->anchors.min[axis] = rt->anchors.max[axis] = at;
    }
}

bool Slider::SetFromScript(const std::string& text, std::string& error) {
  char* end = nullptr;
  const float v = std::strtof(text.c_str(), &end);
  // Text left over after the number, as in "5x", is refused. Empty text needs its own test because
  // there the end pointer already sits on the terminator.
  if (!end || *end || text.empty()) {
    error = "a slider needs a number, not '" + text + "'";
    return false;
  }
  SetValue(v);
  return true;
}

void Slider::ForEachBinding(const std::function<void(const UiBinding&)>& fn) const {
  // An event added to the slider has to be listed here too, or its bindings are not visited.
  for (const UiEvent* e : {&onValueChanged, &onPointerDown, &onPointerUp})
    for (const UiBinding& b : *e) fn(b);
}

}  // namespace bw
