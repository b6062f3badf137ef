// Scripted sessions: timing, checks, and how a failed check is reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

#include "app/script.h"
#include "platform/core/prefs.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "probe_components.h"
#include "tests/support/engine_fixture.h"

namespace bw::test {
namespace {

class SessionTest : public EngineTest {
 protected:
  void SetUp() override {
    StartEngine();
    ASSERT_TRUE(engine().LoadProject());
    ASSERT_TRUE(engine().LoadSceneNow(0));
  }
  // Plays `text` for up to `maxFrames`; returns the failure ("" when it held).
  std::string Play(const std::string& text, int maxFrames = 600) {
    // Three kinds of result besides "": a text that does not parse gives "parse: ...", a script
    // still running after maxFrames gives "unfinished", and a failed line gives its own message. A
    // script that hangs can thus not pass for one that held.
    Session s;
    std::string error;
    if (!s.Parse("t.session", text, error)) return "parse: " + error;
    for (int i = 0; i < maxFrames && !s.finished(); ++i) {
      // The frame comes before the tick, so each script line sees the state that this frame left
      // behind. The default 600 frames are 10 s of session time.
      engine().Frame(1.0 / 60.0);
      s.Tick(engine());
    }
    if (!s.finished()) return "unfinished";
    return s.failure();
  }
};

TEST_F(SessionTest, ExpectationsThatHoldPass) {
  SceneObject* board = SceneObject::Find("/Board");
  auto* h = board->Attach<Holder>();
  // These values are what the script below compares as text: the enum by its name, the vector as
  // [1,2,3], and the float 1.0 as plain 1.
  h->count = 3;
  h->mood = Mood::Busy;
  h->offset = {1, 2, 3};
  Prefs::WriteFloat("SoundVolume", 1.0f);
  EXPECT_EQ(Play(R"(# a comment line
expect scene 0
expect scene first
expect active /Board/Label
expect active Label
expect active type:Holder
expect field /Board Holder.count 3
expect field Board Holder.mood Busy
expect field Board Holder.offset [1,2,3]
expect pref SoundVolume 1
expect nopref LevelsUnlocked
expect timescale 1
)"),
            "");
}

TEST_F(SessionTest, FailedExpectationNamesTheLineAndBothValues) {
  Prefs::WriteInt("LevelsUnlocked", 2);
  const struct {
    const char* script;
    const char* failure;
  } cases[] = {
      {"expect scene 0\nexpect scene 1\n", "t.session:2: expected scene 1, found scene 0"},
      {"\n\nexpect pref LevelsUnlocked 5", "t.session:3: expected LevelsUnlocked = 5, found LevelsUnlocked = 2"},
      {"expect inactive /Board", "t.session:1: expected /Board inactive, found /Board active"},
      {"expect active /Nowhere", "t.session:1: expected /Nowhere active, found no object at /Nowhere"},
      {"expect log \"never said\"", "t.session:1: expected a log line with \"never said\", found none"},
      {"frobnicate", "t.session:1: unknown command 'frobnicate'"},
      {"wait-until scene 1 within 0.5", "t.session:1: expected scene 1 within 0.5 s, found scene 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(Play(c.script), c.failure);
  }
}

// A session handed around cannot write over the player's files: dump and
// screenshot stay inside its output folder.
TEST_F(SessionTest, WritesStayInsideTheOutputFolder) {
  TempDir outside;
  TempDir out;
  std::filesystem::create_directories(out / "sub");
  // Both links lie inside the output folder by name but lead out of it, so comparing path text
  // alone would let them through. The target victim.json does not exist, which means the file link
  // must be caught although it points at nothing yet.
  std::filesystem::create_symlink(outside.path(), out / "away");
  std::filesystem::create_symlink(outside / "victim.json", out / "bait.json");
  const struct {
    std::string line;
    std::string written;  // "" when the line must fail
  } cases[] = {
      {"dump state.json", out / "state.json"},
      {"dump sub/state.json", out / "sub/state.json"},
      {"dump " + (out / "abs.json"), out / "abs.json"},
      {"dump ../state.json", ""},
      {"dump sub/../../state.json", ""},
      {"dump " + (outside / "victim.json"), ""},
      {"dump away/victim.json", ""},  // a folder link that points out
      {"dump bait.json", ""},         // a file link that points out
      {"screenshot ../shot.png", ""},
  };
  for (const auto& c : cases) {
    Session s;
    std::string error;
    // The session is parsed under a full path in the output folder, and that path is what the
    // failure message below starts with.
    ASSERT_TRUE(s.Parse(out / "t.session", c.line + "\nquit\n", error)) << error;
    s.SetOutputFolder(out.path());
    for (int i = 0; i < 5 && !s.finished(); ++i) {
      engine().Frame(1.0 / 60.0);
      s.Tick(engine());
    }
    if (!c.written.empty()) {
      EXPECT_EQ(s.failure(), "") << c.line;
      EXPECT_TRUE(std::filesystem::exists(c.written)) << c.line;
    } else {
      EXPECT_NE(s.failure().find(out / "t.session:1: "), std::string::npos) << c.line << ": " << s.failure();
      EXPECT_NE(s.failure().find("is outside the output folder " + out.path()), std::string::npos) << s.failure();
    }
  }
  // Covers the direct path and both links at once: nothing may have arrived in the other folder.
  EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
  // Both "../state.json" and "sub/../../state.json" come down to this one file beside the output
  // folder.
  EXPECT_FALSE(std::filesystem::exists(out.path() + "/../state.json"));
}

// By default a session writes beside itself.
TEST_F(SessionTest, TheOutputFolderIsTheSessionsOwnUnlessGiven) {
  TempDir dir;
  // The unnamed stream closes at the end of the statement, so the text is on disk before Load
  // reads it.
  std::ofstream(dir / "here.session") << "dump here.json\nquit\n";
  Session s;
  std::string error;
  ASSERT_TRUE(s.Load(dir / "here.session", error)) << error;
  std::string path, why;
  EXPECT_TRUE(s.outputFolder().Resolve("here.json", path, why)) << why;
  // The session is loaded but not run, so here.json does not exist; weakly_canonical accepts such
  // a path and still resolves links in the part that does exist.
  EXPECT_EQ(std::filesystem::path(path), std::filesystem::weakly_canonical(dir / "here.json"));
  EXPECT_FALSE(s.outputFolder().Resolve("/etc/passwd", path, why));
}

TEST_F(SessionTest, LinesRunAtTheirTimes) {
  // `at` is real time since the run began, `+T` after the previous line.
  Session s;
  std::string error;
  // Pause is due at 0.5 s, resume at 0.75 s and quit straight after. The resume can come only
  // because real time runs on during the pause.
  ASSERT_TRUE(s.Parse("t", "at 0.5 app pause\n+0.25 app resume\nquit\n", error)) << error;
  std::vector<std::pair<double, bool>> seen;
  for (int i = 0; i < 120 && !s.finished(); ++i) {
    const bool before = engine().paused();
    engine().Frame(1.0 / 60.0);
    s.Tick(engine());
    // Notes the real time of each change of the paused state, so exactly two entries mean one
    // pause and one resume.
    if (engine().paused() != before) seen.push_back({engine().realTime(), engine().paused()});
  }
  ASSERT_EQ(seen.size(), 2u);
  // Lines run only on ticks, which are 1/60 s apart, so a line may come up to one frame late; the
  // 1e-9 takes up rounding.
  EXPECT_NEAR(seen[0].first, 0.5, 1.0 / 60.0 + 1e-9);
  EXPECT_TRUE(seen[0].second);
  EXPECT_NEAR(seen[1].first - seen[0].first, 0.25, 1.0 / 60.0 + 1e-9);
  EXPECT_TRUE(engine().quitRequested());
}

TEST_F(SessionTest, WaitUntilHoldsOnceTheConditionBecomesTrue) {
  Session s;
  std::string error;
  ASSERT_TRUE(s.Parse("t", "wait-until pref PlayerCash 5000 within 2\nexpect pref PlayerCash 5000\n", error));
  // 200 frames are about 3.3 s, more than the 2 s limit, so a wait that timed out would still
  // finish and show its failure.
  for (int i = 0; i < 200 && !s.finished(); ++i) {
    // Written about 0.5 s in, well within the limit, and ahead of the frame and tick that are to
    // notice it.
    if (i == 30) Prefs::WriteInt("PlayerCash", 5000);
    engine().Frame(1.0 / 60.0);
    s.Tick(engine());
  }
  EXPECT_TRUE(s.finished());
  EXPECT_EQ(s.failure(), "");
}

TEST(SessionParseTest, MalformedLinesAreRejectedWithTheirNumber) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"expect text Title \"unclosed", "f:1: unclosed quote"},
      {"\nat soon click X", "f:2: 'at' needs seconds and a command"},
      {"+x quit", "f:1: '+T' needs seconds and a command"},
  };
  for (const auto& c : cases) {
    Session s;
    std::string error;
    EXPECT_FALSE(s.Parse("f", c.text, error));
    EXPECT_EQ(error, c.error);
  }
  std::vector<std::string> words;
  std::string error;
  // Quotes hold words with spaces together and are dropped, while \" inside them gives a plain
  // quote character, so the last word is 02:00 "left".
  ASSERT_TRUE(Session::SplitWords(R"(expect text "/Canvas/Time" "02:00 \"left\"")", words, error));
  EXPECT_EQ(words, (std::vector<std::string>{"expect", "text", "/Canvas/Time", "02:00 \"left\""}));
}

// The game binary itself: exit codes and the failure line on stderr.
int RunGame(const std::string& args, std::string& errorOutput) {
  // A new data folder for each run keeps saved preferences of one run from reaching the next.
  TempDir dir;
  // The arguments go to the shell as they stand, so a path in them must not contain spaces. Only
  // stderr is caught in the file.
  const std::string cmd = std::string(BW_GAME_BINARY) + " " + args + " --data-dir " + dir.path() + " 2>" +
                          (dir / "stderr.txt");
  const int status = std::system(cmd.c_str());
  std::ifstream in(dir / "stderr.txt");
  errorOutput.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // std::system returns a wait status, not the exit code. -1 means the command did not exit
  // normally, and it matches none of the codes the tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GameBinaryTest, ExitCodesTellHowTheRunWent) {
  TempDir dir;
  const std::string good = dir / "good.session", bad = dir / "bad.session";
  // There is no quit: a session also ends when its last line is done, and that counts as success.
  std::ofstream(good) << "expect scene 0\n+0.5 expect nopref LevelsUnlocked\n";
  std::ofstream(bad) << "expect scene 0\n\nexpect scene 3\n";
  const std::string content = " --headless --content " + FixturePath("core");
  std::string err;
  EXPECT_EQ(RunGame(content + " --script " + good, err), 0) << err;
  EXPECT_EQ(RunGame(content + " --script " + bad, err), 1);
  EXPECT_NE(err.find(bad + ":3: expected scene 3, found scene 0"), std::string::npos) << err;
  EXPECT_EQ(RunGame(content + " --frames 120", err), 0) << err;
  EXPECT_EQ(RunGame(content + " --scene first --frames 3", err), 0) << err;
  EXPECT_EQ(RunGame(content + " --scene nowhere --frames 3", err), 1);
  // A bad command line gives 2, a run that fails gives 1. RunGame replaces the text in err, so the
  // search for the usage line sees this run only.
  EXPECT_EQ(RunGame("--frames -3", err), 2);
  EXPECT_NE(err.find("usage: bridgeworks"), std::string::npos);
  EXPECT_EQ(RunGame("--bogus", err), 2);
}

// Damaged or hostile input: exit 2 with the usage for the command line, exit 1
// for a file the run needs, and one line that says what and where.
TEST(GameBinaryTest, BadInputIsRefusedWithOneLine) {
  TempDir dir;
  const std::string content = dir / "content";
  std::filesystem::copy(FixturePath("core"), content, std::filesystem::copy_options::recursive);
  std::filesystem::create_directories(content + "/terrain");
  // "first" comes from the copied fixture and stays sound; the two damaged scenes matter only to
  // the rows that ask for them by name.
  std::ofstream(content + "/project.json") << R"({"build": ["first", "far", "ground"], "layers": ["Default"]})";
  std::ofstream(content + "/scenes/far.json") << R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})";
  std::ofstream(content + "/scenes/ground.json")
      << R"({"objects": [{"name": "G", "components": [{"type": "TerrainCollider", "heightmap": "terrain/valley.json"}]}]})";
  std::ofstream(content + "/terrain/valley.json") << R"({"columns": "many", "rows": 2, "heights": []})";
  const std::string badInput = dir / "bad_input";
  // Copied before the bad input.json is written, so that damage stays in this copy and the other
  // rows do not meet it.
  std::filesystem::copy(content, badInput, std::filesystem::copy_options::recursive);
  std::ofstream(badInput + "/input.json") << R"({"axes": {"Horizontal": {"deadZone": "wide"}}})";
  std::ofstream(dir / "far.session") << "frame 1e65 quit\n";
  std::ofstream(dir / "empty.session") << "# nothing to do\n";
  // A comment line that starts with "# set:" is not skipped: it carries a launch setting, and its
  // record path is held to the session's folder too.
  std::ofstream(dir / "away.session") << "# set: record=../away.session\nquit\n";
  // The frame limit ends the run even if the damaged input were accepted.
  const std::string run = " --headless --frames 5 --content " + content;
  struct Case {
    // Some numbers are picked for their size: 4294967296 is 2^32 and would turn into scene 0 if
    // cut to 32 bits, and 1e308 is a valid double that fits no integer type.
    std::string args;
    int exit;
    std::string line;
  } cases[] = {
      {"--frames 1e308", 2, "--frames needs a whole number"},
      {"--seed nan", 2, "--seed needs a whole number"},
      {"--seed 0.5", 2, "--seed needs a whole number"},
      {"--scene 4294967296", 2, "--scene needs a scene number or name"},
      {"--window nanxnan", 2, "--window needs WIDTHxHEIGHT"},
      {"--set msaa=3", 2, "msaa needs 0, 1, 2, 4, 8 or 16, not '3'"},
      {"--set audio=loud", 2, "audio needs openal or silent"},
      {"--set render=fast", 2, "render needs offscreen"},
      {"--set colour=red", 2, "unknown launch setting 'colour'"},
      {"--set level=0", 2, "level needs a level number"},
      {run + " --screenshot " + dir.path() + "/no/such/folder/x.png", 2, "cannot write the screenshot"},
      {run + " --script " + dir.path(), 1, "cannot be read as a session file"},
      {run + " --script " + (dir / "empty.session"), 1, "the session holds no commands"},
      {run + " --script " + (dir / "away.session"), 1,
       "away.session: # set: record: '../away.session' is outside the output folder"},
      {run + " --script " + (dir / "far.session"), 1, "far.session:1: 'frame' needs a frame number"},
      {run + " --scene far", 1, content + "/scenes/far.json: objects[0].position[0]: number out of range (1e999)"},
      {run + " --scene ground", 1, content + "/terrain/valley.json: columns: expected int, found string"},
      {" --headless --frames 5 --content " + badInput, 1,
       badInput + "/input.json: axes.Horizontal: deadZone: expected float, found string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string err;
    EXPECT_EQ(RunGame(c.args, err), c.exit) << err;
    EXPECT_NE(err.find(c.line), std::string::npos) << err;
    int errorLines = 0;
    for (size_t at = err.find("[error]"); at != std::string::npos; at = err.find("[error]", at + 1)) ++errorLines;
    // At most one, not exactly one, because a refusal may also be reported without the [error]
    // mark.
    EXPECT_LE(errorLines, 1) << err;
  }
}

}  // namespace
}  // namespace bw::test
