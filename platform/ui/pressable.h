#pragma once
// The base of widgets the player presses: interactable, and the looks of its
// states. The graphic on the widget's own object is tinted by the state
// colour; a pressed widget shrinks a little (pressedScale) and a disabled
// one fades with its children (disabledColor's alpha).
#include "platform/ui/widget.h"

namespace bw {

class Pressable : public Widget {
  BW_COMPONENT(Pressable)
 public:
  bool interactable = true;
  Vec4 normalColor{1.0f};
  Vec4 pressedColor{0.82f, 0.82f, 0.82f, 1.0f};
  Vec4 disabledColor{0.7f, 0.7f, 0.7f, 0.5f};
  float pressedScale = 0.94f;

  void SetInteractable(bool on) { interactable = on; }

  bool handlesPointer() const override { return true; }
  bool interactableNow() const override { return interactable && enabledAndActive(); }
  Vec4 stateColor() const;
  float stateScale() const { return pressed() && interactableNow() ? pressedScale : 1.0f; }
  float subtreeAlpha() const { return interactable ? 1.0f : disabledColor.w; }
};

}  // namespace bw
