// A gamepad in the menus: the d-pad and the left stick move the focus between
// the buttons a finger could press now, A presses the focused one, and the
// gameplay HUD (under PadFocusOff) keeps the pad for driving.
#include <ostream>
#include <string>
#include <vector>

#include "platform/render/window_input.h"
#include "platform/ui/button.h"
#include "platform/ui/pad_focus.h"
#include "tests/support/window_events.h"
#include "tests/ui/ui_fixture.h"

namespace bw::test {
namespace {

// ---- where a step goes ------------------------------------------------------------------

struct StepCase {
  const char* name;
  int from;
  Vec2 direction;
  int expected;
};

//   3 (0,100)   4 (90,90)
//   0 (0,0)     1 (100,0)        2 (300,10)
const std::vector<Vec2> kGrid = {{0, 0}, {100, 0}, {300, 10}, {0, 100}, {90, 90}};

const StepCase kSteps[] = {
    {"the nearest one ahead", 0, {1, 0}, 1},
    {"in line beats nearer but off to the side", 0, {0, 1}, 3},
    {"off to the side only a little beats far off to the side", 3, {1, 0}, 4},
    {"on past the nearest", 1, {1, 0}, 2},
    {"back the way it came", 1, {-1, 0}, 0},
    {"nothing that way", 0, {-1, 0}, -1},
    {"nothing below the bottom row", 1, {0, -1}, -1},
    {"no step from no focus", -1, {1, 0}, -1},
};

TEST(PadStepTarget, GoesToTheNearestButtonThatWay) {
  for (const StepCase& c : kSteps) EXPECT_EQ(StepTarget(kGrid, c.from, c.direction), c.expected) << c.name;
}

// ---- a screen with a dialog and a HUD -------------------------------------------------------

// Play, Settings and Quit in a column, Corner at the top right; a HUD button
// under PadFocusOff at the top left; a dialog (hidden at first) whose
// backdrop covers the screen, with Yes and No side by side.
enum class Act { Pad, Stick, Mouse, OpenDialog, CloseDialog, OnlyHud };
struct Step {
  Act act;
  const char* name = "";  // the pad button or stick axis
  int value = 0;          // the stick's travel; a button's press and release when 0
};

Step Pad(const char* button) { return {Act::Pad, button}; }
Step Stick(const char* axis, int value) { return {Act::Stick, axis, value}; }

struct FocusCase {
  const char* name;
  std::vector<Step> steps;
  const char* focused;  // "" none shown
  const char* clicked;  // what the last click said, "" none
};

const FocusCase kFocusCases[] = {
    {"the first use shows the focus on the first button and presses nothing", {Pad("a")}, "Play", ""},
    {"the d-pad steps down the column and A clicks the focused one",
     {Pad("dpdown"), Pad("dpdown"), Pad("dpdown"), Pad("a")}, "Quit", "Quit"},
    {"a step with nothing that way keeps the focus", {Pad("dpup"), Pad("dpup"), Pad("dpleft")}, "Play", ""},
    {"right reaches the corner", {Pad("dpright"), Pad("dpright")}, "Corner", ""},
    {"the stick steps once per push, held or nudged further it waits",
     {Stick("lefty", 32767), Stick("lefty", 0), Stick("lefty", 30000), Stick("lefty", 32767), Stick("lefty", 12000),
      Stick("lefty", 0), Stick("lefty", 20000)},
     "Quit", ""},
    {"the stick's x steps sideways", {Stick("leftx", -32768), Stick("leftx", 0), Stick("leftx", 32767)}, "Corner", ""},
    {"an open dialog takes the focus and keeps it among its buttons",
     {Pad("dpdown"), {Act::OpenDialog}, Pad("dpdown"), Pad("dpup"), Pad("dpright"), Pad("a")}, "No", "No"},
    {"a closed dialog hands the focus back to the screen",
     {Pad("dpdown"), Pad("dpdown"), {Act::OpenDialog}, {Act::CloseDialog}}, "Play", ""},
    {"the HUD's buttons take no focus and A presses nothing",
     {{Act::OnlyHud}, Pad("dpdown"), Pad("dpdown"), Pad("a")}, "", ""},
    {"a mouse press hides the focus", {Pad("dpdown"), Pad("dpdown"), {Act::Mouse}}, "", ""},
    {"the next pad use shows it where it was", {Pad("dpdown"), Pad("dpdown"), {Act::Mouse}, Pad("dpdown")},
     "Settings", ""},
    {"the pause button's own pad button presses it under PadFocusOff", {{Act::OnlyHud}, Pad("start")}, "", "Pause"},
};

class PadFocusTest : public UiTest, public ::testing::WithParamInterface<FocusCase> {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    menu_ = Add(canvas_, "Menu", Vec2(0), Vec2(1920, 1080));
    for (const auto& [name, at] : std::vector<std::pair<std::string, Vec2>>{
             {"Play", {0, 200}}, {"Settings", {0, 0}}, {"Quit", {0, -200}}, {"Corner", {700, 400}}})
      MakeButton(menu_, name, at);
    SceneObject* hud = Add(canvas_, "Hud", Vec2(0), Vec2(1920, 1080));
    hud->Attach<PadFocusOff>();
    MakeButton(hud, "Pause", Vec2(-800, 400))->padButton = "start";
    dialog_ = Add(canvas_, "Dialog", Vec2(0), Vec2(1920, 1080));
    dialog_->Attach<Image>();  // the backdrop: covers what is below
    MakeButton(dialog_, "Yes", Vec2(-200, 0));
    MakeButton(dialog_, "No", Vec2(200, 0));
    dialog_->SetActive(false);
    Frames(1);
  }

