// The start-up screen as the player sees it: the loading text and its bar
// stand clear of the valley's art (the bridge, its pillars, the crane).
#include <gtest/gtest.h>

#include <string>

#include "platform/core/scene.h"
#include "platform/ui/widget.h"
#include "tests/levels/content_scene.h"

namespace bw::test {
namespace {

struct ScreenRect {
  Vec2 lo{0.0f}, hi{0.0f};
  bool Overlaps(const ScreenRect& o) const { return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y; }
};

ScreenRect RectOf(const std::string& path) {
  const SceneObject* o = SceneObject::FindPath(path, true);
  const Widget* ui = o ? o->FindComponent<Widget>() : nullptr;
  const UiNode* node = ui ? ui->node() : nullptr;
  EXPECT_NE(node, nullptr) << path;
  if (!node) return {};
  const Vec3 a = node->toScreen * Vec3(node->min, 1.0f), b = node->toScreen * Vec3(node->max, 1.0f);
  return {glm::min(Vec2(a), Vec2(b)), glm::max(Vec2(a), Vec2(b))};
}

class StartUpScreenTest : public EngineTest {};

TEST_F(StartUpScreenTest, LoadingTextAndBarStandClearOfTheArt) {
  StartEngine(GameContent());
  std::string error;
  ASSERT_TRUE(LoadContentScene(engine(), "startup", error)) << error;
  SceneObject::FindPath("/Splash/Loading", true)->SetActive(true);
  Frames(2);
  for (const char* piece : {"/Splash/Loading/Text", "/Splash/Loading/Bar"})
    for (const char* art : {"/Valley/Deck", "/Valley/PillarL", "/Valley/PillarR", "/Valley/Mast", "/Valley/Load"})
      EXPECT_FALSE(RectOf(piece).Overlaps(RectOf(art))) << piece << " over " << art;
}

}  // namespace
}  // namespace bw::test
