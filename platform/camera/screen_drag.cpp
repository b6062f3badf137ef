/*
 * Turns pointer and wheel events into one drag, pinch and wheel amount per frame. The window
 * listener queues events as they arrive, and BeginFrame replays them in order, so presses, moves
 * and releases act on the pointer table as they happened. Moves of pointers that went down over
 * the 3D view add to pending sums, which BeginFrame then publishes and clears. Inject adds to the
 * same sums, so scripted motion reaches cameras just as a player's does.
 */
#include "platform/camera/screen_drag.h"

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/script_hooks.h"
#include "platform/render/screen.h"
#include "platform/ui/ui_system.h"

namespace bw {
namespace {

constexpr int kDragSlot = FrameSlot("screen-drag");

void OnWindowEvent(const WindowEvent& event) {
  if (ScreenDrag* drag = ScreenDrag::Get()) drag->QueueWindowEvent(event);
}

bool ParseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  // The whole text must be a number: "12px" fails because parsing stops at the p.
  return !s.empty() && end && *end == '\0';
}

bool DragCommand(const std::vector<std::string>& args, std::string& error) {
  // PINCH and WHEEL stay 0 when left out.
  float v[4] = {0, 0, 0, 0};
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

[[maybe_unused]] const bool kRegistered = [] {
  ScriptHooks::AddCommand("drag", DragCommand);
  return true;
}();

// Over the 3D view: no widget, panel or other pointer-catching UI there.
bool OverView(const Vec2& at) {
  const UiSystem* ui = UiSystem::Get();
  if (!ui) return true;
  const UiNode* hit = nullptr;
  ui->HitTest(at, &hit);
  return hit == nullptr;
}

}  // namespace

BW_REGISTER_SUBSYSTEM("screen-drag", ScreenDrag)

ScreenDrag::ScreenDrag(Engine&) { AddWindowEventListener("screen-drag", &OnWindowEvent); }

ScreenDrag::~ScreenDrag() {
  RemoveWindowEventListener("screen-drag");
}

ScreenDrag* ScreenDrag::Get() {
  Engine* e = Engine::Current();
  return e ? e->subsystemIn<ScreenDrag>(kDragSlot) : nullptr;
}

void ScreenDrag::Inject(const Vec2& drag, float pinch, float wheel) {
  pendingDrag_ += drag;
  pendingPinch_ += pinch;
  pendingWheel_ += wheel;
}

// Forgets held pointers and unread events, so a finger still down from the old scene moves nothing
// until it is pressed again.
void ScreenDrag::OnSceneUnloaded() {
  for (Pointer& p : pointers_) p = Pointer{};
  queued_ = 0;
}

void ScreenDrag::QueueWindowEvent(const WindowEvent& e) {
  if (queued_ >= static_cast<int>(std::size(queue_))) return;
  Event q{};
  if (e.kind == WindowEvent::Kind::Wheel) {
    // The position is a filler; BeginFrame reads just the amount of a wheel event.
    q = {Event::Wheel, kMousePointer, {0.0f, 0.0f}, static_cast<float>(e.wheel)};
  } else if (e.kind == WindowEvent::Kind::Pointer) {
    const PointerInput& p = e.pointer;
    const Event::Kind kind = p.action == PointerAction::Down ? Event::Down
                             : p.action == PointerAction::Up ? Event::Up
                                                             : Event::Move;
    // Either mouse button drags the view.
    q = {kind, p.mouse() ? kMousePointer : p.id, {p.ScreenX(Screen::width()), p.ScreenY(Screen::height())}, 0.0f};
  } else {
    return;
  }
  queue_[queued_++] = q;
}

ScreenDrag::Pointer* ScreenDrag::Find(int64_t id) {
  for (Pointer& p : pointers_)
    if (p.down && p.id == id) return &p;
  return nullptr;
}

// Whether the pointer is free is settled here for the whole press: a drag begun on a widget does
// not turn the view after sliding off it. A second Down for a held id, such as the other mouse
// button, is ignored and does not restart the drag.
void ScreenDrag::Press(int64_t id, const Vec2& at) {
  if (Find(id)) return;
  for (Pointer& p : pointers_) {
    if (p.down) continue;
    p = Pointer{true, OverView(at), id, at};
    return;
  }
}

// Counts all free pointers but hands back the first two in slot order; second is left alone when
// there are fewer than two.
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
  // Mouse moves with no button down end here, so hovering does not turn the view.
  if (!moved) return;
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
    // The move is stored between the two measurements, so their difference is the growth: fingers
    // at x 100 and 300, one moving to 340, add 40 pixels. A third finger's moves add nothing.
    moved->position = at;
    pendingPinch_ += glm::length(a->position - b->position) - before;
  }
  // Kept up to date during a pinch as well, so when one finger lifts, the other's next drag starts
  // from where it is and the view does not jump.
  moved->position = at;
}

void ScreenDrag::Release(int64_t id) {
  if (Pointer* p = Find(id)) *p = Pointer{};
}

void ScreenDrag::BeginFrame() {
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
  drag_ = pendingDrag_;
  pinch_ = pendingPinch_;
  wheel_ = pendingWheel_;
  // Clearing after publishing makes each motion count for one frame; a frame without input reads
  // zero.
  pendingDrag_ = Vec2(0.0f);
  pendingPinch_ = 0.0f;
  pendingWheel_ = 0.0f;
}

}  // namespace bw
