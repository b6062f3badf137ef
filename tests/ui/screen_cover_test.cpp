// Canvases that keep clear of covers: which edge a cover takes, and which
// canvases give way to it (1280x720, 1080-unit reference: 1 unit = 2/3 px).
#include <gtest/gtest.h>

#include "platform/ui/screen_cover.h"
#include "tests/ui/ui_fixture.h"

namespace bw::test {
namespace {

class ScreenCoverTest : public UiTest {
 protected:
  // A 150-unit (100 px) strip on its own canvas, anchored at `anchors` (a
  // stretch across the screen, or a 300-unit box at one point).
  void Cover(UiAnchors anchors) {
    SceneObject* strip = SceneObject::Create("Strip", SceneObject::Create("Ads"));
    strip->parent()->Attach<Canvas>()->drawOrder = 900;
    auto* rt = strip->Attach<LayoutRect>();
    rt->anchors = anchors;
    rt->pivot = rt->anchors.min;
    rt->size = {0.0f, 150.0f};
    if (rt->anchors.min.x == rt->anchors.max.x) rt->size.x = 300.0f;
    strip->Attach<ScreenCover>();
  }
  // The screen rows of the test canvas's rect.
  Vec2 CanvasRows() {
    ui().Layout();
    const UiNode* n = canvas_->FindComponent<Canvas>()->node();
    return {(n->toScreen * Vec3(n->min, 1.0f)).y, (n->toScreen * Vec3(n->max, 1.0f)).y};
  }
};

TEST_F(ScreenCoverTest, ACoverTakesTheEdgeItTouches) {
  const struct {
    const char* name;
    UiAnchors anchors;
    float bottom, top;  // rows of the canvas's rect
  } cases[] = {
      {"top stretch", {{0, 1}, {1, 1}}, 0.0f, 620.0f},
      {"bottom stretch", {{0, 0}, {1, 0}}, 100.0f, 720.0f},
      {"bottom left", {{0, 0}, {0, 0}}, 100.0f, 720.0f},  // a rectangle in a corner
      {"centre", {{0.5f, 0.5f}, {0.5f, 0.5f}}, 0.0f, 720.0f},  // touches no edge: nothing to hang below
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartEngine();
    canvas_ = SceneObject::Create("Canvas");
    canvas_->Attach<Canvas>()->keepClearOfCovers = true;
    Cover(c.anchors);
    const Vec2 rows = CanvasRows();
    EXPECT_NEAR(rows.x, c.bottom, 0.01f);
    EXPECT_NEAR(rows.y, c.top, 0.01f);
  }
}

TEST_F(ScreenCoverTest, OnlyCanvasesThatAskGiveWayAndOnlyWhileTheCoverShows) {
  Cover({{0, 1}, {1, 1}});
  EXPECT_NEAR(CanvasRows().y, 720.0f, 0.01f) << "a canvas that does not keep clear";
  canvas_->FindComponent<Canvas>()->keepClearOfCovers = true;
  EXPECT_NEAR(CanvasRows().y, 620.0f, 0.01f);
  SceneObject* strip = SceneObject::FindPath("/Ads/Strip", true);
  ASSERT_NE(strip, nullptr);
  strip->SetActive(false);
  EXPECT_NEAR(CanvasRows().y, 720.0f, 0.01f);
  strip->SetActive(true);
  EXPECT_NEAR(CanvasRows().y, 620.0f, 0.01f);
  SceneObject::Destroy(strip->parent());
  Frames(1);
  EXPECT_NEAR(CanvasRows().y, 720.0f, 0.01f);
}

}  // namespace
}  // namespace bw::test
