// The off-screen indicators: an edge arrow for what is out of view, a
// marker over what is in view.
#include <cmath>

#include "platform/hud/off_screen_indicator.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_rect.h"
#include "platform/ui/text.h"
#include "tests/kits/kits_bench.h"

namespace bw::test {
namespace {

class IndicatorTest : public KitsTest {
 protected:
  void SetUp() override {
    KitsTest::SetUp();
    camera = MainCamera(Vec3(0, 0, 0));  // looking along +z
    SceneObject* canvas = SceneObject::Create("Canvas");
    canvas->Attach<Canvas>();
    indicators = SceneObject::Create("Indicators", canvas)->Attach<OffScreenIndicator>();
    Frames(1);
  }
  SceneObject* TargetAt(const Vec3& p) {
    SceneObject* t = SceneObject::Create("Target");
    t->setPosition(p);
    return t;
  }
  IndicatorView View(const SceneObject* t) {
    IndicatorView v;
    EXPECT_TRUE(indicators->ViewOf(t, v));
    return v;
  }
  // The piece shown on screen, by name under the target's indicator.
  SceneObject* Shown(const char* piece) {
    for (int i = 0; i < indicators->sceneObject()->childCount(); ++i) {
      SceneObject* root = indicators->sceneObject()->child(i);
      if (root->ownActive())
        if (SceneObject* p = root->FindChild(piece); p && p->ownActive()) return p;
    }
    return nullptr;
  }

  Camera* camera = nullptr;
  OffScreenIndicator* indicators = nullptr;
};

TEST_F(IndicatorTest, MarksATargetInViewAndPointsAtOneOutOfIt) {
  struct Case {
    const char* name;
    Vec3 where;
    bool arrow;
    float angle;  // of the arrow, degrees
  };
  const Case cases[] = {
      {"ahead", {0, 0, 20}, false, 0},
      {"behind", {0, 0, -20}, true, -90},
      {"behind to the left", {-20, 0, -20}, true, 180},
      {"far right", {100, 0, 10}, true, 0},
      {"high above", {0, 100, 10}, true, 90},
  };
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* target = TargetAt(c.where);
    indicators->AddIndicator(target, 1);  // the circle style: no offset
    Frames(1);
    const IndicatorView v = View(target);
    EXPECT_EQ(v.arrow, c.arrow);
    EXPECT_EQ(v.marker, !c.arrow);
    EXPECT_EQ(Shown("Arrow") != nullptr, c.arrow);
    EXPECT_EQ(Shown("Marker") != nullptr, !c.arrow);
    if (c.arrow) {
      EXPECT_NEAR(std::remainder(v.angle - c.angle, 360.0f), 0.0f, 0.5f);
      // On the screen, near its edge.
      const float edge = std::min(std::min(v.screen.x, w - v.screen.x), std::min(v.screen.y, h - v.screen.y));
      EXPECT_GE(edge, 0.0f);
      EXPECT_LT(edge, 0.1f * h);
      EXPECT_NEAR(std::remainder(Shown("Arrow")->localEuler().z - c.angle, 360.0f), 0.0f, 0.5f);
    } else {
      const Vec3 seen = camera->WorldToScreen(c.where);
      EXPECT_NEAR(v.screen.x, seen.x, 0.01f);
      EXPECT_NEAR(v.screen.y, seen.y, 0.01f);
    }
    indicators->RemoveIndicator(target);
    SceneObject::Destroy(target);
    Frames(1);
  }
}

TEST_F(IndicatorTest, FollowsTargetsAsTheyComeAndGo) {
  SceneObject* a = TargetAt(Vec3(0, 0, 30));
  SceneObject* b = TargetAt(Vec3(0, 0, -30));
  indicators->AddIndicator(a, 0);
  indicators->AddIndicator(b, 2);
  Frames(1);
  EXPECT_TRUE(View(a).marker);
  EXPECT_TRUE(View(b).arrow);

  // An inactive target shows nothing until it is back.
  a->SetActive(false);
  Frames(1);
  EXPECT_FALSE(View(a).marker || View(a).arrow);
  a->SetActive(true);
  Frames(1);
  EXPECT_TRUE(View(a).marker);

  // Removed, it is no longer held; its pieces are reused for the next target.
  const int pieces = indicators->sceneObject()->childCount();
  indicators->RemoveIndicator(a);
  EXPECT_FALSE(indicators->HasIndicator(a));
  SceneObject* c = TargetAt(Vec3(5, 0, 30));
  indicators->AddIndicator(c, 99);  // past the last style: the last one
  Frames(1);
  EXPECT_EQ(indicators->sceneObject()->childCount(), pieces);
  EXPECT_TRUE(View(c).marker);

  // A destroyed target drops out by itself.
  SceneObject::Destroy(b);
  Frames(2);
  EXPECT_FALSE(indicators->HasIndicator(b));
}

TEST_F(IndicatorTest, DistanceStyleLabelsTheMetres) {
  ASSERT_EQ(indicators->styleCount(), 3);
  ASSERT_TRUE(indicators->styles[2].showDistance);
  SceneObject* target = TargetAt(Vec3(0, 0, -42.4f));
  indicators->AddIndicator(target, 2);
  Frames(1);
  SceneObject* label = Shown("Distance");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->FindComponent<Text>()->text, "42 m");
  target->setPosition(Vec3(0, 0, -7.0f));
  Frames(1);
  EXPECT_EQ(label->FindComponent<Text>()->text, "7 m");
  // The plain arrow style has no label.
  indicators->AddIndicator(target, 0);
  Frames(1);
  EXPECT_EQ(Shown("Distance"), nullptr);
}

