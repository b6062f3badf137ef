#pragma once
// Starts the analytics kit once per app run and sends the game's events.
// Lives in the start-up scene and survives every scene load.
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/partners/analytics_sdk.h"

namespace bw {

class AnalyticsInitialization : public Component {
  BW_COMPONENT(AnalyticsInitialization)
 public:
  // True once the kit is ready and collection is on; false until then.
  static bool analyticsInitialized;
  // The component created last.
  static AnalyticsInitialization* instance;

  // Until the check completes: unavailable for other reasons.
  analytics::DependencyState dependencyStatus = analytics::DependencyState::Unavailable;

  // Sends the event named `info`; dropped (not queued) while analytics is
  // off or the player has declined on the consent prompt.
  static void LogEvent(std::string_view info);
  // The player's stored answer on the consent prompt is "No".
  static bool ConsentDeclined();
  // The consent prompt was answered: collection follows the answer.
  static void ConsentAnswered();

  // "KelvarroLevel" + level + suffix ("Started", "Restarted", "Failed").
  static std::string LevelEventName(int level, std::string_view suffix);
  // The same, sent at once.
  static void LogLevelEvent(int level, std::string_view suffix);

  void OnCreate() override;
  void OnDestroyed() override;

 private:
  void OnDependencyCheck(analytics::DependencyState status);
  void InitializeAnalytics();
};

}  // namespace bw
