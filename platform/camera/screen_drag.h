#pragma once
// Pointer drags over the 3D view, for cameras the player turns by hand. A
// mouse drag or a finger that went down where no widget or panel catches it
// moves the view; two such fingers pinch; the mouse wheel zooms. Read once a
// frame, after the UI has taken the pointers that are its own.
//
// Scripted sessions: `drag DX DY [PINCH [WHEEL]]` adds that much motion to
// the next frame (pixels, y up).
#include <cstdint>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/window_event.h"

namespace bw {

class ScreenDrag : public Subsystem {
 public:
  explicit ScreenDrag(Engine& engine);
  ~ScreenDrag() override;

  // The running engine's, or null.
  static ScreenDrag* Get();

  // This frame's motion.
  Vec2 drag() const { return drag_; }    // screen pixels, x right, y up
  float pinch() const { return pinch_; }  // growth of the distance between two fingers, pixels
  float wheel() const { return wheel_; }  // wheel notches, positive away from the player

  // Adds motion to the next frame, as if the player had made it.
  void Inject(const Vec2& drag, float pinch = 0.0f, float wheel = 0.0f);

  void BeginFrame() override;
  void OnSceneUnloaded() override;
  // Window events are queued here and read in BeginFrame.
  void QueueWindowEvent(const WindowEvent& event);

 private:
  struct Pointer {
    bool down = false;
    bool free = false;  // went down over the 3D view, not over the UI
    int64_t id = 0;     // the finger as the touch screen numbers it; the mouse is -1
    Vec2 position{0.0f};
  };
  struct Event {
    enum Kind : uint8_t { Down, Move, Up, Wheel } kind;
    int64_t id;
    Vec2 position;
    float amount;
  };

  Pointer* Find(int64_t id);
  void Press(int64_t id, const Vec2& at);
  void MoveTo(int64_t id, const Vec2& at);
  void Release(int64_t id);
  int FreePointers(Pointer** first, Pointer** second);

  Pointer pointers_[11];  // the mouse and ten fingers
  Event queue_[256];
  int queued_ = 0;
  Vec2 drag_{0.0f}, pendingDrag_{0.0f};
  float pinch_ = 0.0f, pendingPinch_ = 0.0f;
  float wheel_ = 0.0f, pendingWheel_ = 0.0f;
};

}  // namespace bw