  Button* MakeButton(SceneObject* parent, const std::string& name, Vec2 at) {
    SceneObject* o = Add(parent, name, at, Vec2(240, 100));
    o->Attach<Image>();
    auto* b = o->Attach<Button>();
    b->onClick.push_back(Say(name));
    return b;
  }

  void PadButton(const char* name, bool down) {
    DispatchWindowEvent(WindowEvent::PadButton(PadButtonNamed(name), down));
    Frames(1);
  }

  void Run(const Step& s) {
    switch (s.act) {
      case Act::Pad:
        PadButton(s.name, true);
        PadButton(s.name, false);
        break;
      case Act::Stick:
        DispatchWindowEvent(WindowEvent::PadAxis(PadAxisNamed(s.name), s.value));
        Frames(1);
        break;
      case Act::Mouse:
        DispatchWindowEvent(MouseEvent(PointerAction::Down, 5, 5));
        DispatchWindowEvent(MouseEvent(PointerAction::Up, 5, 5));
        Frames(1);
        break;
      case Act::OpenDialog: dialog_->SetActive(true); Frames(1); break;
      case Act::CloseDialog: dialog_->SetActive(false); Frames(1); break;
      case Act::OnlyHud: menu_->SetActive(false); Frames(1); break;
    }
  }

  std::string Focused() {
    const Pressable* s = ui().padFocused();
    return s ? s->sceneObject()->name() : "";
  }

  SceneObject* menu_ = nullptr;
  SceneObject* dialog_ = nullptr;
};

TEST_P(PadFocusTest, MovesBetweenThePressableButtons) {
  for (const Step& s : GetParam().steps) Run(s);
  EXPECT_EQ(Focused(), GetParam().focused);
  EXPECT_EQ(probe_->text, GetParam().clicked);
}

// Cases print by name, so the test list reads the same from build to build.
void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Pad, PadFocusTest, ::testing::ValuesIn(kFocusCases), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return n;
});

// A presses like a finger on the button's centre: the button is held (its
// press looks, its down) while A is, and the click comes when A is let go.
TEST_F(PadFocusTest, APressesAndReleasesLikeAFinger) {
  PadButton("dpdown", true);
  PadButton("dpdown", false);
  PadButton("a", true);
  auto* play = menu_->FindChild("Play")->FindComponent<Button>();
  EXPECT_TRUE(play->pressed());
  EXPECT_EQ(probe_->text, "");
  PadButton("a", false);
  EXPECT_FALSE(play->pressed());
  EXPECT_EQ(probe_->text, "Play");
}

}  // namespace
}  // namespace bw::test
