/*
 * Registers the colour and pointer-catching fields shared by the graphics that derive from
 * Painted.
 */
#include "platform/ui/painted.h"

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(Painted)

void Painted::Describe(TypeBuilder<Painted>& r) {
  r.field("color", &Painted::color);
  r.field("pointerTarget", &Painted::pointerTarget);
}

}  // namespace bw
