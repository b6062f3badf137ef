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

BW_DECLARE_ENUM(DependencyState, (Available, 0), (Disabled, 1), (Invalid, 2), (Missing, 3), (NoPermission, 4),
    (NeedsUpdate, 5), (Updating, 6), (Unavailable, 7))

const char* StateName(DependencyState status);

// Checks the kit's dependencies on a worker thread (inline when the engine
// runs without threads); `done` runs on the main loop in the first frame
// after the check has finished.
void CheckDependencies(std::function<void(DependencyState)> done);

// Events are dropped until collection is enabled.
void EnableCollection(bool enabled);
bool collectionEnabled();

void LogEvent(std::string_view name);

// The file events go to.
std::string EventFilePath();

}  // namespace bw::analytics
