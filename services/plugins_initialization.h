#pragma once
// Three process-wide flags, false when the app starts and never reset.
#include "platform/core/component.h"
#include "platform/core/registry.h"

namespace bw {

class PluginsInitialization : public Component {
  BW_COMPONENT(PluginsInitialization)
 public:
  static bool isPluginInitialized;
  // Grant-once flag of the level menu's rewarded-video unlock.
  static bool isRewarded;
  static bool isConsent;

  void RegisterEvents();
  void onAdsInitialization();

  void OnFirstFrame() override;
};

}  // namespace bw
