/*
 * Reads the stored sum afresh at every activation; cash stored while the object is already showing
 * appears only next time.
 */
#include "levels/set_total_cash.h"

#include "game/stored_keys.h"
#include "levels/first_child_text.h"
#include "platform/core/field_codec.h"
#include "platform/core/prefs.h"

namespace bw {

BW_REGISTER_COMPONENT(SetTotalCash)

void SetTotalCash::Describe(TypeBuilder<SetTotalCash>&) {}

void SetTotalCash::OnActivate() {
  SetFirstChildText(*sceneObject(), std::to_string(Prefs::ReadInt(StoredKeys::PlayerCash)));
}

}  // namespace bw
