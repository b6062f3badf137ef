// Drags over the 3D view: what ScreenDrag makes of the window's pointer
// events, and which it leaves to the UI.
#include <SDL2/SDL.h>

#include "platform/core/hooks.h"
#include "platform/kits/screen_drag.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_rect.h"
#include "tests/kits/kits_bench.h"
#include "tests/support/sdl_events.h"

namespace bw::test {
namespace {

class ScreenDragTest : public KitsTest {
 protected:
  void SetUp() override {
    KitsTest::SetUp();
    // A panel over the left half of the screen catches pointers.
    SceneObject* canvas = SceneObject::Create("Canvas");
    canvas->Attach<Canvas>();
    SceneObject* panel = SceneObject::Create("Panel", canvas);
    auto* rect = panel->Attach<LayoutRect>();
    rect->anchors = UiAnchors{Vec2(0.0f), Vec2(0.5f, 1.0f)};
    rect->size = Vec2(0.0f);
    panel->Attach<Image>();
    Frames(1);
    drag = ScreenDrag::Get();
    ASSERT_NE(drag, nullptr);
  }
  // Window coordinates: y down from the top, as SDL gives them.
  static void Mouse(Uint32 type, int x, int y) {
    SDL_Event e = MouseEvent(type, x, y);
    DispatchRawEvent(&e);
  }
  static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e = FingerEvent(type, id, x, y);
    DispatchRawEvent(&e);
  }
  static void Wheel(int notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    DispatchRawEvent(&e);
  }

  ScreenDrag* drag = nullptr;
};

TEST_F(ScreenDragTest, AMouseDragOverTheViewMovesItAndOneOverTheUiDoesNot) {
  Mouse(SDL_MOUSEBUTTONDOWN, 900, 300);
  Mouse(SDL_MOUSEMOTION, 940, 280);
  Frames(1);
  EXPECT_EQ(drag->drag(), Vec2(40, 20));  // y up on screen
  Frames(1);
  EXPECT_EQ(drag->drag(), Vec2(0));  // one frame's motion only
  Mouse(SDL_MOUSEBUTTONUP, 940, 280);
  Mouse(SDL_MOUSEMOTION, 980, 280);  // released: moving no longer drags
  Frames(1);
  EXPECT_EQ(drag->drag(), Vec2(0));

  // Pressed on the panel, the drag belongs to the UI even when it leaves it.
  Mouse(SDL_MOUSEBUTTONDOWN, 200, 300);
  Mouse(SDL_MOUSEMOTION, 900, 300);
  Frames(1);
  EXPECT_EQ(drag->drag(), Vec2(0));
  Mouse(SDL_MOUSEBUTTONUP, 900, 300);
}

TEST_F(ScreenDragTest, TwoFingersPinchAndTheWheelZooms) {
  Finger(SDL_FINGERDOWN, 1, 0.6f, 0.5f);
  Finger(SDL_FINGERDOWN, 2, 0.8f, 0.5f);
  Finger(SDL_FINGERMOTION, 2, 0.9f, 0.5f);
  Frames(1);
  const float w = static_cast<float>(Screen::width());
  EXPECT_NEAR(drag->pinch(), 0.1f * w, 0.01f);
  EXPECT_EQ(drag->drag(), Vec2(0));  // two fingers do not turn the view
  Finger(SDL_FINGERUP, 1, 0.6f, 0.5f);
  Finger(SDL_FINGERMOTION, 2, 0.95f, 0.5f);
  Frames(1);
  EXPECT_NEAR(drag->drag().x, 0.05f * w, 0.01f);  // the one left drags again
  EXPECT_EQ(drag->pinch(), 0.0f);
  Finger(SDL_FINGERUP, 2, 0.95f, 0.5f);

  Wheel(-2);
  Frames(1);
  EXPECT_EQ(drag->wheel(), -2.0f);
}

}  // namespace
}  // namespace bw::test
