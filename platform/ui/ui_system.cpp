/*
 * Lays the canvases out into a flat list of nodes, parents before children, then uses that list
 * for hit tests, pointer routing and painting. Window events are only queued on arrival;
 * BeginFrame lays out, lets go of pointers whose widget went away and then drains the queue, and
 * PaintOverlay lays out once more before drawing. Each layout pass raises stamp_, so an index
 * stored in a widget counts only for the pass that wrote it, and node pointers must not be kept
 * across a layout. A press stays with the widget it landed on until its release, wherever the
 * pointer goes.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/log.h"
#include "platform/render/screen.h"
#include "platform/render/window_input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/clip_to_rect.h"
#include "platform/ui/layout_rect.h"
#include "platform/ui/painted.h"
#include "platform/ui/painter.h"
#include "platform/ui/pressable.h"
#include "platform/ui/screen_cover.h"
#include "platform/ui/text_field.h"
#include "platform/ui/ui_script_commands.h"

namespace bw {
namespace {

constexpr int kUiSlot = FrameSlot("ui");

void OnWindowEvent(const WindowEvent& event) {
  if (UiSystem* ui = UiSystem::Get()) ui->QueueWindowEvent(event);
}

glm::mat3 Translate2(Vec2 t) {
  glm::mat3 m(1.0f);
  m[2] = glm::vec3(t, 1.0f);
  return m;
}
// The columns are where the x and y axes end up, so scaling happens before rotation: at 90 degrees
// with scale (2, 1), the point (1, 0) goes to (0, 2).
glm::mat3 RotateScale2(float cosA, float sinA, Vec2 s) {
  glm::mat3 m(1.0f);
  m[0] = glm::vec3(cosA * s.x, sinA * s.x, 0.0f);
  m[1] = glm::vec3(-sinA * s.y, cosA * s.y, 0.0f);
  return m;
}

// Does not ask interactableNow(): a widget that is not interactable must still be found, so that
// it blocks the pointer.
Widget* WidgetOn(const SceneObject* o) {
  for (int i = 0; i < o->componentCount(); ++i)
    if (auto* b = dynamic_cast<Widget*>(o->component(i)); b && b->enabled() && b->handlesPointer()) return b;
  return nullptr;
}

std::string Where(const Vec2& p) {
  return "(" + std::to_string(static_cast<int>(std::lround(p.x))) + ", " + std::to_string(static_cast<int>(std::lround(p.y))) + ")";
}

}  // namespace

BW_REGISTER_SUBSYSTEM("ui", UiSystem)

// ---- nodes ------------------------------------------------------------------------

Vec2 UiNode::ScreenCentre() const {
  // The middle of the rect, which differs from the object's pivot unless the pivot is (0.5, 0.5).
  const glm::vec3 p = toScreen * glm::vec3((min + max) * 0.5f, 1.0f);
  return {p.x, p.y};
}

Vec2 UiNode::ToLocal(const Vec2& screen) const {
  const glm::vec3 p = glm::inverse(toScreen) * glm::vec3(screen, 1.0f);
  return {p.x, p.y};
}

// Testing in rect space makes this right for rotated and scaled rects too; the edges count as
// inside.
bool UiNode::Contains(const Vec2& screen) const {
  if (!clip.Holds(screen)) return false;
  const Vec2 p = ToLocal(screen);
  return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
}

// Measures the x axis only, so under uneven scaling it is the horizontal factor.
float UiNode::pixelsPerUnit() const { return glm::length(Vec2(toScreen[0])); }

const UiNode* Widget::node() const {
  UiSystem* ui = UiSystem::Get();
  return ui ? ui->NodeAt(nodeIndex_, nodeStamp_) : nullptr;
}

// ---- the system ----------------------------------------------------------------------

namespace {
// True when `a` comes before `b` in a depth-first walk of the scene.
int DepthOf(const SceneObject* o) {
  int d = 0;
  for (; o->parent(); o = o->parent()) ++d;
  return d;
}
// Lifts the deeper object to the other's depth, then climbs both until they share a parent, where
// sibling order decides. With depths 3 and 1, x climbs two steps first. Two roots share the null
// parent, so the climb always ends.
bool HierarchyBefore(const SceneObject* a, const SceneObject* b) {
  if (a == b) return false;
  int da = DepthOf(a), db = DepthOf(b);
  // An ancestor comes before its descendants.
  const SceneObject* x = a;
  const SceneObject* y = b;
  for (; da > db; --da) x = x->parent();
  for (; db > da; --db) y = y->parent();
  // x climbed onto b, so b is an ancestor of a and comes first.
  if (x == b) return false;
  if (y == a) return true;
  while (x->parent() != y->parent()) {
    x = x->parent();
    y = y->parent();
  }
  return x->indexInParent() < y->indexInParent();
}
}  // namespace

UiSystem* UiSystem::Get() {
  Engine* e = Engine::Current();
  return e ? e->subsystemIn<UiSystem>(kUiSlot) : nullptr;
}

// Adding a canvas twice has no effect, and the order of adding does not matter because
// LayoutCanvases sorts.
void UiSystem::AddCanvas(Canvas* canvas) {
  if (std::find(liveCanvases_.begin(), liveCanvases_.end(), canvas) == liveCanvases_.end())
    liveCanvases_.push_back(canvas);
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
  liveCanvases_.erase(std::remove(liveCanvases_.begin(), liveCanvases_.end(), canvas), liveCanvases_.end());
}

UiSystem::UiSystem(Engine& engine) : engine_(engine), painter_(std::make_unique<UiPainter>()) {
  ForgetScriptedPointers();
  nodes_.reserve(256);
  AddWindowEventListener("ui", OnWindowEvent);
  if (auto* rs = engine.subsystem<RenderSystem>()) rs->SetOverlay(this);
}

UiSystem::~UiSystem() {
  RemoveWindowEventListener("ui");
  if (textInputOn_) SetTextInput(false);
}

// An old stamp means the list was rebuilt since, and the same index may now belong to another
// object.
const UiNode* UiSystem::NodeAt(int index, uint64_t stamp) const {
  if (stamp != stamp_ || index < 0 || index >= static_cast<int>(nodes_.size())) return nullptr;
  return &nodes_[static_cast<size_t>(index)];
}

// Drops presses without calling OnRelease, as their widgets go with the scene. Raising stamp_
// makes node() return null for widgets that outlive it, until the next layout.
void UiSystem::OnSceneUnloaded() {
  nodes_.clear();
  ++stamp_;
  for (Pointer& p : pointers_) p = Pointer{};
  focused_.reset(nullptr);
  pad_.Forget();
  ForgetScriptedPointers();
}

void UiSystem::AddCover(ScreenCover* cover) {
  if (std::find(covers_.begin(), covers_.end(), cover) == covers_.end()) covers_.push_back(cover);
}

void UiSystem::RemoveCover(ScreenCover* cover) {
  covers_.erase(std::remove(covers_.begin(), covers_.end(), cover), covers_.end());
}

// Covers are canvases' children like any widget, so where they lie is known
// only once laid out: when that moves the edges, lay out again at once, so
// that no frame shows the HUD under a banner that just came or went.
void UiSystem::Layout() {
  LayoutCanvases();
  const CoveredEdges now = MeasureCovers();
  // At most two passes run: the edges are not measured again after the second, so a cover that
  // moves in response cannot cause an endless loop.
  if (now == covered_) return;
  covered_ = now;
  LayoutCanvases();
}

// Finds how far covers reach in from the top and bottom edges. With a height of 1080, a cover from
// y 1000 to 1080 gives top = 80 and one from 0 to 60 gives bottom = 60. The deepest cover wins at
// each edge, a full-height one counts for both, and one touching neither edge is ignored.
UiSystem::CoveredEdges UiSystem::MeasureCovers() const {
  const float h = static_cast<float>(Screen::height());
  const float touch = 1.0f;  // pixels: a cover this close to an edge hides it
  CoveredEdges edges;
  for (const ScreenCover* cover : covers_) {
    const UiNode* n = cover->node();
    if (!n || !cover->sceneObject()->activeInTree()) continue;
    const Vec3 a = n->toScreen * Vec3(n->min, 1.0f), b = n->toScreen * Vec3(n->max, 1.0f);
    // Sorted because a transform can swap the corners, then cut to the screen; a cover wholly
    // outside it ends with hi <= lo and is skipped.
    const float lo = std::max(std::min(a.y, b.y), 0.0f), hi = std::min(std::max(a.y, b.y), h);
    if (hi <= lo) continue;
    if (hi >= h - touch) edges.top = std::max(edges.top, h - lo);
    if (lo <= touch) edges.bottom = std::max(edges.bottom, hi);
  }
  return edges;
}

void UiSystem::LayoutCanvases() {
  // Raised before any node is made, so every index handed out by earlier passes stops counting at
  // once.
  ++stamp_;
  nodes_.clear();
  canvases_.clear();
  // The outermost live canvases; a canvas inside another belongs to it.
  for (Canvas* c : liveCanvases_) {
    SceneObject* o = c->sceneObject();
    if (o->isDestroyed() || !o->activeInTree()) continue;
    bool nested = false;
    for (SceneObject* p = o->parent(); p && !nested; p = p->parent())
      if (auto* outer = p->FindComponent<Canvas>(); outer && outer->enabledAndActive()) nested = true;
    if (!nested) canvases_.push_back({c->drawOrder, o});
  }
  // Hierarchy order first, as a scene walk would find them.
  for (size_t i = 1; i < canvases_.size(); ++i)
    for (size_t j = i; j > 0 && HierarchyBefore(canvases_[j].second, canvases_[j - 1].second); --j)
      std::swap(canvases_[j - 1], canvases_[j]);
  // By sorting order, keeping hierarchy order among equals (an insertion
  // sort: there are few canvases, and it allocates nothing).
  for (size_t i = 1; i < canvases_.size(); ++i)
    for (size_t j = i; j > 0 && canvases_[j - 1].first > canvases_[j].first; --j) std::swap(canvases_[j - 1], canvases_[j]);
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  for (size_t ci = 0; ci < canvases_.size(); ++ci) {
    SceneObject* o = canvases_[ci].second;
    const Canvas* canvas = o->FindComponent<Canvas>();
    const float scale = canvas->ScaleFor(w, h);
    // Covers that fill the whole height are ignored, since keeping clear of them would leave the
    // canvas an empty or inverted rect.
    const bool clear = canvas->keepClearOfCovers && covered_.top + covered_.bottom < h;
    UiNode node;
    node.object = o;
    node.toScreen = glm::mat3(glm::vec3(scale, 0, 0), glm::vec3(0, scale, 0), glm::vec3(0, 0, 1));
    // Dividing turns pixels into reference units. With scale 2, height 1080 and covers of 80 at
    // the top and 60 at the bottom, y runs from 30 to 500, which toScreen maps back to 60 and
    // 1000.
    node.min = Vec2(0.0f, clear ? covered_.bottom : 0.0f) / scale;
    node.max = Vec2(w, clear ? h - covered_.top : h) / scale;
    node.canvasIndex = static_cast<int>(ci);
    node.graphic = nullptr;
    for (int i = 0; i < o->componentCount(); ++i)
      if (auto* g = dynamic_cast<Painted*>(o->component(i)); g && g->enabled()) {
        node.graphic = g;
        break;
      }
    node.widget = WidgetOn(o);
    const int index = static_cast<int>(nodes_.size());
    nodes_.push_back(node);
    for (int i = 0; i < o->componentCount(); ++i)
      if (auto* b = dynamic_cast<Widget*>(o->component(i))) {
        // Disabled widgets get their place too; it is set before OnLayout, so node() already works
        // in there.
        b->nodeIndex_ = index;
        b->nodeStamp_ = stamp_;
        if (b->enabled()) b->OnLayout(nodes_[static_cast<size_t>(index)]);
      }
    for (int i = 0; i < o->childCount(); ++i)
      LayoutObject(o->child(i), index, node.toScreen, node.min, node.max, 1.0f, UiClip{}, static_cast<int>(ci));
  }
}

// Adds this object and then its subtree, so a parent's index is always below its children's;
// HitTest and PaintOverlay rely on that order. An inactive or destroyed object takes its whole
// subtree out of the layout.
void UiSystem::LayoutObject(SceneObject* o, int parent, const glm::mat3& parentToScreen, Vec2 pmin, Vec2 pmax,
                            float alpha, const UiClip& clip, int canvas) {
  if (!o->ownActive() || o->isDestroyed()) return;
  LayoutRect* rt = nullptr;
  Painted* graphic = nullptr;
  Pressable* selectable = nullptr;
  const ClipToRect* clipper = nullptr;
  for (int i = 0; i < o->componentCount(); ++i) {
    Component* c = o->component(i);
    // The first component of each kind counts. Graphics and pressables must be enabled, but a rect
    // or clip is taken without that check.
    if (!rt) rt = dynamic_cast<LayoutRect*>(c);
    if (!clipper) clipper = dynamic_cast<const ClipToRect*>(c);
    if (!graphic)
      if (auto* g = dynamic_cast<Painted*>(c); g && g->enabled()) graphic = g;
    if (!selectable)
      if (auto* s = dynamic_cast<Pressable*>(c); s && s->enabled()) selectable = s;
  }
  // Without a LayoutRect the object fills its parent, with the pivot in the middle.
  const UiAnchors anchors = rt ? rt->anchors : UiAnchors{Vec2(0.0f), Vec2(1.0f)};
  const Vec2 pivot = rt ? rt->pivot : Vec2(0.5f);
  const Vec2 sizeBeyondAnchors = rt ? rt->size : Vec2(0.0f);
  // The anchors are fractions of the parent rect. In a parent 800 wide, anchors 0.5 and 0.5 with
  // size 200 put both at 400 and give width 200; anchors 0 and 1 with size -20 stretch to 780.
  const Vec2 aMin = pmin + (pmax - pmin) * anchors.min, aMax = pmin + (pmax - pmin) * anchors.max;
  const Vec2 size = (aMax - aMin) + sizeBeyondAnchors;
  // localPosition is measured from the pivot's point between the anchors: in that first case, a
  // pivot of 0.5 and an x of 30 put it at 430, and the rect spans 330 to 530.
  const Vec2 pivotPos = aMin + (aMax - aMin) * pivot + Vec2(o->localPosition());
  const Vec3 xAxis = o->localRotation() * Vec3(1, 0, 0);
  // Only the turn within the screen plane is kept, read from where the rotation sends the x axis.
  const float angle = std::atan2(xAxis.y, xAxis.x);
  // The press scale joins the object's own scale, so it acts around the pivot and carries the
  // children along.
  const float press = selectable ? selectable->stateScale() : 1.0f;
  const Vec2 scale = Vec2(o->localScale()) * press;

  UiNode node;
  node.object = o;
  // Applied right to left: scale and rotate around the pivot, move the pivot into place, then
  // follow the parent to the screen.
  node.toScreen = parentToScreen * Translate2(pivotPos) * RotateScale2(std::cos(angle), std::sin(angle), scale);
  // Rect space has its origin at the pivot: width 200 with pivot 0.25 runs from -50 to 150.
  node.min = -pivot * size;
  node.max = (Vec2(1.0f) - pivot) * size;
  node.alpha = alpha * (selectable ? selectable->subtreeAlpha() : 1.0f);
  node.canvasIndex = canvas;
  node.parent = parent;
  node.clip = clip;
  node.graphic = graphic;
  node.widget = WidgetOn(o);
  const int index = static_cast<int>(nodes_.size());
  nodes_.push_back(node);
  for (int i = 0; i < o->componentCount(); ++i)
    if (auto* b = dynamic_cast<Widget*>(o->component(i))) {
      b->nodeIndex_ = index;
      b->nodeStamp_ = stamp_;
      if (b->enabled()) b->OnLayout(nodes_[static_cast<size_t>(index)]);
    }
  // A clip cuts what lies below, not its own object.
  const UiClip childClip = clipper ? clipper->ClipFor(node, clip) : clip;
  // Passes values from the local `node`, because the recursion grows nodes_ and may move its
  // elements.
  for (int i = 0; i < o->childCount(); ++i)
    LayoutObject(o->child(i), index, node.toScreen, node.min, node.max, node.alpha, childClip, canvas);
}

// Walks the nodes backwards, the reverse of painting, so the first match is what is seen on top. A
// widget that is not interactable ends the search with null instead of letting the point through.
// `hit` points into nodes_ and lasts only until the next layout.
Widget* UiSystem::HitTest(const Vec2& screen, const UiNode** hit) const {
  if (hit) *hit = nullptr;
  for (size_t k = nodes_.size(); k-- > 0;) {
    const UiNode& n = nodes_[k];
    // A graphic that is not a pointer target, on an object without a widget, lets the point pass
    // to what lies below.
    const bool catches = (n.graphic && n.graphic->pointerTarget) || n.widget;
    if (!catches || !n.Contains(screen)) continue;
    if (hit) *hit = &n;
    // The widget on the topmost object or its nearest ancestor takes it.
    for (int j = static_cast<int>(k); j >= 0; j = nodes_[static_cast<size_t>(j)].parent)
      if (Widget* w = nodes_[static_cast<size_t>(j)].widget) return w->interactableNow() ? w : nullptr;
    return nullptr;
  }
  return nullptr;
}

// When the target has no current node, `local` stays zero and `inside` false.
PointerEvent UiSystem::MakeEvent(const Pointer& p, Widget* target) const {
  PointerEvent e;
  e.pointerId = p.id;
  e.position = p.position;
  e.pressPosition = p.press;
  if (const UiNode* n = target ? target->node() : nullptr) {
    e.local = n->ToLocal(p.position);
    e.inside = n->Contains(p.position);
  }
  return e;
}

Widget* UiSystem::PointerTarget(int id) const {
  for (const Pointer& p : pointers_)
    if (p.active && p.id == id) return p.target.get();
  return nullptr;
}

bool UiSystem::AnyPointerHolds(const SceneObject* object) const {
  for (const Pointer& p : pointers_) {
    const Widget* widget = p.active ? p.target.get() : nullptr;
    if (widget && widget->sceneObject()->IsChildOf(object)) return true;
  }
  return false;
}

void UiSystem::PointerDown(int id, const Vec2& screen) {
  // A press on a pointer still held (its release was lost) ends the old press first, without a click.
  for (Pointer& p : pointers_)
    if (p.active && p.id == id) Release(p, screen, false);
  Widget* target = HitTest(screen);
  // Done before the null check, so pressing empty space also ends the edit; pressing the focused
  // field itself keeps it.
  if (TextField* f = focused_.get(); f && target != f) f->EndEdit();
  // A press that reaches no widget takes no slot, so its later moves and release find nothing to
  // act on.
  if (!target) return;
  // Takes the first free slot; while all sixteen are in use, a new press is ignored.
  for (Pointer& p : pointers_) {
    if (p.active) continue;
    p.active = true;
    p.id = id;
    p.target.reset(target);
    p.press = p.position = screen;
    // Counted before OnPress, so pressed() is already true in the handler.
    ++target->pressCount_;
    target->OnPress(MakeEvent(p, target));
    return;
  }
}

// Goes to the widget that was pressed even when the pointer has left it; moves without a press do
// nothing.
void UiSystem::PointerMove(int id, const Vec2& screen) {
  for (Pointer& p : pointers_) {
    if (!p.active || p.id != id) continue;
    p.position = screen;
    if (Widget* t = p.target.get()) t->OnDragMove(MakeEvent(p, t));
  }
}

// Shared by real releases and forced ones; only the former may tap. The slot is freed and the
// count lowered before the handlers run, so they see the widget as let go.
void UiSystem::Release(Pointer& p, const Vec2& screen, bool mayClick) {
  p.position = screen;
  p.active = false;
  Widget* t = p.target.get();
  p.target.reset(nullptr);
  // The weak reference is null if the widget was destroyed while held; freeing the slot is then
  // all there is to do.
  if (!t) return;
  --t->pressCount_;
  const PointerEvent e = MakeEvent(p, t);
  t->OnRelease(e);
  // A tap needs the pointer to still reach the same widget, so sliding off before letting go
  // cancels it. The test follows OnRelease, so a widget that stops being interactable there gets
  // no tap.
  if (mayClick && HitTest(screen) == t) t->OnTap(e);
}

void UiSystem::PointerUp(int id, const Vec2& screen) {
  for (Pointer& p : pointers_)
    if (p.active && p.id == id) Release(p, screen, true);
}

void UiSystem::ReleaseLostPointers() {
  // A widget hidden or disabled while held lets go, without a click.
  for (Pointer& p : pointers_) {
    if (!p.active) continue;
    Widget* t = p.target.get();
    // A destroyed widget gives null here and goes on to Release, which frees its slot.
    if (t && t->sceneObject()->activeInTree() && t->interactableNow()) continue;
    Release(p, p.position, false);
  }
}

// Text input is switched only between some field and none, so moving from one field to another
// leaves it on.
void UiSystem::Focus(TextField* field) {
  if (focused_.get() == field) return;
  focused_.reset(field);
  const bool want = field != nullptr;
  if (want != textInputOn_) SetTextInput(want);
  textInputOn_ = want;
}

// The checks run from the most basic cause to the most specific, so `error` names the first thing
// that stands in the way. `centre` is in screen pixels and is meant for use only when a widget is
// returned.
Widget* UiSystem::ReachableWidget(SceneObject* object, Vec2& centre, std::string& error) {
  const std::string path = object->path();
  if (!object->activeInTree()) {
    error = path + " is hidden (inactive)";
    return nullptr;
  }
  // A script may have changed the scene since the last layout, and the node lookup and hit test
  // below need current places.
  Layout();
  Widget* widget = WidgetOn(object);
  if (!widget) {
    error = path + " is not a widget (no enabled Button, Slider, Toggle, TextField or other pointer widget)";
    return nullptr;
  }
  if (!widget->interactableNow()) {
    error = path + " is not interactable";
    return nullptr;
  }
  const UiNode* n = widget->node();
  if (!n) {
    error = path + " is not under an active Canvas";
    return nullptr;
  }
  centre = n->ScreenCentre();
  if (centre.x < 0 || centre.y < 0 || centre.x > static_cast<float>(Screen::width()) ||
      centre.y > static_cast<float>(Screen::height())) {
    error = path + " is off screen at " + Where(centre);
    return nullptr;
  }
  const UiNode* hit = nullptr;
  // The same test PointerDown makes, so a success here means a press at `centre` reaches this
  // widget. A plain label on top resolves up to it and passes, but a child widget there counts as
  // covering it.
  Widget* reached = HitTest(centre, &hit);
  if (reached != widget) {
    error = path + " is covered by " + (hit ? hit->object->path() : std::string("nothing")) + " at " + Where(centre);
    return nullptr;
  }
  return widget;
}

// Gives each touching finger the lowest free number, kept until it lifts: fingers 71 and 85 get 0
// and 1, and once 71 lifts, the next new finger gets 0. These ids stay clear of the mouse's -1 and
// the scripted pointers' 99 and up.
int UiSystem::FingerId(int64_t finger) {
  for (int i = 0; i < 10; ++i)
    if (fingerUsed_[i] && fingers_[i] == finger) return i;
  for (int i = 0; i < 10; ++i)
    if (!fingerUsed_[i]) {
      fingerUsed_[i] = true;
      fingers_[i] = finger;
      return i;
    }
  return 9;
}

void UiSystem::QueueWindowEvent(const WindowEvent& e) {
  // Events beyond the queue's 256 places are dropped until HandleQueued empties it.
  if (queued_ >= static_cast<int>(std::size(queue_))) return;
  QueuedEvent q{};
  switch (e.kind) {
    case WindowEvent::Kind::Pointer: {
      const PointerInput& p = e.pointer;
      // The UI takes the mouse's left button only; the right one is the camera's.
      if (p.id == kRightMousePointer) return;
      q.kind = p.action == PointerAction::Down ? QueuedEvent::Down
               : p.action == PointerAction::Up ? QueuedEvent::Up
                                               : QueuedEvent::Move;
      q.id = p.mouse() ? -1 : FingerId(p.id);
      q.position = {p.ScreenX(Screen::width()), p.ScreenY(Screen::height())};
      // Freed once q.id is set, so the queued release keeps its number; a new finger reusing it is
      // queued later and handled after that release.
      if (p.finger() && p.action == PointerAction::Up) fingerUsed_[q.id] = false;
      break;
    }
    case WindowEvent::Kind::Text:
      q.kind = QueuedEvent::Text;
      // Longer text is cut to the 31 bytes that fit before the terminator.
      std::snprintf(q.text, sizeof q.text, "%s", e.text);
      break;
    case WindowEvent::Kind::Key:
      // Acts on the press and not the release; keys without an edit meaning are ignored.
      if (e.key.action == KeyAction::Up || e.key.edit == KeyEdit::None) return;
      q.kind = e.key.edit == KeyEdit::Backspace ? QueuedEvent::Backspace : QueuedEvent::Enter;
      break;
    case WindowEvent::Kind::PadButton:
    case WindowEvent::Kind::PadAxis: {
      q.pad = pad_.Translate(e);
      if (q.pad.action == PadAction::None) return;
      q.kind = QueuedEvent::Pad;
      break;
    }
    default:
      return;
  }
  queue_[queued_++] = q;
}

// Handles events in arrival order, so a press and release within one frame still make a tap, and
// text typed after a press goes to the field that press focused.
void UiSystem::HandleQueued() {
  for (int i = 0; i < queued_; ++i) {
    const QueuedEvent& q = queue_[i];
    switch (q.kind) {
      case QueuedEvent::Down:
        // Only a press tells the pad focus that a pointer is in use; moving the mouse does not.
        pad_.PointerUsed();
        PointerDown(q.id, q.position);
        break;
      case QueuedEvent::Move: PointerMove(q.id, q.position); break;
      case QueuedEvent::Up: PointerUp(q.id, q.position); break;
      case QueuedEvent::Text:
        if (TextField* f = focused_.get()) f->Insert(q.text);
        break;
      case QueuedEvent::Backspace:
        if (TextField* f = focused_.get()) f->Backspace();
        break;
      case QueuedEvent::Enter:
        if (TextField* f = focused_.get()) f->EndEdit();
        break;
      case QueuedEvent::Pad: pad_.Handle(q.pad, *this); break;
    }
  }
  queued_ = 0;
}

// The order matters: hit tests need fresh nodes, and pointers on widgets that were hidden or
// disabled must let go before the queue is handled, or a queued release could be treated as an
// ordinary one.
void UiSystem::BeginFrame() {
  Layout();
  ReleaseLostPointers();
  HandleQueued();
  pad_.Upkeep(*this);
}

void UiSystem::PaintOverlay(UiDrawList& list) {
  // Objects may have moved since BeginFrame, so the places are computed again before drawing.
  Layout();
  UiPainter& painter = *painter_;
  painter.SetList(list);
  // List order paints parents under their children and later canvases over earlier ones.
  for (const UiNode& n : nodes_) {
    // The state colour reaches every component on the widget's own object, but not its children;
    // without a Pressable the tint is white and changes nothing.
    const auto* sel = dynamic_cast<const Pressable*>(n.widget);
    const Vec4 tint = sel ? sel->stateColor() : Vec4(1.0f);
    for (int i = 0; i < n.object->componentCount(); ++i)
      if (auto* b = dynamic_cast<Widget*>(n.object->component(i)); b && b->enabled()) b->Paint(painter, n, tint);
  }
  // Painted after every node, so the pad's focus mark is not hidden by a widget.
  pad_.Paint(painter);
}

}  // namespace bw
