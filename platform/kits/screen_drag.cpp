/*
 * Turns mouse, touch and the scripted drag command into one drag, pinch and wheel amount per
 * frame. Raw events are only queued as they arrive; BeginFrame plays them in order against the
 * table of pressed pointers, adds up the pending amounts and publishes them. A pointer moves the
 * view only if it went down clear of the UI. Positions are in pixels with y pointing up.
 */
#include "platform/kits/screen_drag.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/hooks.h"
#include "platform/core/script_hooks.h"
#include "platform/render/screen.h"
#include "platform/ui/ui_system.h"

namespace bw {
namespace {

// After the window's pump (-100) and the UI (-90), which takes its own pointers first.
constexpr int kDragOrder = -80;
constexpr int64_t kMouse = -1;
ScreenDrag* gDrag = nullptr;

void OnRawEvent(const void* event) {
  if (gDrag) gDrag->QueueRawEvent(event);
}

bool ParseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && end && *end == '\0';
}

bool DragCommand(const std::vector<std::string>& args, std::string& error) {
  float v[4] = {0, 0, 0, 0};
  // PINCH and WHEEL stay 0 when left out, so "drag 40 0" is a plain drag.
  bool ok = args.size() >= 2 && args.size() <= 4;
  for (size_t i = 0; ok && i < args.size(); ++i) ok = ParseFloat(args[i], v[i]);
  if (!ok) {
    error = "needs DX DY [PINCH [WHEEL]] in pixels";
    return false;
  }
  ScreenDrag* drag = ScreenDrag::Get();
  if (!drag) {
    error = "no screen drags in this run";
    return false;
  }
  drag->Inject(Vec2(v[0], v[1]), v[2], v[3]);
  return true;
}

// The listener is added during static initialisation, before any ScreenDrag exists, which is why
// OnRawEvent checks gDrag.
[[maybe_unused]] const bool kRegistered = [] {
  ScriptHooks::AddCommand("drag", DragCommand);
  AddRawEventListener(&OnRawEvent);
  return true;
}();

// Over the 3D view: no widget, panel or other pointer-catching UI there.
bool OverView(const Vec2& at) {
  const UiSystem* ui = UiSystem::Get();
  // Without a UI the whole screen counts as the view.
  if (!ui) return true;
  const UiNode* hit = nullptr;
  ui->HitTest(at, &hit);
  return hit == nullptr;
}

}  // namespace

BW_REGISTER_SUBSYSTEM("screen-drag", kDragOrder, ScreenDrag)

ScreenDrag::ScreenDrag(Engine&) { gDrag = this; }

ScreenDrag::~ScreenDrag() {
  // Cleared only if it still points here, so a newer instance stays registered.
  if (gDrag == this) gDrag = nullptr;
}

ScreenDrag* ScreenDrag::Get() { return gDrag; }

// Adds to the same sums as real pointers; the amounts show after the next BeginFrame.
void ScreenDrag::Inject(const Vec2& drag, float pinch, float wheel) {
  pendingDrag_ += drag;
  pendingPinch_ += pinch;
  pendingWheel_ += wheel;
}

// A finger held across the change is forgotten, and its moves are ignored until it is pressed
// again.
void ScreenDrag::OnSceneUnloaded() {
  for (Pointer& p : pointers_) p = Pointer{};
  queued_ = 0;
}

void ScreenDrag::QueueRawEvent(const void* raw) {
  // Once the queue is full, further events are dropped until BeginFrame empties it.
  if (queued_ >= static_cast<int>(std::size(queue_))) return;
  const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const float ratio = Screen::pixelRatio();
  Event q{};
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches arrive as fingers too; their copies as mouse events are skipped.
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT) return;
      // SDL counts y from the top in window units: at height 1080 and ratio 2, y 100 becomes 1080
      // - 200 = 880.
      q = {e.type == SDL_MOUSEBUTTONDOWN ? Event::Down : Event::Up, kMouse,
           {static_cast<float>(e.button.x) * ratio, h - static_cast<float>(e.button.y) * ratio}, 0.0f};
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      q = {Event::Move, kMouse, {static_cast<float>(e.motion.x) * ratio, h - static_cast<float>(e.motion.y) * ratio}, 0.0f};
      break;
    case SDL_MOUSEWHEEL:
      q = {Event::Wheel, kMouse, {0.0f, 0.0f}, static_cast<float>(e.wheel.y)};
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      // Finger positions are fractions of the window: y 0.25 at height 1080 becomes 810.
      q = {e.type == SDL_FINGERDOWN ? Event::Down : e.type == SDL_FINGERUP ? Event::Up : Event::Move,
           static_cast<int64_t>(e.tfinger.fingerId), {e.tfinger.x * w, (1.0f - e.tfinger.y) * h}, 0.0f};
      break;
    default:
      return;
  }
  queue_[queued_++] = q;
}

ScreenDrag::Pointer* ScreenDrag::Find(int64_t id) {
  for (Pointer& p : pointers_)
    if (p.down && p.id == id) return &p;
  return nullptr;
}

void ScreenDrag::Press(int64_t id, const Vec2& at) {
  // A repeated press of a pointer that is down is ignored, so the place where it first went down
  // still decides whether it is free.
  if (Find(id)) return;
  for (Pointer& p : pointers_) {
    if (p.down) continue;
    p = Pointer{true, OverView(at), id, at};
    return;
  }
}

// Returns the count of all free pointers but hands out only the first two in table order; with
// fewer, the remaining outputs are left untouched.
int ScreenDrag::FreePointers(Pointer** first, Pointer** second) {
  int n = 0;
  for (Pointer& p : pointers_) {
    if (!p.down || !p.free) continue;
    if (n == 0) *first = &p;
    else if (n == 1) *second = &p;
    ++n;
  }
  return n;
}

void ScreenDrag::MoveTo(int64_t id, const Vec2& at) {
  Pointer* moved = Find(id);
  // Mouse moves with no button down end here.
  if (!moved) return;
  // A pointer that began on the UI is followed but never drags, even after it leaves the widget.
  if (!moved->free) {
    moved->position = at;
    return;
  }
  Pointer* a = nullptr;
  Pointer* b = nullptr;
  const int free = FreePointers(&a, &b);
  if (free == 1) {
    pendingDrag_ += at - moved->position;
  } else if (free >= 2 && (moved == a || moved == b)) {
    // Two fingers pinch rather than turn the view.
    const float before = glm::length(a->position - b->position);
    moved->position = at;
    pendingPinch_ += glm::length(a->position - b->position) - before;
  }
  moved->position = at;
}

void ScreenDrag::Release(int64_t id) {
  if (Pointer* p = Find(id)) *p = Pointer{};
}

void ScreenDrag::BeginFrame() {
  // Playing the events in order keeps a press, move and release within one pump as a full drag.
  for (int i = 0; i < queued_; ++i) {
    const Event& q = queue_[i];
    switch (q.kind) {
      case Event::Down: Press(q.id, q.position); break;
      case Event::Move: MoveTo(q.id, q.position); break;
      case Event::Up: Release(q.id); break;
      case Event::Wheel: pendingWheel_ += q.amount; break;
    }
  }
  queued_ = 0;
  // Published and then zeroed, so each amount is seen in one frame only.
  drag_ = pendingDrag_;
  pinch_ = pendingPinch_;
  wheel_ = pendingWheel_;
  pendingDrag_ = Vec2(0.0f);
  pendingPinch_ = 0.0f;
  pendingWheel_ = 0.0f;
}

}  // namespace bw
