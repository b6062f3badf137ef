// --record: a scripted play of raw input, recorded, replays from the
// recording alone to the very same state, frame for frame.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/script.h"
#include "platform/core/field_codec.h"
#include "platform/core/window_event.h"
#include "platform/core/scene_file.h"
#include "platform/input/input_recorder.h"
#include "platform/render/window_input.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/window_events.h"

namespace bw::test {
namespace {

// Stands in for the window's event pump: hands the events due in a frame
// to the input readers at the start of that frame, as the window does.
struct PumpedEvent {
  // Compared with the engine's frameCount() as the frame begins.
  uint64_t frame;
  WindowEvent event;
};
// Global because the engine creates the pump from its registration, which leaves the test no
// object to hand events to. While the list is empty the pump does nothing.
std::vector<PumpedEvent> gPumped;

class WindowPump : public Subsystem {
 public:
  explicit WindowPump(Engine& engine) : engine_(engine) {}
  void BeginFrame() override {
    // Scans the whole list every frame and removes nothing. Events of one frame go out in list
    // order, so a press must be listed before its release.
    for (const PumpedEvent& p : gPumped)
      if (p.frame == engine_.frameCount()) DispatchWindowEvent(p.event);
  }

 private:
  Engine& engine_;
};
BW_REGISTER_SUBSYSTEM("test-window-pump", WindowPump)

WindowEvent Mouse(PointerAction action, int x, int y) { return MouseEvent(action, x, y); }
WindowEvent Finger(PointerAction action, int64_t id, double x, double y) { return FingerEvent(action, id, x, y); }

WindowEvent Key(KeyAction action, const char* name) {
  const int code = KeyCodeNamed(name);
  return WindowEvent::Key(MakeKeyInput(action, code, KeySymbolOf(code)));
}

// Collects an object's path, active flag and component fields, then does the same for its
// children. Components and children go into arrays, so a changed order counts as a difference too.
Json State(const SceneObject& o) {
  Json j = {{"path", o.path()}, {"active", o.ownActive()}};
  for (int i = 0; i < o.componentCount(); ++i) j["components"].push_back(WriteFields(*o.component(i)));
  for (int i = 0; i < o.childCount(); ++i) j["children"].push_back(State(*o.child(i)));
  return j;
}

Json State(const Engine& engine) {
  // The frame number is part of the state, so a replay that stops a frame early or late differs
  // even if its objects match.
  Json all = {{"frame", engine.frameCount()}};
  for (const auto& r : engine.roots()) all["objects"].push_back(State(*r));
  return all;
}

const std::string kPlay = std::string(BW_TEST_FIXTURES) + "/../scripts/record_raw_input.session";

// Runs the game in `dir` with `args`; its exit code.
int Game(const TempDir& dir, const std::string& args) {
  // Changing into `dir` first makes relative names such as recorded.session land in the temporary
  // directory. Each run overwrites stderr.txt, so it has to be read before the next one.
  const std::string cmd = "cd " + dir.path() + " && " + std::string(BW_GAME_BINARY) + " --headless " + args +
                          " 2>" + dir.path() + "/stderr.txt";
  const int status = std::system(cmd.c_str());
  // If the shell did not exit normally the result is -1, which can match neither the 0 nor the 2
  // the tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A failed read is not reported, so callers have to check the text they get.
std::string Read(const std::string& file) {
  std::string text;
  ReadTextFile(file, text);
  return text;
}

TEST(RecordTest, ARecordingReplaysToTheSameStateOnItsOwn) {
  TempDir dir;
  // Not the defaults, so the replay only gets them from the recording.
  ASSERT_EQ(Game(dir, "--content " + FixturePath("record") + " --data-dir " + (dir / "data1") + " --script " + kPlay +
                          " --out . --dt 0.02 --seed 7 --record recorded.session"),
            0)
      << Read(dir / "stderr.txt");
  // Checked for content next, since two missing dumps could otherwise compare as equal.
  const std::string played = Read(dir / "state.json");
  ASSERT_FALSE(played.empty());

  // The recording ends in `frame N quit`; the replay dumps its state just before.
  std::string recording = Read(dir / "recorded.session");
  const size_t last = recording.rfind("frame ");
  ASSERT_NE(last, std::string::npos);
  const std::string quit = recording.substr(last);
  ASSERT_EQ(quit.substr(quit.size() - 6), " quit\n") << recording;
  // Drops the five characters of "quit" and its newline but keeps the space. "frame 40 quit"
  // becomes "frame 40 ", and the line inserted before it reads "frame 40 dump replayed.json".
  const std::string stamp = quit.substr(0, quit.size() - 5);
  recording.insert(last, stamp + "dump replayed.json\n");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // game opens it.
  std::ofstream(dir / "replay.session") << recording;

  // No content, step or seed is passed here, and the fresh data directory keeps anything the first
  // run saved out of reach.
  ASSERT_EQ(Game(dir, "--data-dir " + (dir / "data2") + " --script replay.session"), 0) << Read(dir / "stderr.txt");
  EXPECT_EQ(Read(dir / "replayed.json"), played) << recording;
}

// What arrives in a frame's event pump is replayed so that it is there when
// that frame begins, not a frame early or late.
TEST(RecordTest, EventsFromTheWindowLandInTheFrameTheyCameIn) {
  TempDir dir;
  using P = PointerAction;
  // The mouse button is held from frame 3 to 14 while key C and finger 4 come and go. Frame 10
  // holds a press and its release together, which is lost if only the state at the end of a frame
  // is recorded.
  gPumped = {
      {3, Mouse(P::Move, 924, 261)},           {3, Mouse(P::Down, 924, 261)},
      {4, Key(KeyAction::Down, "C")},          {5, Key(KeyAction::Repeat, "C")},
      {5, Finger(P::Down, 4, 306, 320)},       {6, Finger(P::Move, 4, 380, 340)},
      {7, Finger(P::Move, 4, 420, 427)},       {9, Key(KeyAction::Up, "C")},
      {10, Key(KeyAction::Down, "C")},         {10, Key(KeyAction::Up, "C")},
      {12, Finger(P::Up, 4, 420, 427)},        {14, Mouse(P::Up, 924, 261)},
  };
  // Runs ten frames beyond the last event, in frame 14.
  const int frames = 24;
  const double dt = 1.0 / 60.0;
  Json played;
  {
    Engine engine(HeadlessOptions(FixturePath("record"), dir / "data1"));
    ASSERT_TRUE(engine.LoadProject());
    ASSERT_TRUE(engine.LoadSceneNow(0));
    std::FILE* file = std::fopen((dir / "pumped.session").c_str(), "w");
    ASSERT_NE(file, nullptr);
    // Started after the scene is loaded but before the first frame, so no pumped event is missed.
    // The second engine is given the same content, scene and step by hand.
    InputRecorder::Get()->Start(file, {});
    for (int i = 0; i < frames; ++i) engine.Frame(dt);
    std::string error;
    ASSERT_TRUE(InputRecorder::Get()->Finish(error)) << error;
    played = State(engine);
  }
  // The second engine has a pump as well; without this, each event would arrive both from the pump
  // and from the session.
  gPumped.clear();
  // Two plays in which the input did nothing would also end in equal states, so this makes sure
  // that it had an effect.
  EXPECT_NE(played.dump().find("honking"), std::string::npos) << "the pumped press never reached the horn";

  Engine engine(HeadlessOptions(FixturePath("record"), dir / "data2"));
  ASSERT_TRUE(engine.LoadProject());
  ASSERT_TRUE(engine.LoadSceneNow(0));
  Session session;
  std::string error;
  ASSERT_TRUE(session.Load(dir / "pumped.session", error)) << error;
  // Ticked once before the first frame and then after each one, so the session acts between
  // frames, ahead of the frame about to run.
  session.Tick(engine);
  // The five spare frames bound the loop if the session never finishes.
  for (int i = 0; i < frames + 5 && !session.finished(); ++i) {
    engine.Frame(dt);
    session.Tick(engine);
  }
  EXPECT_FALSE(session.failed()) << session.failure();
  EXPECT_EQ(State(engine), played) << Read(dir / "pumped.session");
}

TEST(RecordTest, TheOpeningCommentsSayHowToStart) {
  Session session;
  std::string error;
  // A comment with an unknown name, such as "Note", is passed over even though it contains a
  // colon.
  ASSERT_TRUE(session.Parse("f",
                            "# content: tests/fixtures/record\n# Note: a comment, not a setting\n# scene: pad\n"
                            "# seed: 7\n# dt: 0.02\n# set: window=1000x600\n\nframe 0 quit\n# dt: 0.5\n",
                            error))
      << error;
  const SessionHeader& h = session.header();
  EXPECT_EQ(h.content, "tests/fixtures/record");
  EXPECT_EQ(h.scene, "pad");
  EXPECT_EQ(h.seed, 7u);
  EXPECT_EQ(h.dt, 0.02);  // the comment after the first command is only a comment
  EXPECT_EQ(h.settings, (std::vector<std::pair<std::string, std::string>>{{"window", "1000x600"}}));

  // Errors start with the name given to Parse and a line number counted from 1. The bare "#"
  // counts as a line, which puts the bad seed at f:2.
  const struct {
    const char* text;
    const char* error;
  } bad[] = {
      {"# dt: 0\n", "f:1: '# dt:' needs seconds between 0 and 1"},
      {"#\n# seed: -1\n", "f:2: '# seed:' needs a whole number"},
      {"# set: =1\n", "f:1: '# set:' needs KEY=VALUE"},
      {"frame 2.5 quit\n", "f:1: 'frame' needs a frame number and a command"},
      {"frame 3\n", "f:1: 'frame' needs a frame number and a command"},
  };
  for (const auto& c : bad) {
    // A new Session for each text keeps one failed parse from affecting the next.
    Session s;
    EXPECT_FALSE(s.Parse("f", c.text, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST(RecordTest, AFileThatCannotBeWrittenStopsTheStart) {
  TempDir dir;
  // The directory "missing" is never created, so the recording cannot be opened.
  EXPECT_EQ(Game(dir, "--content " + FixturePath("record") + " --data-dir " + (dir / "data") +
                          " --frames 5 --record " + (dir / "missing/out.session")),
            2);
  EXPECT_NE(Read(dir / "stderr.txt").find("cannot write the recording"), std::string::npos);
  // The exit code alone would not tell whether the game had run first, so the test also looks for
  // its log.
  EXPECT_FALSE(std::ifstream(dir / "data/debug.log").good()) << "the game started anyway";
}

}  // namespace
}  // namespace bw::test
