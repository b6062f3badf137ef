// The analytics component over the local analytics kit.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/field_codec.h"
#include "platform/partners/analytics_sdk.h"
#include "services/analytics_initialization.h"
#include "tests/flow/game_test.h"

namespace bw::test {
namespace {

// Exercises the analytics component in three ways: events around its dependency check, kits that
// never become available, and how event names are built. Booting comes first, then the component
// is made, and the check's result arrives only once the main loop has run a frame. What was really
// written is judged from the event file in the data folder, with the log as a second witness.
class AnalyticsTest : public GameTest {
 protected:
  // Parses one JSON object per line. A file that was never written gives an empty list, and a line
  // that is not valid JSON throws and so fails the test.
  std::vector<nlohmann::json> Events() {
    std::vector<nlohmann::json> out;
    std::ifstream in(data_ / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
};

TEST_F(AnalyticsTest, EventsBeforeTheCheckAreLostAndLaterOnesAreWritten) {
  Boot();
  auto* analytics = MakeWith<AnalyticsInitialization>("Analytics");
  EXPECT_EQ(AnalyticsInitialization::instance, analytics);
  EXPECT_TRUE(analytics->sceneObject()->carriedAcrossLoads());
  EXPECT_EQ(analytics->dependencyStatus, analytics::DependencyState::Unavailable);
  AnalyticsInitialization::LogEvent("KelvarroLevel1Started");  // too early
  engine().Frame(kFrame);  // the check reports back on the main loop
  EXPECT_EQ(analytics->dependencyStatus, analytics::DependencyState::Available);
  ASSERT_TRUE(AnalyticsInitialization::analyticsInitialized);
  AnalyticsInitialization::LogEvent("KelvarroLevel2Restarted");
  AnalyticsInitialization::LogEvent("KelvarroLevel2Failed");
  const auto events = Events();
  // Two and not three: the early event was dropped, not queued until the check reported.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["name"], "KelvarroLevel2Restarted");
  EXPECT_EQ(events[1]["name"], "KelvarroLevel2Failed");
  EXPECT_TRUE(events[0]["time"].is_string());
  EXPECT_TRUE(Log::Contains("KelvarroLevel2Failed"));
  EXPECT_FALSE(Log::Contains("KelvarroLevel1Started"));
}

TEST_F(AnalyticsTest, AnUnavailableKitLogsItsStatusOnceAndDropsEverything) {
  const struct {
    const char* setting;
    const char* status;
  } cases[] = {{"unavailable", "Unavailable"},
               {"Missing", "Missing"},
               {"not-a-status", "Unavailable"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    // The flag is static and outlives the component, so it is cleared to keep a value from an
    // earlier test out of the check below.
    AnalyticsInitialization::analyticsInitialized = false;
    Boot(0, {{"analytics.dependencies", c.setting}});
    MakeWith<AnalyticsInitialization>("Analytics");
    RunFor(0.5);
    EXPECT_FALSE(AnalyticsInitialization::analyticsInitialized);
    // The first and third cases expect the same line, so a count of one also needs each boot to
    // begin with an empty log.
    EXPECT_EQ(CountLog(std::string("Could not resolve all analytics dependencies: ") + c.status), 1);
    AnalyticsInitialization::LogEvent("KelvarroLevel1Started");
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(Log::Contains("KelvarroLevel1Started"));
  }
}

TEST_F(AnalyticsTest, EventNamesCarryTheLevelNumberWithoutPadding) {
  EXPECT_EQ(AnalyticsInitialization::LevelEventName(4, "Restarted"), "KelvarroLevel4Restarted");
  EXPECT_EQ(AnalyticsInitialization::LevelEventName(12, "Failed"), "KelvarroLevel12Failed");
}

}  // namespace
}  // namespace bw::test
