// The gameplay HUD, the task hints and the pointers keep clear of a banner
// ad, on a desktop window and on a phone, in every level.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/time.h"
#include "platform/partners/ads_sdk.h"
#include "platform/ui/screen_cover.h"
#include "platform/ui/ui_system.h"
#include "tests/levels/content_scene.h"

namespace bw::test {
namespace {

// A rectangle in window pixels with y growing upward, so hi.y is the top edge.
struct ScreenRect {
  Vec2 lo{0.0f}, hi{0.0f};
  // The comparisons are strict: rectangles that only share an edge do not overlap, so a widget may
  // touch the banner.
  bool Overlaps(const ScreenRect& o) const { return lo.x < o.hi.x && hi.x > o.lo.x && lo.y < o.hi.y && hi.y > o.lo.y; }
};

// The transform may flip an axis, so the two corners are sorted again into low and high after it.
ScreenRect RectOf(const UiNode& n) {
  const Vec3 a = n.toScreen * Vec3(n.min, 1.0f), b = n.toScreen * Vec3(n.max, 1.0f);
  return {glm::min(Vec2(a), Vec2(b)), glm::max(Vec2(a), Vec2(b))};
}

// Each ancestor's whole subtree is searched, not just the ancestor itself, so everything that
// shares a root with a ScreenCover counts as part of the ad.
bool UnderCover(const SceneObject* o) {
  for (; o; o = o->parent())
    if (o->FindInChildren<ScreenCover>(true)) return true;
  return false;
}

class HudClearOfAdsTest : public ::testing::Test {
 protected:
  // The gameplay scene at `level` in a `width` x `height` window.
  void Open(int level, int width, int height) {
    // The old engine goes first; assigning over it would build the new one while the old still
    // lived.
    engine_.reset();
    EngineOptions options = HeadlessOptions(GameContent(), data_.path());
    options.settings["window"] = std::to_string(width) + "x" + std::to_string(height);
    engine_ = std::make_unique<Engine>(options);
    std::string error;
    ASSERT_TRUE(LoadContentScene(*engine_, "gameplay", error)) << error;
    // Set before the first frame, because the level starts in that frame.
    SceneController::instance->currentLevel = level;
    Frames(1);
  }
  void Frames(int n, double dt = 1.0 / 30.0) {
    for (int i = 0; i < n; ++i) engine_->Frame(dt);
  }
  // Screen rects of the ads on screen.
  static std::vector<ScreenRect> Ads() {
    std::vector<ScreenRect> ads;
    for (const UiNode& n : UiSystem::Get()->nodes())
      if (n.object->FindComponent<ScreenCover>()) ads.push_back(RectOf(n));
    return ads;
  }
  // The first drawn widget outside the ads that lies under one, as "path".
  static std::string DrawnUnderAds(const std::vector<ScreenRect>& ads) {
    // Returns the empty string when nothing drawn lies under an ad, which is what the tests
    // compare with.
    for (const UiNode& n : UiSystem::Get()->nodes()) {
      if (!n.graphic || n.alpha <= 0.0f || UnderCover(n.object)) continue;
      for (const ScreenRect& ad : ads)
        if (RectOf(n).Overlaps(ad)) return n.object->path();
    }
    return {};
  }
  // Null when no hint is showing. The tests ask again after running frames instead of keeping the
  // pointer.
  static const UiNode* ShownHint() {
    for (const UiNode& n : UiSystem::Get()->nodes())
      if (n.object->name() == "Display" && n.object->parent() && n.object->parent()->name() == "Hint" &&
          n.object->activeInTree())
        return &n;
    return nullptr;
  }

