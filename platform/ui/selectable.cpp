/*
 * Registers the pressable widget base with its editable fields and picks the tint that matches its
 * current state.
 */
#include "platform/ui/selectable.h"

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(Selectable)

void Selectable::Describe(TypeBuilder<Selectable>& r) {
  r.field("interactable", &Selectable::interactable);
  r.field("normalColor", &Selectable::normalColor);
  r.field("pressedColor", &Selectable::pressedColor);
  r.field("disabledColor", &Selectable::disabledColor);
  r.field("pressedScale", &Selectable::pressedScale);
  r.op("SetInteractable", &Selectable::SetInteractable);
}

Vec4 Selectable::stateColor() const {
  // Disabled wins over pressed. Alpha is forced to 1 because subtreeAlpha() already carries
  // disabledColor's alpha.
  if (!interactable) return Vec4(Vec3(disabledColor), 1.0f);
  return pressed() ? pressedColor : normalColor;
}

}  // namespace bw
