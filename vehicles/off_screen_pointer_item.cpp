/*
 * Adds its object to the hub's off-screen indicator on activation and removes it on deactivation.
 * Adding runs as a routine that retries each frame, because the hub or its indicator may not exist
 * yet.
 */
#include "vehicles/off_screen_pointer_item.h"

#include <algorithm>

#include "platform/core/field_codec.h"
#include "platform/hud/off_screen_indicator.h"
#include "vehicles/gameplay_hub.h"

namespace bw {

BW_REGISTER_COMPONENT(OffScreenPointerItem)

void OffScreenPointerItem::Describe(TypeBuilder<OffScreenPointerItem>& r) {
  r.field("m_OffScreenIndicator", &OffScreenPointerItem::m_OffScreenIndicator);
  r.field("indicatorId", &OffScreenPointerItem::indicatorId);
  r.field("markAt", &OffScreenPointerItem::markAt);
  r.op("RemoveItem", &OffScreenPointerItem::RemoveItem);
}

void OffScreenPointerItem::OnActivate() { StartRoutine(AddItem()); }

void OffScreenPointerItem::OnDeactivate() { RemoveItem(); }

Routine OffScreenPointerItem::AddItem() {
  while (!m_OffScreenIndicator) {
    if (GameplayHub* hub = GameplayHub::Live()) m_OffScreenIndicator = hub->offScreenIndicator();
    if (m_OffScreenIndicator) break;
    co_await NextFrame();
  }
  // With no styles the upper bound would be -1, and std::clamp needs low <= high. With 3 styles,
  // id 7 becomes 2 and -1 becomes 0.
  const int lastStyle = std::max(0, m_OffScreenIndicator->styleCount() - 1);
  m_OffScreenIndicator->AddIndicator(sceneObject(), std::clamp(indicatorId, 0, lastStyle), markAt);
}

void OffScreenPointerItem::RemoveItem() {
  // Without an indicator nothing has been added yet, so there is nothing to remove.
  if (m_OffScreenIndicator) m_OffScreenIndicator->RemoveIndicator(sceneObject());
}

}  // namespace bw
