#pragma once
// The rate-the-app prompt. Expects a GenericUIFunctions on the same object.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class RateUsScreenController : public Component {
  BW_COMPONENT(RateUsScreenController)
 public:
  void Dismiss();
  void LikeIt();
};

}  // namespace bw
