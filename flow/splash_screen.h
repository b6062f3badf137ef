#pragma once
// The start-up screen: once consent is settled it shows its loading visuals
// (its first child), asks for the app-open advert after 8 s and moves on to
// the next scene (the main menu) 1 s later.
#include "platform/core/registry.h"
#include "services/after_consent.h"

namespace bw {

class SplashScreen : public AfterConsent {
  BW_COMPONENT(SplashScreen)
 public:
  static constexpr double kWaitBeforeAdvert = 8.0;  // game seconds
  static constexpr double kWaitAfterAdvert = 1.0;

  void EnableLoading() override;

 private:
  Routine LoadingWait();
};

}  // namespace bw
