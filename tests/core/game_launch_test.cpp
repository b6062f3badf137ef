// The game binary's start: where a run keeps its data, what reaches the
// terminal, and a windowed start with no display.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "platform/core/prefs.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {
namespace {

// An exit code of -1 stands for a run whose shell did not exit normally.
struct GameRun {
  int exitCode = -1;
  std::string stderrText;
};

// Runs the game with `env` in front (VAR=VALUE ...) and `args`, in `dir`.
GameRun Game(const TempDir& dir, const std::string& env, const std::string& args) {
  // The `cd` makes relative names in `args`, such as check.session or kept, land in `dir`. `env`
  // may also hold options of the env command, such as -u, or be empty. Each run overwrites
  // stderr.txt.
  const std::string cmd = "cd " + dir.path() + " && env " + env + " " + BW_GAME_BINARY + " " + args + " 2>" +
                          (dir / "stderr.txt");
  // Returns only when the game has ended, so stderr.txt is complete when it is read and callers
  // may check what the run left behind.
  const int status = std::system(cmd.c_str());
  std::ifstream in(dir / "stderr.txt");
  GameRun run;
  run.stderrText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // system() gives a wait status, not the exit code: an exit with 1 arrives as 256 on Linux and is
  // unpacked to 1 here.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(GameLaunchTest, RunsThatAreNotAPlainPlayLeaveThePlayersDataFolderAlone) {
  TempDir dir;
  std::ofstream(dir / "check.session") << "expect scene 0\n+0.2 expect nopref LevelsUnlocked\n";
  // Both variables point into the temporary folder, so a run that did write to the player's folder
  // would show up under `home`, where the test looks.
  const std::string home = dir / "home";
  const std::string env = "HOME=" + home + " XDG_DATA_HOME=" + home;
  const std::string content = "--headless --content " + FixturePath("core");
  const std::string game = "--headless --content " + std::string(BW_DEFAULT_CONTENT_DIR);
  const struct {
    std::string args;
    const char* kind;
    int exitCode;  // a self-play stopped before its level ends fails
  } runs[] = {
      {content + " --script check.session", "a scripted", 0},
      {content + " --frames 20", "a headless", 0},
      {game + " --frames 20 --autoplay --set level=7", "a self-play", 1},
  };
  for (const auto& r : runs) {
    // The second run meets whatever the first left in `home`; the scripted one also expects
    // LevelsUnlocked to be unset each time.
    for (int i = 0; i < 2; ++i) {
      const GameRun run = Game(dir, env, r.args);
      ASSERT_EQ(run.exitCode, r.exitCode) << r.args << "\n" << run.stderrText;
      std::smatch folder;
      // The first group takes two words, the second the path up to the comma: "a scripted run:
      // settings and logs in /tmp/x, removed at exit" gives "a scripted" and "/tmp/x". The matches
      // point into run.stderrText, which must outlive them.
      ASSERT_TRUE(std::regex_search(run.stderrText, folder, std::regex("(\\S+ \\S+) run: settings and logs in (\\S+), removed at exit")))
          << r.args << "\n" << run.stderrText;
      EXPECT_EQ(folder[1].str(), r.kind);
      EXPECT_FALSE(std::filesystem::exists(folder[2].str())) << r.args << ": the run's folder outlived it";
    }
    EXPECT_FALSE(std::filesystem::exists(home + "/bridgeworks")) << r.args << " wrote into the player's folder";
  }
  // Named, the folder is the run's to keep.
  const GameRun kept = Game(dir, env, content + " --data-dir kept --script check.session");
  ASSERT_EQ(kept.exitCode, 0) << kept.stderrText;
  EXPECT_TRUE(std::filesystem::exists(dir / "kept/debug.log"));
}

TEST(GameLaunchTest, DebugLinesReachTheTerminalOnlyWhenVerbose) {
  TempDir dir;
  const std::string args = "--headless --frames 30 --data-dir data --content " + std::string(BW_DEFAULT_CONTENT_DIR);
  const GameRun quiet = Game(dir, "", args);
  ASSERT_EQ(quiet.exitCode, 0) << quiet.stderrText;
  EXPECT_EQ(quiet.stderrText.find("[debug]"), std::string::npos) << quiet.stderrText;
  std::ifstream log(dir / "data/debug.log");
  // The extra parentheses round the first iterator keep this from being parsed as a function
  // declaration.
  const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(logged.empty()) << "the start wrote no debug lines to compare with";
  const GameRun verbose = Game(dir, "", args + " --verbose");
  ASSERT_EQ(verbose.exitCode, 0) << verbose.stderrText;
  EXPECT_NE(verbose.stderrText.find("[debug]"), std::string::npos);
}

TEST(GameLaunchTest, AWindowedStartWithoutADisplaySaysSoInOneLine) {
  TempDir dir;
  // The -u options take the variables out of the game's environment, so the result does not depend
  // on the desktop the tests run on.
  const GameRun run = Game(dir, "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                       "--frames 3 --data-dir data --content " + FixturePath("core"));
  EXPECT_EQ(run.exitCode, 1) << run.stderrText;
  EXPECT_NE(run.stderrText.find("--headless"), std::string::npos) << run.stderrText;
  // Counts line ends, so any further message on stderr fails this too.
  EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1) << run.stderrText;
}

}  // namespace
}  // namespace bw::test

namespace bw::test {
namespace {

// Two games finishing levels at the same time on one data folder, twenty
// times over: every level's stars and time and every reward stay stored.
TEST(GameLaunchTest, TwoGamesFinishingLevelsOnOneDataFolderLoseNothing) {
  constexpr int kRounds = 20;
  TempDir dir;
  // Kept through all the rounds, so the cash adds up from one to the next.
  const std::string data = dir / "data";
  auto play = [&](int level) {
    return std::string(BW_GAME_BINARY) + " --headless --autoplay --set level=" + std::to_string(level) +
           " --data-dir " + data + " --content " + BW_DEFAULT_CONTENT_DIR + " >/dev/null 2>&1";
  };
  for (int round = 1; round <= kRounds; ++round) {
    // Both games run in the background of one subshell. A bare `wait` returns 0 whatever they
    // returned, so a game that failed shows in the stored values below, not here.
    const std::string both = "(" + play(1) + " & " + play(2) + " & wait)";
    ASSERT_EQ(std::system(both.c_str()), 0);
    // A fresh store each round reads what is on disk once both games are gone.
    PrefsStore stored;
    stored.Open(data + "/settings.json");
    // Each finished level pays 5000: after round 3 the total is 3 * 2 * 5000 = 30000, and one
    // overwritten reward would leave it 5000 short.
    ASSERT_EQ(stored.ReadInt("PlayerCash", 0), round * 2 * 5000) << "round " << round;
    // Has to be 3 whichever of the two games saves last.
    ASSERT_EQ(stored.ReadInt("LevelsUnlocked", 0), 3) << "round " << round;
    // A lost key reads as the default 0 and fails the comparison.
    for (const char* key : {"StarLevel1", "StarLevel2", "levelTimeValue1", "levelTimeValue2"})
      ASSERT_GT(stored.ReadInt(key, 0), 0) << key << ", round " << round;
  }
}

}  // namespace
}  // namespace bw::test
