#pragma once
// The analytics kit: a dependency check that runs off the main thread and
// reports back on the main loop, a collection switch, and named events.
// Nothing goes over the network: each logged event is appended as one JSON
// line {"time": UTC, "name": NAME} to analytics.jsonl in the data folder.
//
// Launch setting "analytics.dependencies" (--set analytics.dependencies=...)
// fixes what the check reports: "available" (default), "unavailable", or a
// status name below.
#include <functional>
#include <string_view>

#include "platform/core/registry.h"

namespace bw::analytics {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};
BW_ENUM(DependencyStatus, {"Available", 0}, {"UnavailableDisabled", 1}, {"UnavailableInvalid", 2},
        {"UnavailableMissing", 3}, {"UnavailablePermission", 4}, {"UnavailableUpdateRequired", 5},
        {"UnavailableUpdating", 6}, {"UnavailableOther", 7})

const char* StatusName(DependencyStatus status);

// Checks the kit's dependencies on a worker thread (inline when the engine
// runs without threads); `done` runs on the main loop in the first frame
// after the check has finished.
void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);

// Events are dropped until collection is enabled.
void SetAnalyticsCollectionEnabled(bool enabled);
bool collectionEnabled();

void LogEvent(std::string_view name);

// The file events go to.
std::string EventFilePath();

}  // namespace bw::analytics
