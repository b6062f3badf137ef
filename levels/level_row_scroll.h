#pragma once
// Lets the player drag or swipe the level menu's row sideways. Sits on the
// row's viewport (a widget behind the entries); the entries' buttons hand
// their drags over to it. The row keeps between its first entry at the
// viewport's left edge and its last entry at the right edge, so no empty
// panel shows beside either end; a swipe glides on and slows down.
#include "platform/ui/widget.h"

namespace bw {

class LevelRowScroll : public Widget {
  BW_COMPONENT(LevelRowScroll)
 public:
  SceneObject* content = nullptr;
  float spacing = 276.0f;         // row units between two entries
  float dragThreshold = 24.0f;    // row units a press moves before it counts as a drag
  float deceleration = 2600.0f;   // row units per second per second while gliding
  float maxGlideSpeed = 5000.0f;  // row units per second

  // Drags from a press that began at `pressScreen`; both in screen pixels.
  // Returns true once the press counts as a drag.
  bool Drag(const Vec2& pressScreen, const Vec2& screen, float pixelsPerUnit);
  // The press ended; a drag turns into a glide.
  void Release();
  // Scrolls so entry `index` (from 0) stands near the middle of the viewport,
  // as far as the row's ends allow. Before the first layout the viewport's
  // width is not known yet, so the move waits for it.
  void Reveal(int index);
  bool dragging() const { return dragging_; }
  float velocity() const { return velocity_; }

  bool handlesPointer() const override { return true; }
  void OnPress(const PointerEvent& e) override;
  void OnDragMove(const PointerEvent& e) override;
  void OnRelease(const PointerEvent& e) override;

  void OnLayout(const UiNode& node) override;
  void OnFrame() override;

 private:
  float MinX() const;
  void MoveTo(float x);
  void MoveToReveal(int index);

  bool dragging_ = false;
  float anchorScreenX_ = 0.0f;  // finger x (pixels) when the drag began
  float anchorX_ = 0.0f;        // content x when the drag began
  float lastX_ = 0.0f;     // content x at the last drag step
  double lastTime_ = 0.0;  // real time of the last drag step
  float velocity_ = 0.0f;
  float viewWidth_ = 0.0f;  // row units; 0 until laid out
  int pendingReveal_ = -1;
};

}  // namespace bw
