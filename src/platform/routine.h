#pragma once
// Timed routines: coroutines that wait in game seconds or for the next frame.
//
//   Routine Component::Blink() {
//     co_await Wait(0.5f);   // half a second of game time; frozen while the time scale is 0
//     co_await NextFrame();
//   }
//   StartRoutine(Blink());
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/coro.h"

namespace rc {

using RoutineId = uint64_t;

class Routine {
 public:
  struct promise_type {
    double resumeAt = 0;      // game time at which a seconds-wait is over
    bool waitsFrame = false;  // resumes at the next frame's routine phase
    bool waiting = false;
    uint64_t suspendedFrame = 0;

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    // A routine does nothing until it is started, so that its owner is known first.
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  /// Hands the coroutine over to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

/// Game time now, and the frame number, as the scheduler sees them (defined by the engine).
double RoutineClockNow();
uint64_t RoutineClockFrame();

/// `co_await Wait(s)`: resume once `s` seconds of game time have passed (at the earliest in the
/// next frame, even for 0).
struct Wait {
  explicit Wait(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.waiting = true;
    p.waitsFrame = false;
    p.resumeAt = RoutineClockNow() + seconds;
    p.suspendedFrame = RoutineClockFrame();
  }
  void await_resume() const noexcept {}
};

/// `co_await NextFrame()`: resume in the next frame's routine phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.waiting = true;
    p.waitsFrame = true;
    p.suspendedFrame = RoutineClockFrame();
  }
  void await_resume() const noexcept {}
};

}  // namespace rc