  // Declared before the engine so that it is destroyed after it: the data directory outlasts its
  // user.
  TempDir data_;
  std::unique_ptr<Engine> engine_;
};

TEST_F(HudClearOfAdsTest, NothingOfTheHudLiesUnderTheBannerInAnyLevelOrWindow) {
  const struct {
    int width, height;
  } windows[] = {{1280, 720}, {960, 540}, {915, 412}};
  for (const auto& win : windows) {
    int hintsSeen = 0;
    for (int level = 1; level <= 12; ++level) {
      SCOPED_TRACE(std::to_string(win.width) + "x" + std::to_string(win.height) + " level " + std::to_string(level));
      Open(level, win.width, win.height);
      // Lives for one level only and is destroyed before the next Open replaces the engine.
      ads::BannerSlot banner("test-banner", ads::BannerShape::FullWidth, ads::BannerPlace::Top);
      banner.LoadAd(ads::AdQuery{});
      // Two seconds of game time at the default step of 1/30 s.
      Frames(60);  // the banner loads; the level's first hint and pointers show
      const std::vector<ScreenRect> ads = Ads();
      ASSERT_EQ(ads.size(), 1u);
      EXPECT_GT(ads[0].hi.y - ads[0].lo.y, 20.0f) << "the banner is on screen";
      EXPECT_EQ(DrawnUnderAds(ads), "");
      if (const UiNode* hint = ShownHint()) {
        ++hintsSeen;
        const ScreenRect r = RectOf(*hint);
        EXPECT_LE(r.hi.y, ads[0].lo.y) << "the hint hangs below the banner";
        EXPECT_GE(r.lo.y, 0.0f) << "and stays on screen";
      }
    }
    // A level without a visible hint skips the checks above, so at least seven of the twelve must
    // have shown one in each window.
    EXPECT_GT(hintsSeen, 6) << "the hints were not looked at";
  }
}

// The HUD follows the banner: it moves down when one comes, up to the
// screen's top when it goes, and up from the bottom for a bottom banner.
TEST_F(HudClearOfAdsTest, TheHudMovesWhenTheBannerComesGoesOrSitsAtTheBottom) {
  Open(4, 1280, 720);
  Frames(30);
  const UiNode* hint = ShownHint();
  ASSERT_NE(hint, nullptr);
  // The baseline without a banner, kept as a number because the hint is looked up afresh later.
  const float topWithout = RectOf(*hint).hi.y;
  const auto canvasRect = [] {
    const UiNode* n = SceneObject::FindPath("/Canvas", true)->FindComponent<Widget>()->node();
    return n ? RectOf(*n) : ScreenRect{};
  };
  EXPECT_FLOAT_EQ(canvasRect().hi.y, 720.0f);

  const struct {
    ads::BannerPlace place;
    bool atTop;
  } places[] = {{ads::BannerPlace::Top, true}, {ads::BannerPlace::Bottom, false}};
  for (const auto& p : places) {
    SCOPED_TRACE(p.atTop ? "top" : "bottom");
    auto banner = std::make_unique<ads::BannerSlot>("test-banner", ads::BannerShape::FullWidth, p.place);
    banner->LoadAd(ads::AdQuery{});
    Frames(30);
    const std::vector<ScreenRect> ads = Ads();
    ASSERT_EQ(ads.size(), 1u);
    const float height = ads[0].hi.y - ads[0].lo.y;
    // A banner covers only its own edge, by its full height, and the canvas shrinks by that much.
    // A top banner 50 pixels high would leave the canvas from 0 to 670, a bottom one from 50 to
    // 720.
    const UiSystem::CoveredEdges edges = UiSystem::Get()->coveredEdges();
    EXPECT_FLOAT_EQ(p.atTop ? edges.top : edges.bottom, height);
    EXPECT_FLOAT_EQ(p.atTop ? edges.bottom : edges.top, 0.0f);
    EXPECT_FLOAT_EQ(canvasRect().hi.y, 720.0f - edges.top);
    EXPECT_FLOAT_EQ(canvasRect().lo.y, edges.bottom);
    ASSERT_NE(hint = ShownHint(), nullptr);
    // The hint hangs from the canvas top, so a bottom banner, with edges.top at 0, leaves it where
    // it was.
    EXPECT_NEAR(RectOf(*hint).hi.y, topWithout - edges.top, 0.01f);
    EXPECT_EQ(DrawnUnderAds(ads), "");

    banner->Destroy();
    // A single frame must be enough to give the space back; the next pass relies on starting from
    // an uncovered screen.
    Frames(1);
    EXPECT_EQ(UiSystem::Get()->coveredEdges(), UiSystem::CoveredEdges{});
    EXPECT_FLOAT_EQ(canvasRect().hi.y, 720.0f);
    ASSERT_NE(hint = ShownHint(), nullptr);
    EXPECT_FLOAT_EQ(RectOf(*hint).hi.y, topWithout);
  }
}

}  // namespace
}  // namespace bw::test
