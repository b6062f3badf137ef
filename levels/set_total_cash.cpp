#include "levels/set_total_cash.h"

#include "flow/stored_keys.h"
#include "levels/first_child_text.h"
#include "platform/core/prefs.h"

namespace bw {

BW_REGISTER_COMPONENT(SetTotalCash)

void SetTotalCash::Describe(TypeBuilder<SetTotalCash>&) {}

void SetTotalCash::OnEnable() {
  SetFirstChildText(*gameObject(), std::to_string(Prefs::GetInt(StoredKeys::PlayerCash)));
}

}  // namespace bw
