#pragma once
// On a screen object: asks for banners or an interstitial each time the
// screen opens (after 0.5 s of real time) and swaps the banners back when it
// closes.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class AdShower : public Component {
  BW_COMPONENT(AdShower)
 public:
  static constexpr double kOpenDelay = 0.5;  // real seconds

  bool ShowBanner = false;
  bool ShowRectBanner = false;
  bool ShowIntestitial = false;

  void OnActivate() override;
  void OnDeactivate() override;

 private:
  Routine RequestAds();
};

}  // namespace bw
