/*
 * Shows one pointer for each held target: a marker while its point is inside the canvas area, an
 * arrow near the edge while it is not. AddIndicator takes a free item or builds a new one, and
 * removal only hides the item's pieces, so they can serve another target. OnLateFrame then walks
 * the items, frees those whose target is gone, and for the rest calls Dress, which restyles the
 * pieces when needed, before Place, which computes the position and moves them. Place also leaves
 * its result in the item's view, which is what ViewOf copies out until the next frame.
 */
#include "platform/hud/off_screen_indicator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/field_codec.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/layout_rect.h"
#include "platform/ui/text.h"

namespace bw {

void IndicatorStyle::Describe(RecordBuilder<IndicatorStyle>& r) {
  r.field("name", &IndicatorStyle::name);
  r.field("color", &IndicatorStyle::color);
  r.field("edgeArrow", &IndicatorStyle::edgeArrow);
  r.field("arrowSize", &IndicatorStyle::arrowSize);
  r.field("edgeMargin", &IndicatorStyle::edgeMargin);
  r.field("marker", &IndicatorStyle::marker);
  r.field("markerShape", &IndicatorStyle::markerShape);
  r.field("markerIcon", &IndicatorStyle::markerIcon);
  r.field("markerSize", &IndicatorStyle::markerSize);
  r.field("markerOutline", &IndicatorStyle::markerOutline);
  r.field("markerFill", &IndicatorStyle::markerFill);
  r.field("showDistance", &IndicatorStyle::showDistance);
  r.field("labelSize", &IndicatorStyle::labelSize);
  r.field("targetOffset", &IndicatorStyle::targetOffset);
}

BW_REGISTER_COMPONENT(OffScreenIndicator)

void OffScreenIndicator::Describe(TypeBuilder<OffScreenIndicator>& r) {
  r.base<Widget>();
  r.field("styles", &OffScreenIndicator::styles);
  r.field("viewCamera", &OffScreenIndicator::viewCamera);
  r.field("keepClearOf", &OffScreenIndicator::keepClearOf);
  r.op("RemoveAll", &OffScreenIndicator::RemoveAll);
}

namespace {

// A scene that names no styles gets these three.
std::vector<IndicatorStyle> StockStyles() {
  IndicatorStyle arrow;
  arrow.name = "Arrow";
  arrow.markerShape = ImageShape::Rect;
  arrow.markerIcon = Icon::ArrowDown;
  arrow.markerOutline = 0.0f;
  // Dress multiplies the colour's alpha by this, so 1 keeps the icon solid, while the two styles
  // below stay at the default 0.25.
  arrow.markerFill = 1.0f;
  arrow.targetOffset = Vec3(0.0f, 2.5f, 0.0f);
  IndicatorStyle circle;
  circle.name = "Circle";
  circle.color = Vec4(0.2f, 0.85f, 1.0f, 1.0f);
  IndicatorStyle distance;
  distance.name = "Distance";
  distance.color = Vec4(0.45f, 1.0f, 0.35f, 1.0f);
  distance.showDistance = true;
  return {arrow, circle, distance};
}

// Finds the layout rect or adds one, so Dress can call it again on pieces that already have
// theirs. Anchors and pivot sit in the middle because Place gives positions as offsets from the
// parent's centre.
LayoutRect* Rect(SceneObject* o, float size) {
  auto* rect = o->FindComponent<LayoutRect>();
  if (!rect) rect = o->Attach<LayoutRect>();
  rect->anchors = UiAnchors{Vec2(0.5f), Vec2(0.5f)};
  rect->pivot = Vec2(0.5f);
  rect->size = Vec2(size);
  return rect;
}

}  // namespace

OffScreenIndicator::OffScreenIndicator() : styles(StockStyles()) {}

// Callers must rule out null first: an item whose target was destroyed holds null until it is
// freed, and a null argument would match it.
OffScreenIndicator::Item* OffScreenIndicator::Find(const SceneObject* target) {
  for (Item& item : items_)
    if (item.used && item.target.get() == target) return &item;
  return nullptr;
}

const OffScreenIndicator::Item* OffScreenIndicator::Find(const SceneObject* target) const {
  for (const Item& item : items_)
    if (item.used && item.target.get() == target) return &item;
  return nullptr;
}

bool OffScreenIndicator::HasIndicator(const SceneObject* target) const { return target && Find(target); }

bool OffScreenIndicator::ViewOf(const SceneObject* target, IndicatorView& view) const {
  const Item* item = target ? Find(target) : nullptr;
  // When the target is not held, the caller's view is left untouched.
  if (item) view = item->view;
  return item != nullptr;
}

void OffScreenIndicator::AddIndicator(SceneObject* target, int style, const Vec3& mark) {
  // An empty list has to leave here, because the clamp below needs an upper bound of at least 0.
  // With three styles, 7 becomes 2 and -1 becomes 0.
  if (!target || styles.empty()) return;
  const int clamped = std::clamp(style, 0, static_cast<int>(styles.size()) - 1);
  Item* item = Find(target);
  if (!item) {
    // A free item is reused only while its root still exists; once the root is destroyed there are
    // no pieces left to show.
    for (Item& spare : items_)
      if (!spare.used && spare.root && !spare.root->isDestroyed()) {
        item = &spare;
        break;
      }
  }
  if (!item) {
    // Growing the vector can move every item, so the pointer is taken after the push and no Item
    // pointer may be kept across an add.
    items_.push_back(Item{});
    item = &items_.back();
    Build(*item, static_cast<int>(items_.size()) - 1);
  }
  item->used = true;
  item->target.reset(target);
  item->style = clamped;
  item->mark = mark;
  // Cleared so that ViewOf does not report the place of the item's former target before the next
  // late frame.
  item->view = IndicatorView{};
}

void OffScreenIndicator::RemoveIndicator(const SceneObject* target) {
  Item* item = target ? Find(target) : nullptr;
  if (!item) return;
  // The pieces, builtStyle and shownMetres stay as they are, since they still describe the hidden
  // pieces when the item is used again.
  item->used = false;
  item->target.reset(nullptr);
  item->view = IndicatorView{};
  Show(item->root, false);
}

void OffScreenIndicator::RemoveAll() {
  // RemoveIndicator cannot find an item whose target was destroyed, so such an item is just marked
  // free; the next OnLateFrame hides its pieces.
  for (Item& item : items_)
    if (item.used && item.target.get()) RemoveIndicator(item.target.get());
    else item.used = false;
}

// Makes the root with arrow, marker and label as its children, so that moving the root moves all
// three. Sizes and colours are left to Dress.
void OffScreenIndicator::Build(Item& item, int index) {
  SceneObject* self = sceneObject();
  item.root = SceneObject::Create("Indicator" + std::to_string(index), self);
  item.arrow = SceneObject::Create("Arrow", item.root);
  item.marker = SceneObject::Create("Marker", item.root);
  item.label = SceneObject::Create("Distance", item.root);
  item.arrowImage = item.arrow->Attach<Image>();
  item.arrowImage->icon = Icon::ArrowRight;
  item.arrowImage->pointerTarget = false;
  item.markerImage = item.marker->Attach<Image>();
  item.markerImage->pointerTarget = false;
  item.labelText = item.label->Attach<Text>();
  item.labelText->font = FontStyle::Bold;
  item.labelText->outlineWidth = 3.0f;
  item.labelText->wrap = false;
  // Everything starts hidden, and Place switches on what the target needs once it has a position.
  for (SceneObject* o : {item.root, item.arrow, item.marker, item.label}) o->SetActive(false);
  Rect(item.root, 0.0f);
}

// Sets the pieces up for the item's style; only when the style changes.
void OffScreenIndicator::Dress(Item& item) {
  // builtStyle starts at -1, so a new item is dressed on its first frame. Only the index is
  // compared, not the contents of the style.
  if (item.builtStyle == item.style) return;
  item.builtStyle = item.style;
  const IndicatorStyle& s = styles[static_cast<size_t>(item.style)];
  Rect(item.arrow, s.arrowSize);
  item.arrowImage->color = s.color;
  Rect(item.marker, s.markerSize);
  item.markerImage->shape = s.markerShape;
  item.markerImage->icon = s.markerIcon;
  // Only the fill is thinned: colour alpha 1 with markerFill 0.25 gives a fill alpha of 0.25,
  // while the outline keeps the full colour.
  item.markerImage->color = Vec4(Vec3(s.color), s.color.w * s.markerFill);
  item.markerImage->outlineWidth = s.markerOutline;
  item.markerImage->outlineColor = s.color;
  // The label's box follows its font size: 30 gives 180 by 42 units.
  Rect(item.label, 0.0f)->size = Vec2(s.labelSize * 6.0f, s.labelSize * 1.4f);
  item.labelText->fontSize = s.labelSize;
  item.labelText->color = s.color;
  // No rounded distance is negative, so -1 makes Place write the text again.
  item.shownMetres = -1;
}

void OffScreenIndicator::Show(SceneObject* o, bool shown) {
  if (o && o->ownActive() != shown) o->SetActive(shown);
}

// Targets stay held here, so the pointers come back with the next OnLateFrame.
void OffScreenIndicator::OnDeactivate() {
  for (Item& item : items_) {
    Show(item.root, false);
    item.view = IndicatorView{};
  }
}

void OffScreenIndicator::OnLateFrame() {
  const Camera* camera = viewCamera ? viewCamera : Camera::main();
  const UiNode* area = node();
  for (Item& item : items_) {
    if (!item.root || item.root->isDestroyed()) continue;
    SceneObject* target = item.used ? item.target.get() : nullptr;
    if (item.used && !target) item.used = false;  // the target was destroyed
    // An inactive target only hides its pointer; the item stays in use and shows again once the
    // target is active.
    if (!target || !target->activeInTree() || !camera || !area) {
      item.view = IndicatorView{};
      Show(item.root, false);
      continue;
    }
    // The list may have become shorter since the target was added, and Dress and Place index it
    // unchecked. With two styles left, index 2 becomes 1.
    if (item.style >= static_cast<int>(styles.size())) item.style = std::max(static_cast<int>(styles.size()) - 1, 0);
    if (styles.empty()) continue;
    Dress(item);
    Place(item, *camera, *area);
  }
}

namespace {
// The screen rectangles where `o` and its children draw something (bare
// layout containers do not count), each grown by `half`, the pointer's half size.
void GatherDrawn(const SceneObject* o, Vec2 half, std::vector<std::pair<Vec2, Vec2>>& out) {
  // An inactive object hides its whole subtree, so the children are not visited either.
  if (!o || !o->activeInTree()) return;
  const Widget* ui = o->FindComponent<Widget>();
  const UiNode* node = ui ? ui->node() : nullptr;
  if (node && node->graphic) {
    // The transform may flip an axis, so the two corners are sorted again. Growing the rectangle
    // by the half size lets a piece be tested as a single point: a widget from 100 to 200 with
    // half 40 becomes 60 to 240.
    const Vec3 a = node->toScreen * Vec3(node->min, 1.0f), b = node->toScreen * Vec3(node->max, 1.0f);
    out.emplace_back(glm::min(Vec2(a), Vec2(b)) - half, glm::max(Vec2(a), Vec2(b)) + half);
  }
  for (int i = 0; i < o->childCount(); ++i) GatherDrawn(o->child(i), half, out);
}

// The borders count as outside. KeepClear relies on this, because the places it tries lie exactly
// on the borders of these rectangles.
bool InsideAny(const std::vector<std::pair<Vec2, Vec2>>& rects, Vec2 p) {
  for (const auto& [lo, hi] : rects)
    if (p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y) return true;
  return false;
}
}  // namespace

// The nearest place to `at` that overlaps no drawn HUD widget: a pointer
// pushed out of one lever of a panel must not land on the next one.
Vec2 OffScreenIndicator::KeepClear(Vec2 at, Vec2 half, Vec2 areaLo, Vec2 areaHi) {
  clearOf_.clear();
  for (const SceneObject* hud : keepClearOf) GatherDrawn(hud, half, clearOf_);
  if (!InsideAny(clearOf_, at)) return at;
  const Vec2 screenLo = areaLo + half;
  const Vec2 screenHi = areaHi - half;
  Vec2 best = at;
  float bestDistance = 1e30f;
  // Takes a place only if the whole piece stays on screen there, it is nearer than the best so
  // far, and it lies in none of the rectangles. For a point at (100, 50) in a rectangle from (60,
  // 0) to (240, 200), the side at x 60 wins with a distance of 40, ahead of y 0 with 50.
  auto consider = [&](Vec2 p) {
    const bool onScreen = p.x >= screenLo.x && p.x <= screenHi.x && p.y >= screenLo.y && p.y <= screenHi.y;
    const float d = glm::length(p - at);
    if (onScreen && d < bestDistance && !InsideAny(clearOf_, p)) {
      best = p;
      bestDistance = d;
    }
  };
  // Straight out of each widget's sides first, then round its corners.
  for (const auto& [lo, hi] : clearOf_) {
    consider({lo.x, at.y});
    consider({hi.x, at.y});
    consider({at.x, lo.y});
    consider({at.x, hi.y});
  }
  // Corners are tried only when no side gave a free place, even if a corner would be nearer.
  if (bestDistance < 1e30f) return best;
  for (const auto& [lo, hi] : clearOf_) {
    consider(lo);
    consider(hi);
    consider({lo.x, hi.y});
    consider({hi.x, lo.y});
  }
  // If nothing fits, best is still the starting point and the piece stays there.
  return best;
}

// Decides between marker and arrow, finds the pixel position, records it in the view and then
// moves the pieces. Positions are in screen pixels until ToLocal; style sizes are in reference
// units and are multiplied by perUnit.
void OffScreenIndicator::Place(Item& item, const Camera& camera, const UiNode& area) {
  const IndicatorStyle& s = styles[static_cast<size_t>(item.style)];
  const SceneObject* eye = camera.sceneObject();
  const Vec3 world = item.target.get()->LocalToWorldPoint(item.mark) + s.targetOffset;
  const Vec3 seen = eye->WorldToLocalDir(world - eye->position());  // x right, y up, z ahead
  const Vec3 screen = camera.WorldToScreen(world);
  // The area's rect on screen: the whole screen, or what an ad leaves free.
  const Vec3 a = area.toScreen * Vec3(area.min, 1.0f), b = area.toScreen * Vec3(area.max, 1.0f);
  const Vec2 areaLo = glm::min(Vec2(a), Vec2(b)), areaHi = glm::max(Vec2(a), Vec2(b));
  // The depth test is needed as well, since a point behind the camera can still project to a
  // position inside the area.
  const bool inView = seen.z > camera.nearClipPlane && screen.x >= areaLo.x && screen.x <= areaHi.x &&
                      screen.y >= areaLo.y && screen.y <= areaHi.y;
  const float perUnit = std::max(area.pixelsPerUnit(), 1e-4f);

  IndicatorView view;
  const SceneObject* origin = measureFrom_.get();
  // Measured to the marked point with the style's offset included, not to the target's origin.
  view.distance = glm::length(world - (origin ? origin : eye)->position());
  Vec2 at(screen);
  Vec2 labelDir(0.0f, -1.0f);
  if (inView) {
    view.marker = s.marker;
  } else {
    // The way to turn: the target's direction across the view, behind the camera too.
    Vec2 way(seen.x, seen.y);
    // A target straight behind has no sideways direction, and normalising a zero vector would give
    // NaN, so the arrow points down.
    if (glm::length(way) < 1e-5f) way = Vec2(0.0f, -1.0f);
    way = glm::normalize(way);
    const Vec2 centre = (areaLo + areaHi) * 0.5f;
    const float margin = s.edgeMargin * perUnit;
    // At least one pixel is kept, so a margin wider than the area cannot turn the arrow to the
    // opposite side.
    const float halfW = std::max(centre.x - areaLo.x - margin, 1.0f);
    const float halfH = std::max(centre.y - areaLo.y - margin, 1.0f);
    // The distance along the direction to the nearer border of the inset area. In a 1920 by 1080
    // area with a 70 pixel margin the halves are 890 and 470; for the direction (0.6, 0.8) the
    // limits are about 1483 and 587.5, so the arrow stops at the top, 352.5 right of the centre.
    const float reach = std::min(std::fabs(way.x) > 1e-6f ? halfW / std::fabs(way.x) : 1e9f,
                                 std::fabs(way.y) > 1e-6f ? halfH / std::fabs(way.y) : 1e9f);
    at = centre + way * reach;
    view.arrow = s.edgeArrow;
    view.angle = glm::degrees(std::atan2(way.y, way.x));
    // The label goes on the side facing the centre, away from the screen edge.
    labelDir = -way;
  }
  const float pieceSize = view.arrow ? s.arrowSize : s.markerSize;
  // The label can lie on any side, so its room is added all round: an arrow of 80 with a label of
  // 30 needs 40 + 39 = 79 units.
  const float reach = (pieceSize * 0.5f + (s.showDistance ? s.labelSize * 1.3f : 0.0f)) * perUnit;
  // Whole inside the area: a marker on a target at its edge is pulled in.
  const Vec2 inset(pieceSize * 0.5f * perUnit);
  // The inner max keeps the upper limit from falling below the lower one when the area is smaller
  // than the piece.
  at = glm::clamp(at, areaLo + inset, glm::max(areaHi - inset, areaLo + inset));
  at = KeepClear(at, Vec2(reach), areaLo, areaHi);
  view.screen = at;
  // Stored before the test below, so position and distance can be read even when the style shows
  // neither piece.
  item.view = view;

  const bool anything = view.arrow || view.marker;
  Show(item.root, anything);
  if (!anything) return;
  const Vec2 local = area.ToLocal(at) - (area.min + area.max) * 0.5f;
  item.root->setLocalPosition(Vec3(local, 0.0f));
  Show(item.arrow, view.arrow);
  if (view.arrow) item.arrow->setLocalEuler(Vec3(0.0f, 0.0f, view.angle));
  Show(item.marker, view.marker);
  Show(item.label, s.showDistance);
  if (!s.showDistance) return;
  const float gap = (view.arrow ? s.arrowSize : s.markerSize) * 0.5f + s.labelSize * 0.8f;
  item.label->setLocalPosition(Vec3(labelDir * gap, 0.0f));
  const int metres = static_cast<int>(std::lround(view.distance));
  // The text changes only with the whole metre, so 12.1 and 12.4 both keep "12 m". The label has
  // already been moved by this point.
  if (metres == item.shownMetres) return;
  item.shownMetres = metres;
  char text[24];
  std::snprintf(text, sizeof text, "%d m", metres);
  item.labelText->text = text;
}

}  // namespace bw
