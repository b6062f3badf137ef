#pragma once
// Shows the cash reward of a level completion in its first child's text,
// each time its object is shown.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class SetLevelCash : public Component {
  BW_COMPONENT(SetLevelCash)
 public:
  void OnActivate() override;
};

}  // namespace bw
