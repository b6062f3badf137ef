// Pointer routing: which widget a press reaches, and widgets held by fingers.
#include <ostream>
#include "platform/core/field_codec.h"
#include "platform/hud/steering_wheel.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "tests/ui/ui_fixture.h"

namespace bw::test {
namespace {

// Builds small widget trees on the fixture's canvas, sends them taps or separate pointer events
// and checks which widget answered. Widgets report through bindings: the probe keeps the last word
// said, and a gauge's fill shows the value a slider passed on. Positions are canvas units from the
// centre with y upwards, and Screen turns them into pixels. Tests that send pointer events by hand
// run a layout first, so that the rectangles are in place before the press.
class PointerTest : public UiTest {
 protected:
  Button* MakeButton(const std::string& name, Vec2 pos, const std::string& says) {
    SceneObject* o = Add(canvas_, name, pos, Vec2(200, 100));
    o->Attach<Image>();
    auto* b = o->Attach<Button>();
    b->onClick.push_back(Say(says));
    return b;
  }
};

// Two buttons on the same spot; the later sibling is drawn on top.
struct StackCase {
  // `arrange` is a plain function pointer, which works because the lambdas in the table capture
  // nothing. It runs after both buttons are built and before the tap.
  const char* name;
  void (*arrange)(Button* below, Button* above);
  const char* expected;  // what the probe says after the tap ("" nothing)
};

// Hiding the object takes its image away, and the press reaches the button below. Switching off
// only `interactable` or the Button component leaves the image in place, and that still swallows
// the press.
const StackCase kStackCases[] = {
    {"topmost only", [](Button*, Button*) {}, "above"},
    {"hidden top lets the one below take it", [](Button*, Button* above) { above->sceneObject()->SetActive(false); }, "below"},
    {"non-interactable top blocks", [](Button*, Button* above) { above->interactable = false; }, ""},
    {"disabled top component passes through to its graphic, which blocks",
     [](Button*, Button* above) { above->setEnabled(false); }, ""},
    {"hidden below is never reached", [](Button* below, Button* above) {
       above->sceneObject()->SetActive(false);
       below->sceneObject()->SetActive(false);
     }, ""},
};

class StackTest : public PointerTest, public ::testing::WithParamInterface<StackCase> {};

TEST_P(StackTest, TapReachesTheExpectedButton) {
  // The order of these two calls matters: the later sibling lies on top.
  Button* below = MakeButton("Below", Vec2(0), "below");
  Button* above = MakeButton("Above", Vec2(0), "above");
  GetParam().arrange(below, above);
  Tap(Vec2(0));
  EXPECT_EQ(probe_->text, GetParam().expected);
}

// Cases print by name, so the test list reads the same from build to build.
void PrintTo(const StackCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Pointer, StackTest, ::testing::ValuesIn(kStackCases),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so "topmost
                           // only" becomes "topmost_only".
                           std::string n = info.param.name;
                           for (char& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return n;
                         });

TEST_F(PointerTest, FullScreenPanelWithRaycastImageBlocksWhatIsBelow) {
  MakeButton("Play", Vec2(0), "played");
  SceneObject* panel = SceneObject::Create("Panel", canvas_);  // no LayoutRect: fills the canvas
  panel->Attach<Image>()->color = Vec4(0, 0, 0, 0.5f);
  Tap(Vec2(0));
  EXPECT_EQ(probe_->text, "");
  // The panel stays visible and in the same place; only its part in pointer routing ends.
  panel->FindComponent<Image>()->pointerTarget = false;
  Tap(Vec2(0));
  EXPECT_EQ(probe_->text, "played");
}

TEST_F(PointerTest, LabelOnAButtonPassesThePressToTheButton) {
  Button* b = MakeButton("Play", Vec2(0), "played");
  auto* label = SceneObject::Create("Label", b->sceneObject())->Attach<Text>();
  // Set so that the label itself can take the hit, and the press then has to get from there to its
  // parent button.
  label->pointerTarget = true;
  Tap(Vec2(0));
  EXPECT_EQ(probe_->text, "played");
}

TEST_F(PointerTest, ClickNeedsTheReleaseOverTheButton) {
  MakeButton("Play", Vec2(0), "played");
  ui().Layout();
  ui().PointerDown(-1, Screen(Vec2(0)));
  // The button reaches 100 units from its centre, so at 400 the pointer is well outside when it is
  // released.
  ui().PointerMove(-1, Screen(Vec2(400, 0)));
  ui().PointerUp(-1, Screen(Vec2(400, 0)));
  EXPECT_EQ(probe_->text, "");
}

TEST_F(PointerTest, MissesOutsideTheRect) {
  MakeButton("Play", Vec2(0), "played");
  // The rect is 200 by 100 around the centre, reaching 100 across and 50 up. So 101 is just
  // outside, while (99, 49) is just inside the corner.
  Tap(Vec2(101, 0));
  EXPECT_EQ(probe_->text, "");
  Tap(Vec2(99, 49));
  EXPECT_EQ(probe_->text, "played");
}

TEST_F(PointerTest, RectsFollowAnchorsOnTheScaledCanvas) {
  // Top-right corner button, 100 reference units square, pivot at its corner.
  SceneObject* o = SceneObject::Create("Corner", canvas_);
  auto* rt = o->Attach<LayoutRect>();
  rt->anchors = {Vec2(1), Vec2(1)};
  rt->pivot = Vec2(1);
  rt->size = Vec2(100);
  o->Attach<Image>();
  ui().Layout();
  const UiNode* n = rt->node();
  ASSERT_NE(n, nullptr);
  const Vec2 c = n->ScreenCentre();
  // A 1080-unit canvas on 720 pixels gives a scale of 2/3. The centre lies 50 units in from the
  // corner, about 33.3 pixels, so near (1246.7, 686.7).
  const float s = 720.0f / 1080.0f;
  EXPECT_NEAR(c.x, 1280 - 50 * s, 0.01f);
  EXPECT_NEAR(c.y, 720 - 50 * s, 0.01f);
}

class WidgetPointerTest : public PointerTest {
 protected:
  // Needs `gauge_`, which SetUp creates. The press and release bindings speak to the probe, while
  // value changes go to the gauge.
  Slider* MakeSlider(Vec2 pos) {
    SceneObject* o = Add(canvas_, "Slider", pos, Vec2(400, 60));
    auto* s = o->Attach<Slider>();
    s->onPointerDown.push_back(Say("down"));
    s->onPointerUp.push_back(Say("up"));
    UiBinding fill;
    fill.target.reset(gauge_->sceneObject());
    fill.type = &Image::StaticType();
    fill.op = fill.type->FindOp("SetFillAmount");
    // Passes the slider's current value as the argument, so the gauge shows what was reported and
    // not just that something was.
    fill.useValue = true;
    s->onValueChanged.push_back(fill);
    return s;
  }
  SteeringWheel* MakeWheel(Vec2 pos) {
    SceneObject* o = Add(canvas_, "Wheel", pos, Vec2(300, 300));
    o->Attach<Image>()->shape = ImageShape::Circle;
    return o->Attach<SteeringWheel>();
  }
  void SetUp() override {
    // Must come first: the gauge is placed on the canvas that the base SetUp provides.
    PointerTest::SetUp();
    gauge_ = Add(canvas_, "Gauge", Vec2(0, 400), Vec2(10))->Attach<Image>();
    // Outside the values these sliders report here, so a change that was not passed on cannot look
    // like a correct result.
    gauge_->fillAmount = -1;
  }
  Image* gauge_ = nullptr;
};

TEST_F(WidgetPointerTest, SliderReportsPointerDownValueAndPointerUp) {
  Slider* s = MakeSlider(Vec2(0));
  ui().Layout();
  // The track is 400 units wide, from -200 to 200: (100 + 200) / 400 = 0.75.
  ui().PointerDown(0, Screen(Vec2(100, 0)));  // three quarters along
  EXPECT_EQ(probe_->text, "down");
  EXPECT_NEAR(s->value, 0.75f, 1e-4f);
  EXPECT_NEAR(gauge_->fillAmount, 0.75f, 1e-4f);
  ui().PointerMove(0, Screen(Vec2(-100, 0)));
  EXPECT_NEAR(s->value, 0.25f, 1e-4f);
  ui().PointerMove(0, Screen(Vec2(-900, 0)));  // dragged past the end: clamped
  EXPECT_EQ(s->value, 0.0f);
  ui().PointerUp(0, Screen(Vec2(-900, 0)));
  EXPECT_EQ(probe_->text, "up");
}

TEST_F(WidgetPointerTest, SliderWithWholeNumbersAndReturnToCentre) {
  Slider* s = MakeSlider(Vec2(0));
  s->minValue = -3;
  s->maxValue = 3;
  s->wholeNumbers = true;
  s->returnToCentre = true;
  ui().Layout();
  ui().PointerDown(0, Screen(Vec2(110, 0)));  // 0.775 of the way: 1.65, rounded
  EXPECT_EQ(s->value, 2.0f);
  ui().PointerUp(0, Screen(Vec2(110, 0)));
  // The range -3 to 3 has its centre at 0. The gauge is checked as well, because the return must
  // be reported like any other change.
  EXPECT_EQ(s->value, 0.0f);
  EXPECT_EQ(gauge_->fillAmount, 0.0f);
}

TEST_F(WidgetPointerTest, TwoFingersDriveTwoWidgetsIndependently) {
  Slider* throttle = MakeSlider(Vec2(500, 0));
  SteeringWheel* wheel = MakeWheel(Vec2(-500, 0));
  ui().Layout();
  const Vec2 hub = Screen(Vec2(-500, 0));
  // 80 pixels. The wheel's radius is 150 units or 100 pixels, so the finger stays on it.
  const float r = 120 * (720.0f / 1080.0f);
  ui().PointerDown(3, hub + Vec2(0, r));       // finger 3 on the wheel, at the top
  ui().PointerDown(7, Screen(Vec2(600, 0)));   // finger 7 on the slider
  ui().PointerMove(3, hub + Vec2(r, 0));       // a quarter turn clockwise
  ui().PointerMove(7, Screen(Vec2(400, 0)));
  EXPECT_NEAR(wheel->angle, 90.0f, 0.5f);
  EXPECT_NEAR(throttle->value, 0.25f, 1e-4f);
  // Each finger keeps the widget it pressed, looked up by its id, wherever it moves.
  EXPECT_EQ(ui().PointerTarget(3), wheel);
  EXPECT_EQ(ui().PointerTarget(7), throttle);

  ui().PointerUp(7, Screen(Vec2(400, 0)));  // lifting the slider finger leaves the wheel held
  EXPECT_EQ(probe_->text, "up");
  // A wheel that sprang back while still held would show it within these frames.
  Frames(30);
  EXPECT_NEAR(wheel->angle, 90.0f, 0.5f);
  EXPECT_EQ(ui().PointerTarget(3), wheel);
}

TEST_F(WidgetPointerTest, WheelReportsAngleOverMaximumAndSpringsBack) {
  SteeringWheel* wheel = MakeWheel(Vec2(0));
  wheel->maximumSteeringAngle = 120;
  ui().Layout();
  const Vec2 hub = Screen(Vec2(0));
  // The wheel is 300 units across, so its radius on screen is 100 pixels and the finger follows
  // the rim.
  const float r = 100;
  ui().PointerDown(0, hub + Vec2(0, r));
  ui().PointerMove(0, hub + Vec2(r, 0));  // +90, clockwise
  EXPECT_NEAR(wheel->value(), 90.0f / 120.0f, 0.01f);
  ui().PointerMove(0, hub + Vec2(0, -r));   // +180: held at the maximum
  ui().PointerMove(0, hub + Vec2(-r, 0));
  EXPECT_FLOAT_EQ(wheel->angle, 120.0f);
  EXPECT_FLOAT_EQ(wheel->value(), 1.0f);
  // The limit is applied at each move, so the travel beyond 120 is forgotten: 120 - 90 = 30. A
  // total kept without the limit would be 270 - 90 = 180, still at the maximum.
  ui().PointerMove(0, hub + Vec2(0, -r));  // back anticlockwise: turns at once
  EXPECT_NEAR(wheel->angle, 30.0f, 0.5f);
  // Each move is a quarter turn, which leaves its direction clear where a half turn would not.
  // Twelve of them make -1080 degrees, far beyond -120.
  for (int i = 0; i < 3; ++i) {  // well past the maximum the other way
    ui().PointerMove(0, hub + Vec2(r, 0));
    ui().PointerMove(0, hub + Vec2(0, r));
    ui().PointerMove(0, hub + Vec2(-r, 0));
    ui().PointerMove(0, hub + Vec2(0, -r));
  }
  EXPECT_FLOAT_EQ(wheel->value(), -1.0f);
  ui().PointerUp(0, hub + Vec2(0, -r));
  // Returning from -120 takes 0.3 seconds at that speed. The remaining frames show that the wheel
  // stops at exactly 0 and does not swing past it.
  Frames(60);  // one second at 400 degrees a second
  EXPECT_EQ(wheel->angle, 0.0f);
  EXPECT_EQ(wheel->value(), 0.0f);
  EXPECT_NEAR(wheel->sceneObject()->localEuler().z, 0.0f, 1e-3f);
}

TEST_F(WidgetPointerTest, HidingAHeldWidgetReleasesItWithoutAClick) {
  Slider* s = MakeSlider(Vec2(0));
  ui().Layout();
  ui().PointerDown(0, Screen(Vec2(0)));
  EXPECT_TRUE(s->pressed());
  s->sceneObject()->SetActive(false);
  // The release is checked after a frame has run. It must report "up", clear the pressed state and
  // free the finger, although no PointerUp was sent.
  Frames(1);
  EXPECT_EQ(probe_->text, "up");
  EXPECT_FALSE(s->pressed());
  EXPECT_EQ(ui().PointerTarget(0), nullptr);
}

}  // namespace
}  // namespace bw::test
