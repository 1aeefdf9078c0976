#pragma once
#include <cstdint>
#include <exception>
#include <utility>
#include "engine/time/coroutine.h"

namespace eng {

class Scheduler;

enum class TimeStream { Game, Unscaled };

// A routine: a coroutine owned by a component, resumed by the engine after its waits.
//   Routine Blink() { co_await WaitSeconds{0.5}; Show(); }
// Routines end when their owner is destroyed or its object is deactivated.
class Routine {
 public:
  struct promise_type {
    Scheduler* scheduler = nullptr;
    double resumeAt = 0;
    TimeStream stream = TimeStream::Game;
    bool waitsEndOfFrame = false;
    std::uint64_t suspendedInFrame = 0;

    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  // Owned by one scheduler entry at a time: copying on purpose not allowed.
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  [[nodiscard]] Handle release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

// co_await WaitSeconds{s}: resumes in the first frame at or after now + s (never the same frame).
struct WaitSeconds {
  double seconds;
  TimeStream stream = TimeStream::Game;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// co_await WaitEndOfFrame{}: resumes after the current frame has been drawn.
struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

}  // namespace eng
