/*
 * Checks the analytics kit's dependencies on creation and, if they are available, sets collection
 * by the stored consent answer. The check's callback reaches OnDependencyCheck, which either logs
 * the failure or goes on to InitializeAnalytics. The static flag set there gates both
 * ConsentAnswered and LogEvent.
 */
#include "services/analytics_initialization.h"

#include "game/scene_singleton.h"
#include "game/stored_keys.h"
#include "platform/core/field_codec.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"

namespace bw {

BW_REGISTER_COMPONENT(AnalyticsInitialization)

bool AnalyticsInitialization::analyticsInitialized = false;
AnalyticsInitialization* AnalyticsInitialization::instance = nullptr;

void AnalyticsInitialization::Describe(TypeBuilder<AnalyticsInitialization>& r) {
  r.field("dependencyStatus", &AnalyticsInitialization::dependencyStatus);
}

void AnalyticsInitialization::OnCreate() {
  SceneObject::KeepAcrossSceneLoads(sceneObject());
  // The newest component takes the slot, and the earlier one is not destroyed here.
  TakeSingleton(instance, this, SingletonRule::LatestTakes);
  WeakRef<AnalyticsInitialization> self(this);
  analytics::CheckDependencies([self](analytics::DependencyState status) {
    if (AnalyticsInitialization* me = self.get()) me->OnDependencyCheck(status);
  });
}

void AnalyticsInitialization::OnDestroyed() { ReleaseSingleton(instance, this); }

void AnalyticsInitialization::OnDependencyCheck(analytics::DependencyState status) {
  dependencyStatus = status;
  if (status == analytics::DependencyState::Available) {
    InitializeAnalytics();
    return;
  }
  Log::Error(std::string("Could not resolve all analytics dependencies: ") + analytics::StateName(status));
}

void AnalyticsInitialization::InitializeAnalytics() {
  // Must come before the call below, which does nothing while the flag is false.
  analyticsInitialized = true;
  ConsentAnswered();
}

bool AnalyticsInitialization::ConsentDeclined() {
  // A missing key is not a refusal: until the prompt is answered, this returns false.
  return Prefs::HasKey(StoredKeys::IsUserConsent) && Prefs::ReadInt(StoredKeys::IsUserConsent) == 0;
}

void AnalyticsInitialization::ConsentAnswered() {
  // An answer given before the kit is ready is not lost, because InitializeAnalytics calls this
  // again and reads the stored value.
  if (analyticsInitialized) analytics::EnableCollection(!ConsentDeclined());
}

void AnalyticsInitialization::LogEvent(std::string_view info) {
  if (!analyticsInitialized || ConsentDeclined()) return;
  analytics::LogEvent(info);
  Log::Error(info);
}

// Level 7 with the suffix "Failed" gives "KelvarroLevel7Failed".
std::string AnalyticsInitialization::LevelEventName(int level, std::string_view suffix) {
  std::string name = "KelvarroLevel";
  name += std::to_string(level);
  name += suffix;
  return name;
}

void AnalyticsInitialization::LogLevelEvent(int level, std::string_view suffix) {
  LogEvent(LevelEventName(level, suffix));
}

}  // namespace bw
