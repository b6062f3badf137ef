// Clipping below a ClipToRect: what lies outside its rounded rectangle is
// neither drawn nor reachable by a pointer.
#include <ostream>
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/button.h"
#include "platform/ui/clip_to_rect.h"
#include "tests/ui/ui_fixture.h"

namespace bw::test {
namespace {

struct ClipCase {
  const char* name;
  Vec2 tap;       // reference units from the canvas centre
  bool reaches;   // the big button below the clip takes the tap
};

// A 400x200 viewport with corners of 60, over a 1000x1000 button; a sibling
// backdrop of 600x300 stands behind it for the `area` cases.
class ClipTest : public UiTest {
 protected:
  ClipToRect* MakeViewport(bool toBackdrop, float radius) {
    backdrop_ = Add(canvas_, "Backdrop", Vec2(0), Vec2(600, 300));
    SceneObject* viewport = Add(canvas_, "Viewport", Vec2(0), Vec2(400, 200));
    auto* clip = viewport->Attach<ClipToRect>();
    clip->cornerRadius = radius;
    if (toBackdrop) clip->area = backdrop_;
    SceneObject* big = Add(viewport, "Big", Vec2(0), Vec2(1000));
    big->Attach<Image>();
    big->Attach<Button>()->onClick.push_back(Say("reached"));
    return clip;
  }
  bool Reaches(Vec2 tap) {
    probe_->text.clear();
    Tap(tap);
    return probe_->text == "reached";
  }
  SceneObject* backdrop_ = nullptr;
};

class OwnRectClipTest : public ClipTest, public ::testing::WithParamInterface<ClipCase> {};

const ClipCase kOwnRect[] = {
    {"Centre", {0, 0}, true},
    {"InsideNearTheSide", {190, 0}, true},
    {"PastTheSide", {230, 0}, false},
    {"AboveTheTop", {0, 120}, false},
    {"InTheCornerSquareButPastTheRounding", {195, 95}, false},
    {"InTheCornerSquareWithinTheRounding", {170, 70}, true},
};

TEST_P(OwnRectClipTest, TapsOutsideTheRoundedRectMiss) {
  MakeViewport(false, 60.0f);
  EXPECT_EQ(Reaches(GetParam().tap), GetParam().reaches);
}

// Cases print by name, so the test list reads the same from build to build.
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Clip, OwnRectClipTest, ::testing::ValuesIn(kOwnRect),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipTest, AnAreaEarlierInTheHierarchyGivesTheRectangle) {
  MakeViewport(true, 0.0f);
  EXPECT_TRUE(Reaches({280, 0})) << "inside the backdrop, outside the viewport's own rect";
  EXPECT_FALSE(Reaches({320, 0}));
}

TEST_F(ClipTest, AnInnerClipIsCutToTheOuterOne) {
  MakeViewport(false, 0.0f);
  // A wide inner clip below the viewport: the viewport still bounds it.
  SceneObject* big = SceneObject::FindPath("/Canvas/Viewport/Big", true);
  big->Attach<ClipToRect>();
  SceneObject* deeper = Add(big, "Deeper", Vec2(0), Vec2(800));
  deeper->Attach<Image>();
  deeper->Attach<Button>()->onClick.push_back(Say("reached"));
  EXPECT_TRUE(Reaches({150, 0}));
  EXPECT_FALSE(Reaches({300, 0})) << "outside the outer clip";
}

TEST_F(ClipTest, TheClipReachesTheDrawListButNotItsOwnObject) {
  MakeViewport(false, 60.0f);
  ui().Layout();
  const UiNode* viewport = SceneObject::FindPath("/Canvas/Viewport", true)->FindComponent<Widget>()->node();
  const UiNode* big = SceneObject::FindPath("/Canvas/Viewport/Big", true)->FindComponent<Widget>()->node();
  ASSERT_TRUE(viewport && big);
  EXPECT_FALSE(viewport->clip.enabled);
  ASSERT_TRUE(big->clip.enabled);
  const float ppu = viewport->pixelsPerUnit();
  EXPECT_NEAR(big->clip.width, 400 * ppu, 1.0f);
  EXPECT_NEAR(big->clip.height, 200 * ppu, 1.0f);
  EXPECT_NEAR(big->clip.radius, 60 * ppu, 1e-3f);
}

}  // namespace
}  // namespace bw::test
