// A window resized while playing: the UI lays itself out again for the new
// size, and on every common size each button of the main menu and of the
// level-1 HUD stays whole on screen and pressable (nothing cut off, nothing
// pushed under another).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"
#include "tests/levels/content_scene.h"

namespace bw::test {
namespace {

struct Size {
  int width, height;
};
// Wide, full HD, small, and the squarer 4:3.
const Size kSizes[] = {{1280, 720}, {1920, 1080}, {960, 540}, {800, 600}};

void CollectButtons(SceneObject* o, std::vector<Button*>& out) {
  if (!o->activeInTree()) return;
  if (auto* b = o->FindComponent<Button>(); b && b->interactableNow()) out.push_back(b);
  for (int i = 0; i < o->childCount(); ++i) CollectButtons(o->child(i), out);
}

class WindowSizesTest : public ContentSceneTest {
 protected:
  void TearDown() override {
    Screen::Set(1280, 720, 1.0f);
    ContentSceneTest::TearDown();
  }

  // Resizes as the window does (the UI reads the size every frame) and
  // checks every button below `root`.
  void ExpectWholeAndPressable(const std::string& root) {
    SceneObject* panel = SceneObject::FindPath(root, true);
    ASSERT_NE(panel, nullptr) << root;
    for (const Size& s : kSizes) {
      Screen::Set(s.width, s.height, 1.0f);
      Frames(1);
      std::vector<Button*> buttons;
      CollectButtons(panel, buttons);
      ASSERT_FALSE(buttons.empty()) << root;
      for (Button* b : buttons) {
        const std::string where = b->sceneObject()->path() + " at " + std::to_string(s.width) + "x" +
                                  std::to_string(s.height);
        Vec2 centre;
        std::string error;
        EXPECT_NE(UiSystem::Get()->ReachableWidget(b->sceneObject(), centre, error), nullptr) << where << ": " << error;
        const UiNode* n = b->node();
        ASSERT_NE(n, nullptr) << where;
        const Vec3 lo = n->toScreen * Vec3(n->min, 1.0f), hi = n->toScreen * Vec3(n->max, 1.0f);
        EXPECT_GE(std::min(lo.x, hi.x), -0.5f) << where;
        EXPECT_GE(std::min(lo.y, hi.y), -0.5f) << where;
        EXPECT_LE(std::max(lo.x, hi.x), s.width + 0.5f) << where;
        EXPECT_LE(std::max(lo.y, hi.y), s.height + 0.5f) << where;
      }
    }
  }
};

TEST_F(WindowSizesTest, TheMainMenuFitsEverySize) {
  StartEngine(GameContent());
  std::string error;
  ASSERT_TRUE(LoadContentScene(engine(), "mainmenu", error)) << error;
  Frames(2);
  ExpectWholeAndPressable("/UI/Home");
}

TEST_F(WindowSizesTest, TheLevelOneHudFitsEverySize) {
  OpenGameplayAt(1, 2);
  ExpectWholeAndPressable("/Canvas/Gameplay");
}

}  // namespace
}  // namespace bw::test
