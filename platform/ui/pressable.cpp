/*
 * Registers the press settings and picks the tint for the current state.
 */
#include "platform/ui/pressable.h"

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(Pressable)

void Pressable::Describe(TypeBuilder<Pressable>& r) {
  r.field("interactable", &Pressable::interactable);
  r.field("normalColor", &Pressable::normalColor);
  r.field("pressedColor", &Pressable::pressedColor);
  r.field("disabledColor", &Pressable::disabledColor);
  r.field("pressedScale", &Pressable::pressedScale);
  r.op("SetInteractable", &Pressable::SetInteractable);
}

Vec4 Pressable::stateColor() const {
  // Alpha is forced to 1 because subtreeAlpha already supplies the fade; using it twice would turn
  // 0.5 into 0.25.
  if (!interactable) return Vec4(Vec3(disabledColor), 1.0f);
  return pressed() ? pressedColor : normalColor;
}

}  // namespace bw
