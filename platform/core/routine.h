#pragma once
// Timed routines: C++20 coroutines that run across frames on the main loop.
//
//   Routine Blink() {
//     co_await WaitSeconds(0.5f);        // game time, stands still when paused
//     co_await WaitRealSeconds(1.0f);    // real time
//     co_await NextFrame();
//     co_await WaitUntil([this] { return ready; });
//     co_await WaitUntilOrNow([this] { return ready; });  // no wait if ready
//   }
//   handle = StartRoutine(Blink());
//
// A routine belongs to the component that started it and stops when that
// component's object is deactivated or destroyed, or by StopRoutine(handle).
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/coro.h"

namespace bw {

class Component;

enum class WaitKind : uint8_t { None, NextFrame, GameSeconds, RealSeconds, Until };

// What a suspended routine waits for; lives in the routine's promise.
struct WaitState {
  WaitKind kind = WaitKind::None;
  double wakeAt = 0.0;            // game or real clock, by kind
  uint64_t notBeforeFrame = 0;    // a wait never ends in the frame it began
  bool (*predicate)(const void*) = nullptr;
  const void* predicateData = nullptr;
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  // Hands the coroutine over to the scheduler.
  Handle release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

// Identifies a started routine; stale handles are ignored.
struct RoutineHandle {
  uint32_t slot = 0;
  uint32_t generation = 0;  // 0 means "no routine"
  explicit operator bool() const { return generation != 0; }
  bool operator==(const RoutineHandle& o) const { return slot == o.slot && generation == o.generation; }
};

namespace detail {
// The clocks the awaiters read; kept by the engine.
double GameClock();
double RealClock();
uint64_t FrameClock();

struct WaitAwaiter {
  WaitState state;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = state; }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes in the next frame.
inline detail::WaitAwaiter NextFrame() {
  return {{WaitKind::NextFrame, 0.0, detail::FrameClock() + 1, nullptr, nullptr}};
}
// Resumes after `seconds` of game time; 0 resumes next frame.
inline detail::WaitAwaiter WaitSeconds(double seconds) {
  return {{WaitKind::GameSeconds, detail::GameClock() + seconds, detail::FrameClock() + 1, nullptr,
           nullptr}};
}
// Resumes after `seconds` of real time, paused game or not.
inline detail::WaitAwaiter WaitRealSeconds(double seconds) {
  return {{WaitKind::RealSeconds, detail::RealClock() + seconds, detail::FrameClock() + 1, nullptr,
           nullptr}};
}

// Resumes in the first frame (after this one) in which `pred()` is true.
template <class Pred>
struct WaitUntil {
  Pred pred;
  explicit WaitUntil(Pred p) : pred(std::move(p)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    WaitState& w = h.promise().wait;
    w.kind = WaitKind::Until;
    w.notBeforeFrame = detail::FrameClock() + 1;
    w.predicate = [](const void* self) { return static_cast<const WaitUntil*>(self)->pred(); };
    w.predicateData = this;  // the awaiter lives in the coroutine frame while suspended
  }
  void await_resume() const noexcept {}
};

// Like WaitUntil, but tests `pred()` first and goes straight on, without
// waiting for the next frame, when it holds already: a "poll once a frame
// until ready" loop that looks before it waits.
template <class Pred>
struct WaitUntilOrNow : WaitUntil<Pred> {
  explicit WaitUntilOrNow(Pred p) : WaitUntil<Pred>(std::move(p)) {}
  bool await_ready() const noexcept { return this->pred(); }
};

}  // namespace bw
