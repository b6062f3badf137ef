/*
 * Registers the colour and pointer flag by name, so derived graphics can share them.
 */
#include "platform/ui/graphic.h"

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(Graphic)

void Graphic::Describe(TypeBuilder<Graphic>& r) {
  r.field("color", &Graphic::color);
  r.field("pointerTarget", &Graphic::pointerTarget);
}

}  // namespace bw
