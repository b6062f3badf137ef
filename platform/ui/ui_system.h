#pragma once
// The UI of an engine (a Subsystem): lays out every canvas, routes mouse and
// touch pointers to widgets (each finger to its own widget), feeds the
// focused text field from the keyboard, moves the gamepad's focus between
// buttons (pad_focus.h) and draws the UI over the scene.
//
// Scripted sessions get `click T`, `down T`, `up T` and `set T VALUE`, the
// op:Type.Operation target form and `expect text` (ui_script_commands.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/window_event.h"
#include "platform/render/render_system.h"
#include "platform/ui/pad_focus.h"
#include "platform/ui/widget.h"

namespace bw {

class Canvas;
class Pressable;
class ScreenCover;

class TextField;

class UiSystem : public Subsystem, public OverlayPainter {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;

  static UiSystem* Get();
  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  void AddCover(ScreenCover* cover);
  void RemoveCover(ScreenCover* cover);

  // Screen pixels that covers hide at the top and bottom edges, as of the
  // last layout.
  struct CoveredEdges {
    float top = 0.0f, bottom = 0.0f;
    bool operator==(const CoveredEdges&) const = default;
  };
  CoveredEdges coveredEdges() const { return covered_; }

  void BeginFrame() override;
  void PaintOverlay(UiDrawList& list) override;
  void OnSceneUnloaded() override;

  // Lays out every canvas for the current screen size.
  void Layout();
  const std::vector<UiNode>& nodes() const { return nodes_; }
  const UiNode* NodeAt(int index, uint64_t stamp) const;

  // The widget that a pointer at `screen` would reach: null when nothing
  // takes it or it is blocked; `hit` (when given) receives the topmost
  // pointer-catching node under the point, widget or not.
  Widget* HitTest(const Vec2& screen, const UiNode** hit = nullptr) const;

  // Pointer input, in screen pixels (bottom left origin). Ids: -1 the mouse,
  // 0 and up for fingers and scripted pointers.
  void PointerDown(int id, const Vec2& screen);
  void PointerMove(int id, const Vec2& screen);
  void PointerUp(int id, const Vec2& screen);
  // The widget a pointer holds, or null.
  Widget* PointerTarget(int id) const;
  // Whether any pointer now holds a widget at or below `object`.
  bool AnyPointerHolds(const SceneObject* object) const;

  // Keyboard focus for text fields.
  void Focus(TextField* field);
  TextField* focusedField() const { return focused_.get(); }
  // The button the gamepad's focus is on while it shows, else null.
  Pressable* padFocused() const { return pad_.focused(); }

  // Scripted sessions: checks that `object`'s widget can be pressed at its
  // centre; false with `error` naming why not.
  Widget* ReachableWidget(SceneObject* object, Vec2& centre, std::string& error);

  // Window events are queued here and handled in BeginFrame.
  void QueueWindowEvent(const WindowEvent& event);

 private:
  struct Pointer {
    bool active = false;
    int id = 0;
    WeakRef<Widget> target;
    Vec2 press{0.0f}, position{0.0f};
  };
  struct QueuedEvent {
    enum Kind : uint8_t { Down, Move, Up, Text, Backspace, Enter, Pad } kind;
    int id;
    Vec2 position;
    char text[32];
    PadInput pad;
  };

  void LayoutCanvases();
  CoveredEdges MeasureCovers() const;
  void LayoutObject(SceneObject* o, int parent, const glm::mat3& parentToScreen, Vec2 pmin, Vec2 pmax, float alpha,
                    const UiClip& clip, int canvas);
  void HandleQueued();
  void ReleaseLostPointers();
  void Release(Pointer& p, const Vec2& screen, bool mayClick);
  PointerEvent MakeEvent(const Pointer& p, Widget* target) const;
  int FingerId(int64_t finger);

  [[maybe_unused]] Engine& engine_;
  std::vector<UiNode> nodes_;
  std::vector<std::pair<int, SceneObject*>> canvases_;
  std::vector<Canvas*> liveCanvases_;  // enabled canvases on active objects, any order
  std::vector<ScreenCover*> covers_;
  CoveredEdges covered_;
  uint64_t stamp_ = 0;
  Pointer pointers_[16];
  QueuedEvent queue_[256];
  int queued_ = 0;
  int64_t fingers_[10] = {};
  bool fingerUsed_[10] = {};
  std::unique_ptr<UiPainter> painter_;  // kept: its scratch space is reused every frame
  WeakRef<TextField> focused_;
  bool textInputOn_ = false;
  PadFocus pad_;
};

}  // namespace bw
