#pragma once
// Pointers to things the player should find. Put the manager on an object
// that fills a canvas (directly under it, without a LayoutRect). For each
// target it holds, every frame it shows either a marker over the target,
// while the target is in view, or an arrow at the screen's edge pointing the
// way to it, while it is out of view (behind the camera too). "The screen" is
// the canvas's rect: on a canvas that keeps clear of ads, what they leave free. A target that
// is inactive shows nothing until it is active again.
//
//   { "type": "OffScreenIndicator",
//     "styles": [ { "name": "Spot", "color": "#ffc21a", "markerShape": "Circle", "showDistance": true } ] }
//
// Code adds and removes targets: AddIndicator(target, style, mark) with an
// index into `styles` (clamped into range) and the point of the target that
// is marked and measured to, in the target's own space (a load's eye above
// its foot); RemoveIndicator(target). The pieces are
// made when a target is first added and reused afterwards, so the frame
// allocates nothing.
#include <utility>
#include <vector>

#include "platform/ui/image.h"

namespace bw {

class Camera;
class Text;

struct IndicatorStyle {
  std::string name;
  Vec4 color{1.0f, 0.76f, 0.1f, 1.0f};
  bool edgeArrow = true;  // out of view: an arrow at the screen edge
  float arrowSize = 80.0f;  // reference units
  float edgeMargin = 70.0f;  // between the arrow's centre and the screen edge
  bool marker = true;  // in view: a marker over the target
  ImageShape markerShape = ImageShape::Circle;
  Icon markerIcon = Icon::None;
  float markerSize = 60.0f;
  float markerOutline = 6.0f;  // drawn in `color`; the marker's fill is `color` at markerFill alpha
  float markerFill = 0.25f;
  bool showDistance = false;  // metres from measureFrom (else the camera), under the arrow or marker
  float labelSize = 30.0f;
  Vec3 targetOffset{0.0f};  // where on the target the marker sits, world offset from its origin
  static void Describe(RecordBuilder<IndicatorStyle>& r);
};

// What an indicator showed in the last frame.
struct IndicatorView {
  bool arrow = false;   // the edge arrow is shown
  bool marker = false;  // the marker is shown
  Vec2 screen{0.0f};    // centre of what is shown, screen pixels (bottom left origin)
  float angle = 0.0f;   // the arrow's direction, degrees (0 right, 90 up)
  float distance = 0.0f;
};

class OffScreenIndicator : public Widget {
  BW_COMPONENT(OffScreenIndicator)
 public:
  OffScreenIndicator();
  std::vector<IndicatorStyle> styles;
  Camera* viewCamera = nullptr;  // default: the main camera
  // The HUD the pointers stay clear of: an arrow or marker that would
  // overlap a shown graphic at or below one of these objects is moved out of
  // it by the shortest way that stays on screen.
  std::vector<SceneObject*> keepClearOf;

  // Distances are measured from `origin` (the machine the player drives),
  // whatever the camera view; null measures from the camera.
  void MeasureFrom(SceneObject* origin) { measureFrom_.reset(origin); }
  const SceneObject* measuredFrom() const { return measureFrom_.get(); }

  // Shows `target` in style `style` (clamped into the list), marking the
  // point `mark` of it (its own space); adding a target that is already held
  // changes its style and mark.
  void AddIndicator(SceneObject* target, int style, const Vec3& mark = Vec3(0.0f));
  void RemoveIndicator(const SceneObject* target);
  void RemoveAll();
  bool HasIndicator(const SceneObject* target) const;
  int styleCount() const { return static_cast<int>(styles.size()); }
  // False when `target` is not held.
  bool ViewOf(const SceneObject* target, IndicatorView& view) const;

  void OnLateFrame() override;
  void OnDeactivate() override;

 private:
  struct Item {
    WeakRef<SceneObject> target;
    bool used = false;
    int style = 0;
    Vec3 mark{0.0f};
    int builtStyle = -1;
    SceneObject* root = nullptr;
    SceneObject* arrow = nullptr;
    SceneObject* marker = nullptr;
    SceneObject* label = nullptr;
    Image* arrowImage = nullptr;
    Image* markerImage = nullptr;
    Text* labelText = nullptr;
    int shownMetres = -1;
    IndicatorView view;
  };
  void Build(Item& item, int index);
  void Dress(Item& item);
  void Place(Item& item, const Camera& camera, const UiNode& area);
  // `at` moved out of every shown HUD widget, for a piece `half` pixels
  // from its centre to its sides.
  Vec2 KeepClear(Vec2 at, Vec2 half, Vec2 areaLo, Vec2 areaHi);
  static void Show(SceneObject* o, bool shown);
  Item* Find(const SceneObject* target);
  const Item* Find(const SceneObject* target) const;

  std::vector<Item> items_;
  // The HUD's drawn rectangles grown by a piece's half size, gathered for
  // each piece placed (kept, so the frame allocates nothing).
  std::vector<std::pair<Vec2, Vec2>> clearOf_;
  WeakRef<SceneObject> measureFrom_;
};

}  // namespace bw
