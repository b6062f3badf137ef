#pragma once
// Shows the stored total cash in its first child's text, each time its
// object is shown (so on the level-complete screen it includes the reward
// just paid).
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class SetTotalCash : public Component {
  BW_COMPONENT(SetTotalCash)
 public:
  void OnActivate() override;
};

}  // namespace bw
