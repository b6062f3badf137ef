#pragma once
// For panels that must come back hidden: whenever the panel stops being
// shown (also when only an ancestor is hidden), it hides itself.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class ResetPanel : public Component {
  BW_COMPONENT(ResetPanel)
 public:
  void OnDeactivate() override;
};

}  // namespace bw
