/*
 * On activation the bar's scale becomes 0 horizontally and 1 on the other axes.
 */
#include "services/filler.h"

#include "platform/core/field_codec.h"

namespace bw {

BW_REGISTER_COMPONENT(Filler)

void Filler::Describe(TypeBuilder<Filler>& r) { r.field("FillBar", &Filler::FillBar); }

void Filler::OnActivate() {
  if (FillBar) FillBar->setLocalScale({0.0f, 1.0f, 1.0f});
}

}  // namespace bw
