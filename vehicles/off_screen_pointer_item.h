#pragma once
// Shows a screen-edge pointer to its object while the object is active and
// the component enabled, in one of the indicator kit's styles.
//
//   { "type": "OffScreenPointerItem", "indicatorId": 0 }
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class OffScreenIndicator;

class OffScreenPointerItem : public Component {
  BW_COMPONENT(OffScreenPointerItem)
 public:
  OffScreenIndicator* m_OffScreenIndicator = nullptr;  // from the hub
  int indicatorId = 0;  // style index, clamped into the kit's styles

  void RemoveItem();

  void OnActivate() override;
  void OnDeactivate() override;

 private:
  Routine AddItem();
};

}  // namespace bw
