#pragma once
// What the start-up scene does once the consent answer is settled. The
// consent prompt hands over to the first shown one; the start-up screen that
// implements it (flow/SplashScreen) sits above the services.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class AfterConsent : public Component {
  BW_COMPONENT(AfterConsent)
 public:
  // Consent is settled: go on with loading the game.
  virtual void EnableLoading() = 0;
};

}  // namespace bw
