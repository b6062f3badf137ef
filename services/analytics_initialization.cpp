#include "services/analytics_initialization.h"

#include "flow/scene_controller.h"
#include "platform/core/log.h"

namespace bw {

BW_REGISTER_COMPONENT(AnalyticsInitialization)

bool AnalyticsInitialization::analyticsInitialized = false;
AnalyticsInitialization* AnalyticsInitialization::instance = nullptr;

void AnalyticsInitialization::Describe(TypeBuilder<AnalyticsInitialization>& r) {
  r.field("dependencyStatus", &AnalyticsInitialization::dependencyStatus);
}

void AnalyticsInitialization::Awake() {
  GameObject::DontDestroyOnLoad(gameObject());
  instance = this;
  WeakRef<AnalyticsInitialization> self(this);
  analytics::CheckAndFixDependenciesAsync([self](analytics::DependencyStatus status) {
    if (AnalyticsInitialization* me = self.get()) me->OnDependencyCheck(status);
  });
}

void AnalyticsInitialization::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void AnalyticsInitialization::OnDependencyCheck(analytics::DependencyStatus status) {
  dependencyStatus = status;
  if (status == analytics::DependencyStatus::Available) {
    InitializeAnalytics();
    return;
  }
  Log::Error(std::string("Could not resolve all analytics dependencies: ") + analytics::StatusName(status));
}

void AnalyticsInitialization::InitializeAnalytics() {
  analytics::SetAnalyticsCollectionEnabled(true);
  analyticsInitialized = true;
}

void AnalyticsInitialization::LogEvent(std::string_view info) {
  if (!analyticsInitialized) return;
  analytics::LogEvent(info);
  Log::Error(info);
}

std::string AnalyticsInitialization::LevelEventName(int level, std::string_view suffix) {
  std::string name = "KelvarroLevel";
  name += std::to_string(level);
  name += suffix;
  return name;
}

void AnalyticsInitialization::LogLevelEvent(std::string_view suffix) {
  const int level = SceneController::instance ? SceneController::instance->currentLevel : 1;
  LogEvent(LevelEventName(level, suffix));
}

}  // namespace bw
