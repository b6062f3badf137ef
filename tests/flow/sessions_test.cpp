// End-to-end sessions of tests/scripts over the game's own content, where a
// session alone cannot tell: a second start on the same data folder, and
// whether the game really quit.
#include <gtest/gtest.h>

#include <string>

#include "app/run.h"
#include "app/script.h"
#include "platform/core/engine.h"
#include "tests/flow/game_test.h"

namespace bw::test {
namespace {

const std::string kScripts = std::string(BW_TEST_FIXTURES) + "/../scripts/";

EngineOptions GameOptions(const std::string& dataDir) {
  EngineOptions o;
  o.contentDir = BW_DEFAULT_CONTENT_DIR;
  o.dataDir = dataDir;
  o.headless = true;
  o.echoLog = false;
  return o;
}

// One run of the game with a session, as the command line would start it.
int Play(const std::string& dataDir, const std::string& session, const std::string& scene = {}) {
  LaunchOptions launch;
  launch.engine = GameOptions(dataDir);
  launch.scene = scene;
  launch.script = kScripts + session;
  launch.frames = 60 * 60;
  return RunGame(launch);
}

class SessionsTest : public GameTest {};

TEST_F(SessionsTest, TheNextStartFollowsTheStoredAnswer) {
  const struct {
    const char* first;
    const char* second;
  } runs[] = {{"startup_consent_ok.session", "flow_second_start/after_ok.session"},
              {"startup_consent_no.session", "flow_second_start/after_no.session"}};
  for (const auto& r : runs) {
    SCOPED_TRACE(r.first);
    TempDir data;
    EXPECT_EQ(Play(data.path(), r.first), 0);
    EXPECT_EQ(Play(data.path(), r.second), 0);
  }
}

TEST_F(SessionsTest, TheAdsTestScreensReachEveryPlacement) {
  TempDir data;
  EXPECT_EQ(Play(data.path(), "flow_test_screens/splash_to_sample.session", "Splash"), 0);
}

// Plays a session in this process and reports whether the game asked to quit.
bool PlayUntilQuit(const std::string& dataDir, const std::string& file, std::string& failure) {
  Engine engine(GameOptions(dataDir));
  if (!engine.LoadProject() || !engine.LoadSceneNow(0)) {
    failure = "no start";
    return false;
  }
  Session session;
  if (!session.Load(kScripts + file, failure)) return false;
  for (int frame = 0; frame < 60 * 60 && !engine.quitRequested() && !session.finished(); ++frame) {
    engine.Frame(1.0 / 60.0);
    session.Tick(engine);
  }
  // A key pressed on the last line reaches the game in the next frames.
  for (int frame = 0; frame < 3 && !engine.quitRequested(); ++frame) engine.Frame(1.0 / 60.0);
  failure = session.failure();
  return engine.quitRequested() && session.finished() && !session.failed();
}

TEST_F(SessionsTest, TheExitDialogAndTheBackKeyQuitTheGame) {
  for (const char* file :
       {"mainmenu_settings.session", "mainmenu_back_key.session", "mainmenu_dialogs_back_key.session"}) {
    SCOPED_TRACE(file);
    TempDir data;
    std::string failure;
    EXPECT_TRUE(PlayUntilQuit(data.path(), file, failure)) << failure;
  }
}

}  // namespace
}  // namespace bw::test
