/*
 * Binds the panel record's label and object to their field names in scene content.
 */
#include "game/control_name.h"

#include "platform/core/field_codec.h"

namespace bw {

void ControlScreen::Describe(RecordBuilder<ControlScreen>& r) {
  r.field("_ControlName", &ControlScreen::_ControlName);
  r.field("ControlUIObject", &ControlScreen::ControlUIObject);
}

}  // namespace bw
