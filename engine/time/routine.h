#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/time/coroutine.h"

namespace eng {

class Scheduler;

enum class TimeStream { Game, Unscaled };

// A routine: a coroutine owned by a component, resumed by the engine after its waits.
//   Routine Blink() { co_await WaitSeconds{0.5}; Show(); }
// A routine may wait for another to end, which then runs as part of it:
//   Routine Visit() { co_await Walk(); co_await WaitUntil{[&] { return doorOpen; }}; Enter(); }
// Routines end when their owner is destroyed or its object is deactivated; a routine that is
// waiting for another ends with it.
class Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  struct promise_type {
    Scheduler* scheduler = nullptr;
    double resumeAt = 0;
    TimeStream stream = TimeStream::Game;
    bool waitsEndOfFrame = false;
    std::function<bool()> until;  // WaitUntil: resumes once this holds
    std::uint64_t suspendedInFrame = 0;
    Handle awaiting;  // the routine this one waits for, which the scheduler resumes instead
    Handle awaiter;   // the routine waiting for this one, which goes on when this one ends

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    // An ended routine that was awaited is handed back to the routine waiting for it by the
    // scheduler, in the same frame (not by a transfer from here: the browser build's WebAssembly
    // has no tail calls).
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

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
  // Owned by one scheduler entry, or by the routine that waits for it: copying on purpose not
  // allowed.
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  [[nodiscard]] Handle release() { return std::exchange(h_, {}); }

  // co_await Child(): runs the child at once up to its first wait; the waiting routine goes on
  // in the frame the child ends, right after it. The child lives as long as that wait.
  struct Awaiter {
    Handle child;
    Handle parent;
    bool await_ready() const noexcept { return !child || child.done(); }
    // Runs the child up to its first wait; the waiting routine goes on at once when the child
    // has already ended.
    bool await_suspend(Handle waiting) noexcept {
      parent = waiting;
      child.promise().scheduler = waiting.promise().scheduler;
      child.promise().awaiter = waiting;
      waiting.promise().awaiting = child;
      child.resume();
      return !child.done();
    }
    void await_resume() const noexcept {
      if (parent) parent.promise().awaiting = {};
    }
  };
  Awaiter operator co_await() && noexcept { return {h_, {}}; }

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

// co_await WaitUntil{pred}: goes on at once when `pred` already holds; otherwise resumes in the
// first later frame in which it does, asked once a frame where timed waits are.
struct WaitUntil {
  std::function<bool()> done;
  bool await_ready() const { return !done || done(); }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

}  // namespace eng
