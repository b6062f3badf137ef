/*
 * Registers Button on top of Pressable, with its fields and its Click operation, and visits the
 * bindings of its three events in a fixed order: click, down, up.
 */
#include "platform/ui/button.h"

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(Button)

void Button::Describe(TypeBuilder<Button>& r) {
  r.base<Pressable>();
  r.field("onClick", &Button::onClick);
  r.field("onPointerDown", &Button::onPointerDown);
  r.field("onPointerUp", &Button::onPointerUp);
  r.field("padButton", &Button::padButton);
  r.op("Click", &Button::Click);
}

void Button::ForEachBinding(const std::function<void(const UiBinding&)>& fn) const {
  for (const UiEvent* e : {&onClick, &onPointerDown, &onPointerUp})
    for (const UiBinding& b : *e) fn(b);
}

}  // namespace bw
