#pragma once
// Shows a screen-edge pointer to its object while the object is active and
// the component enabled, in one of the indicator kit's styles.
//
// `markAt` is the point of the object that is marked and measured to, in its
// own space: where a machine must reach (a load's eye above its foot).
//
//   { "type": "OffScreenPointerItem", "indicatorId": 0, "markAt": [0, 5.75, 0] }
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class OffScreenIndicator;

class OffScreenPointerItem : public Component {
  BW_COMPONENT(OffScreenPointerItem)
 public:
  OffScreenIndicator* m_OffScreenIndicator = nullptr;  // from the hub
  int indicatorId = 0;  // style index, clamped into the kit's styles
  Vec3 markAt{0.0f};

  void RemoveItem();

  void OnActivate() override;
  void OnDeactivate() override;

 private:
  Routine AddItem();
};

}  // namespace bw