// The metres are the machine's way to the target, whatever the camera view.
TEST_F(IndicatorTest, DistanceIsMeasuredFromTheMachineInEveryView) {
  SceneObject* machine = TargetAt(Vec3(3, 0, 0));
  SceneObject* target = TargetAt(Vec3(3, 0, 40));
  indicators->MeasureFrom(machine);
  indicators->AddIndicator(target, 2);
  for (const Vec3& eye : {Vec3(0, 0, 0), Vec3(0, 20, -30), Vec3(-15, 5, 10)}) {
    camera->sceneObject()->setPosition(eye);
    Frames(1);
    EXPECT_NEAR(View(target).distance, 40.0f, 1e-3f);
    EXPECT_EQ(Shown("Distance")->FindComponent<Text>()->text, "40 m");
  }
}

// A target's marked point (a load's eye above its foot) is where the marker
// sits and what the metres are measured to; it turns and moves with the target.
TEST_F(IndicatorTest, TheMarkedPointIsShownAndMeasuredTo) {
  struct Case {
    const char* name;
    Vec3 mark;
    Vec3 euler;  // the target's turn, degrees
    float distance;
    bool above;  // the marker sits above the target's foot on screen
  };
  const Case cases[] = {
      {"the foot", {0, 0, 0}, {0, 0, 0}, 30.0f, false},
      {"an eye above it", {0, 6, 0}, {0, 0, 0}, std::sqrt(30.0f * 30.0f + 36.0f), true},
      {"an eye on a target lying on its side", {0, 6, 0}, {0, 0, 90}, std::sqrt(30.0f * 30.0f + 36.0f), false},
      {"a point 10 m along a turned target", {0, 0, 10}, {0, 180, 0}, 20.0f, false},
  };
  SceneObject* machine = TargetAt(Vec3(0, 0, 0));
  indicators->MeasureFrom(machine);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* foot = TargetAt(Vec3(0, 0, 30));
    indicators->AddIndicator(foot, 2);
    SceneObject* target = TargetAt(Vec3(0, 0, 30));
    target->setLocalEuler(c.euler);
    indicators->AddIndicator(target, 2, c.mark);
    Frames(1);
    EXPECT_NEAR(View(target).distance, c.distance, 1e-3f);
    EXPECT_TRUE(View(target).marker);
    EXPECT_EQ(View(target).screen.y > View(foot).screen.y + 1.0f, c.above);
    indicators->RemoveAll();
  }
}

// A marker or arrow that would sit under a HUD widget is moved beside it;
// bare layout containers (the HUD's own full-screen rect) do not count.
TEST_F(IndicatorTest, PointersStayClearOfTheHud) {
  SceneObject* hud = SceneObject::Create("Hud");
  hud->Attach<Canvas>();
  SceneObject* screen = SceneObject::Create("Gameplay", hud);
  auto* full = screen->Attach<LayoutRect>();
  full->anchors = {Vec2(0), Vec2(1)};
  full->size = Vec2(0);
  auto PlaceWidget = [&](const char* name, Vec2 anchor, Vec2 size) {
    SceneObject* o = SceneObject::Create(name, screen);
    auto* rect = o->Attach<LayoutRect>();
    rect->anchors = {anchor, anchor};
    rect->size = size;
    return o->Attach<Image>();
  };
  const Image* widgets[] = {PlaceWidget("Timer", Vec2(0.5f), Vec2(260, 120)), PlaceWidget("Gear", Vec2(0.5f, 0.0f), Vec2(200, 200))};
  indicators->keepClearOf = {screen};
  SceneObject* ahead = TargetAt(Vec3(0, 0, 20));     // its marker lands on the timer
  SceneObject* behind = TargetAt(Vec3(0, 0, -20));  // its arrow at the bottom edge, on the gear
  indicators->AddIndicator(ahead, 2);
  indicators->AddIndicator(behind, 2);
  Frames(2);
  const float perUnit = indicators->node()->pixelsPerUnit();
  for (const SceneObject* target : {ahead, behind}) {
    const IndicatorView v = View(target);
    ASSERT_TRUE(v.marker || v.arrow);
    const float half = (v.arrow ? 80.0f : 60.0f) * 0.5f * perUnit;
    for (const Image* widget : widgets) {
      const UiNode* n = widget->node();
      ASSERT_NE(n, nullptr);
      const Vec3 a = n->toScreen * Vec3(n->min, 1.0f), b = n->toScreen * Vec3(n->max, 1.0f);
      const Vec2 lo = glm::min(Vec2(a), Vec2(b)), hi = glm::max(Vec2(a), Vec2(b));
      const bool overlaps = v.screen.x + half > lo.x && v.screen.x - half < hi.x && v.screen.y + half > lo.y &&
                            v.screen.y - half < hi.y;
      EXPECT_FALSE(overlaps) << target->name() << " under " << widget->sceneObject()->name();
    }
  }
}

}  // namespace
}  // namespace bw::test
