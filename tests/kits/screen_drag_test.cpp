// Drags over the 3D view: what ScreenDrag makes of the window's pointer
// events, and which it leaves to the UI.
#include "platform/camera/screen_drag.h"
#include "platform/core/window_event.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_rect.h"
#include "tests/kits/kits_bench.h"
#include "tests/support/window_events.h"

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
  // Window pixels: y down from the top, as the window gives them.
  static void Mouse(PointerAction action, int x, int y) { DispatchWindowEvent(MouseEvent(action, x, y)); }
  // Fingers at fractions of the window.
  static void Finger(PointerAction action, int64_t id, float x, float y) {
    DispatchWindowEvent(FingerEvent(action, id, static_cast<double>(x) * Screen::width(),
                                    static_cast<double>(y) * Screen::height()));
  }
  static void Wheel(int notches) { DispatchWindowEvent(WindowEvent::Wheel(notches)); }

  ScreenDrag* drag = nullptr;
};

TEST_F(ScreenDragTest, AMouseDragOverTheViewMovesItAndOneOverTheUiDoesNot) {
  Mouse(PointerAction::Down, 900, 300);
  Mouse(PointerAction::Move, 940, 280);
  Frames(1);
  EXPECT_EQ(drag->drag(), Vec2(40, 20));  // y up on screen
  Frames(1);
  EXPECT_EQ(drag->drag(), Vec2(0));  // one frame's motion only
  Mouse(PointerAction::Up, 940, 280);
  Mouse(PointerAction::Move, 980, 280);  // released: moving no longer drags
  Frames(1);
  EXPECT_EQ(drag->drag(), Vec2(0));

  // Pressed on the panel, the drag belongs to the UI even when it leaves it.
  Mouse(PointerAction::Down, 200, 300);
  Mouse(PointerAction::Move, 900, 300);
  Frames(1);
  EXPECT_EQ(drag->drag(), Vec2(0));
  Mouse(PointerAction::Up, 900, 300);
}

TEST_F(ScreenDragTest, TwoFingersPinchAndTheWheelZooms) {
  Finger(PointerAction::Down, 1, 0.6f, 0.5f);
  Finger(PointerAction::Down, 2, 0.8f, 0.5f);
  Finger(PointerAction::Move, 2, 0.9f, 0.5f);
  Frames(1);
  const float w = static_cast<float>(Screen::width());
  EXPECT_NEAR(drag->pinch(), 0.1f * w, 0.01f);
  EXPECT_EQ(drag->drag(), Vec2(0));  // two fingers do not turn the view
  Finger(PointerAction::Up, 1, 0.6f, 0.5f);
  Finger(PointerAction::Move, 2, 0.95f, 0.5f);
  Frames(1);
  EXPECT_NEAR(drag->drag().x, 0.05f * w, 0.01f);  // the one left drags again
  EXPECT_EQ(drag->pinch(), 0.0f);
  Finger(PointerAction::Up, 2, 0.95f, 0.5f);

  Wheel(-2);
  Frames(1);
  EXPECT_EQ(drag->wheel(), -2.0f);
}

}  // namespace
}  // namespace bw::test
