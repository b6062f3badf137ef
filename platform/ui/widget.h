#pragma once
// The base of every UI component (rects, graphics, widgets). The UI system
// lays out each canvas once before it handles pointers and again before it
// draws, and tells each Widget where its object ended up.
//
// Widgets that take pointers override handlesPointer() and the pointer hooks.
// A pointer goes to the topmost object under it that has a raycast-target
// graphic or a widget; the widget on that object or its nearest ancestor
// gets it, if it is interactable. Otherwise the pointer is blocked.
#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/render/ui_draw.h"

namespace bw {

struct UiBinding;
class Painted;
class Widget;
class UiPainter;

struct PointerEvent {
  int pointerId = 0;       // -1 the mouse; fingers and scripted pointers count up from 0
  Vec2 position{0.0f};     // screen pixels, bottom left origin
  Vec2 pressPosition{0.0f};
  Vec2 local{0.0f};        // `position` in the widget's rect space (reference units, pivot origin)
  bool inside = false;     // `position` is over the widget
};

// The computed place of an object on screen.
struct UiNode {
  SceneObject* object = nullptr;
  glm::mat3 toScreen{1.0f};   // rect space to screen pixels
  Vec2 min{0.0f}, max{0.0f};  // the rect, in rect space (reference units)
  float alpha = 1.0f;
  int canvasIndex = 0;
  int parent = -1;               // index of the parent's node, -1 for a canvas
  UiClip clip;                   // from masks above it
  Painted* graphic = nullptr;    // the first enabled graphic on the object
  Widget* widget = nullptr; // the first enabled pointer widget on the object
  Vec2 ScreenCentre() const;
  Vec2 ToLocal(const Vec2& screen) const;
  bool Contains(const Vec2& screen) const;
  float pixelsPerUnit() const;
};

class Widget : public Component {
  BW_COMPONENT(Widget)
 public:
  // Where the object was laid out last; null when it was not (inactive, or
  // not under a canvas).
  const UiNode* node() const;

  // Pointer widgets.
  virtual bool handlesPointer() const { return false; }
  virtual bool interactableNow() const { return true; }
  virtual void OnPress(const PointerEvent&) {}
  virtual void OnDragMove(const PointerEvent&) {}
  virtual void OnRelease(const PointerEvent&) {}
  virtual void OnTap(const PointerEvent&) {}
  // Scripted `set`: false with `error` when the widget has no such value.
  virtual bool SetFromScript(const std::string& value, std::string& error);
  // The widget's bindings, for the op: target form of scripted sessions.
  virtual void ForEachBinding(const std::function<void(const UiBinding&)>&) const {}
  // Called while the object is laid out, before its children are (widgets
  // place their parts here).
  virtual void OnLayout(const UiNode&) {}
  // Draws the component; `tint` is the widget state colour of the object.
  virtual void Paint(UiPainter&, const UiNode&, const Vec4& /*tint*/) {}
  // Whether a pointer is holding this widget now.
  bool pressed() const { return pressCount_ > 0; }
  // How many pointers hold it (two fingers may share a widget).
  int pressCount() const { return pressCount_; }

 private:
  friend class UiSystem;
  int nodeIndex_ = -1;
  uint64_t nodeStamp_ = 0;
  int pressCount_ = 0;
};

}  // namespace bw
