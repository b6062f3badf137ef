// A button's press and release events: every down gets its up, whatever
// happens to the pointer or the button in between, one finger per button.
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/field_codec.h"
#include "platform/ui/button.h"
#include "tests/ui/ui_fixture.h"

namespace bw::test {

// Writes down what the buttons report, in order.
class PressLog : public Component {
  BW_COMPONENT(PressLog)
 public:
  // Notes are joined by single spaces with none in front, so the whole log can be compared with a
  // case's expected text; it stays empty if nothing was reported.
  std::string log;
  void Note(const std::string& what) { log += log.empty() ? what : " " + what; }
};
// The op is described under the name "Note", the same string the fixture's bindings look it up by;
// the two must stay equal.
BW_REGISTER_COMPONENT(PressLog)
void PressLog::Describe(TypeBuilder<PressLog>& r) { r.op("Note", &PressLog::Note); }

namespace {

// Two buttons, Left at (-400, 0) and Right at (400, 0), 200x100 each.
enum class Step { Down, Move, Up, Hide, Disable, Frame };
struct Action {
  Step step;
  // Hide and Disable ignore the finger and the point, but the cases still fill them in to reach
  // the button field behind them.
  int finger = 0;
  Vec2 at{0.0f};  // reference units from the canvas centre
  int button = 0;  // 0 Left, 1 Right (Hide, Disable)
};

struct PressCase {
  const char* name;
  std::vector<Action> actions;
  const char* expected;
};

// With 200x100 buttons, Left spans x from -500 to -300 and Right from 300 to 500, both y from -50
// to 50, so kAway at y 300 misses both.
const Vec2 kLeft(-400, 0), kRight(400, 0), kAway(0, 300);

// The expected text fixes order and count as well as content. With two fingers on Left, the first
// lifts inside and gives the click while the second still holds; the second then lifts at kAway,
// giving the up and no further click.
const PressCase kCases[] = {
    {"tap gives down up and click", {{Step::Down, 0, kLeft}, {Step::Up, 0, kLeft}}, "L-down L-up L-click"},
    {"held across frames stays down until lifted",
     {{Step::Down, 0, kLeft}, {Step::Frame}, {Step::Frame}, {Step::Up, 0, kLeft}}, "L-down L-up L-click"},
    {"dragged off still ends with up, no click",
     {{Step::Down, 0, kLeft}, {Step::Move, 0, kAway}, {Step::Up, 0, kAway}}, "L-down L-up"},
    {"dragged onto the other button: up goes to the one pressed",
     {{Step::Down, 0, kLeft}, {Step::Move, 0, kRight}, {Step::Up, 0, kRight}}, "L-down L-up"},
    {"press beside the buttons reaches neither", {{Step::Down, 0, kAway}, {Step::Up, 0, kLeft}}, ""},
    {"hidden while held sends up at once and nothing on the lift",
     {{Step::Down, 0, kLeft}, {Step::Hide, 0, {}, 0}, {Step::Frame}, {Step::Up, 0, kLeft}}, "L-down L-up"},
    {"made non-interactable while held sends up",
     {{Step::Down, 0, kLeft}, {Step::Disable, 0, {}, 0}, {Step::Frame}, {Step::Up, 0, kLeft}}, "L-down L-up"},
    {"hidden and lifted before the next frame still sends one up",
     {{Step::Down, 0, kLeft}, {Step::Hide, 0, {}, 0}, {Step::Up, 0, kLeft}, {Step::Frame}}, "L-down L-up"},
    {"two fingers hold two buttons, each lifts its own",
     {{Step::Down, 1, kLeft}, {Step::Down, 2, kRight}, {Step::Frame}, {Step::Up, 2, kRight}, {Step::Frame},
      {Step::Up, 1, kLeft}},
     "L-down R-down R-up R-click L-up L-click"},
    {"two fingers on one button: down on the first, up when the last lifts",
     {{Step::Down, 1, kLeft}, {Step::Down, 2, kLeft}, {Step::Up, 1, kLeft}, {Step::Up, 2, kAway}},
     "L-down L-click L-up"},
    {"hiding one held button leaves the other finger's held",
     {{Step::Down, 1, kLeft}, {Step::Down, 2, kRight}, {Step::Hide, 0, {}, 0}, {Step::Frame}, {Step::Frame}},
     "L-down R-down L-up"},
};

class ButtonEventsTest : public UiTest, public ::testing::WithParamInterface<PressCase> {
 protected:
  // The log has to exist before the buttons, because each binding made for them takes its target
  // from log_.
  void SetUp() override {
    UiTest::SetUp();
    log_ = SceneObject::Create("Log")->Attach<PressLog>();
    buttons_[0] = MakeButton("Left", kLeft, "L");
    buttons_[1] = MakeButton("Right", kRight, "R");
  }

  Button* MakeButton(const std::string& name, Vec2 pos, const std::string& tag) {
    SceneObject* o = Add(canvas_, name, pos, Vec2(200, 100));
    o->Attach<Image>();
    auto* b = o->Attach<Button>();
    b->onPointerDown.push_back(Note(tag + "-down"));
    b->onPointerUp.push_back(Note(tag + "-up"));
    b->onClick.push_back(Note(tag + "-click"));
    return b;
  }

  // Builds a binding that calls PressLog's Note op on the log's object with the given text, so a
  // button event turns into one word in the log.
  UiBinding Note(const std::string& what) {
    UiBinding b;
    b.target.reset(log_->sceneObject());
    b.type = &PressLog::StaticType();
    b.op = b.type->FindOp("Note");
    b.arg = what;
    return b;
  }

  // Hide and Disable run no frame themselves, so a case decides whether a Frame or the finger's
  // lift comes first after the change.
  void Run(const Action& a) {
    switch (a.step) {
      case Step::Down: ui().PointerDown(a.finger, Screen(a.at)); break;
      case Step::Move: ui().PointerMove(a.finger, Screen(a.at)); break;
      case Step::Up: ui().PointerUp(a.finger, Screen(a.at)); break;
      case Step::Hide: buttons_[a.button]->sceneObject()->SetActive(false); break;
      case Step::Disable: buttons_[a.button]->interactable = false; break;
      case Step::Frame: Frames(1); break;
    }
  }

  PressLog* log_ = nullptr;
  Button* buttons_[2] = {};
};

TEST_P(ButtonEventsTest, EveryDownGetsItsUp) {
  // Most cases begin with a pointer step and no Frame, so the newly added buttons are laid out
  // first.
  ui().Layout();
  for (const Action& a : GetParam().actions) Run(a);
  EXPECT_EQ(log_->log, GetParam().expected);
  // Only Left is checked, since the case that hides Left ends with the other finger still holding
  // Right.
  EXPECT_FALSE(buttons_[0]->pressed());
}

// Cases print by name, so the test list reads the same from build to build.
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }

// Test names may hold only letters, digits and underscores, so anything else becomes an
// underscore: "tap gives down up and click" runs as tap_gives_down_up_and_click. Names must still
// differ after that.
INSTANTIATE_TEST_SUITE_P(Button, ButtonEventsTest, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return n;
});

}  // namespace
}  // namespace bw::test
