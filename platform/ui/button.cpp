#include "platform/ui/button.h"

namespace bw {

BW_REGISTER_COMPONENT(Button)

void Button::Describe(TypeBuilder<Button>& r) {
  r.base<Selectable>();
  r.field("onClick", &Button::onClick);
  r.op("Click", &Button::Click);
}

}  // namespace bw
