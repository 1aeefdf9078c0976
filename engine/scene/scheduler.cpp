#include "engine/scene/scheduler.h"

#include <algorithm>

namespace eng {

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.stream = stream;
  p.waitsEndOfFrame = false;
  p.until = nullptr;
  p.resumeAt = p.scheduler->Now(stream) + seconds;
  p.suspendedInFrame = p.scheduler->frame();
}

void WaitEndOfFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.waitsEndOfFrame = true;
  p.until = nullptr;
  p.suspendedInFrame = p.scheduler->frame();
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
  auto& p = h.promise();
  p.waitsEndOfFrame = false;
  p.resumeAt = 0;
  p.until = std::move(done);
  p.suspendedInFrame = p.scheduler->frame();
}

namespace {

// The routine a chain of awaited routines is waiting in: the one to resume.
Routine::Handle Innermost(Routine::Handle h) {
  while (h.promise().awaiting) h = h.promise().awaiting;
  return h;
}

}  // namespace

Scheduler::~Scheduler() {
  for (auto& e : routines_)
    if (e.handle) e.handle.destroy();
}

void Scheduler::Start(Component& owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return;
  h.promise().scheduler = this;
  routines_.push_back({&owner, Ref<Component>(&owner), h});
  // Runs at once up to its first wait, like a plain call.
  Resume(routines_.back());
}

void Scheduler::Resume(Entry& e) {
  Routine::Handle h = e.handle;
  Routine::Handle step = Innermost(h);
  step.resume();
  // An awaited routine that has ended hands over to the one waiting for it, which may end too.
  while (step.done() && step.promise().awaiter) {
    step = step.promise().awaiter;
    step.resume();
  }
  // `e` may have moved if the routine started another one: find it again by handle.
  if (h.done()) {
    for (auto& r : routines_)
      if (r.handle == h) r.dead = true;
  }
}

bool Scheduler::Live(Entry& e) {
  if (!e.dead && !e.alive) e.dead = true;  // its owner has gone
  return !e.dead;
}

void Scheduler::StopAll(const Component& owner) {
  for (auto& e : routines_)
    if (e.owner == &owner) e.dead = true;
}

void Scheduler::Schedule(Component& owner, OperationKey key, std::function<void(Component&)> fn,
                         double delay, double rate) {
  calls_.push_back({&owner, Ref<Component>(&owner), std::move(key), std::move(fn),
                    time_.time + std::max(0.0, delay), rate, nextOrder_++});
}

void Scheduler::Cancel(const Component& owner, const OperationKey& key) {
  for (auto& c : calls_)
    if (c.owner == &owner && c.key == key) c.dead = true;
}

bool Scheduler::Has(const Component& owner, const OperationKey& key) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const Call& c) { return !c.dead && c.owner == &owner && c.key == key; });
}

std::size_t Scheduler::routineCount() const {
  return static_cast<std::size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](const Entry& e) { return !e.dead; }));
}

void Scheduler::RunDue() {
  // Only what existed before this pass runs now; routines started meanwhile wait their turn.
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!Live(routines_[i])) continue;
    auto& p = Innermost(routines_[i].handle).promise();
    if (p.waitsEndOfFrame || p.suspendedInFrame >= time_.frameCount) continue;
    if (Now(p.stream) + Time::kEpsilon < p.resumeAt) continue;
    if (p.until) {
      if (!p.until()) continue;
      p.until = nullptr;
    }
    Resume(routines_[i]);
  }

  // Delayed calls, earliest first, in the order they were made when equal. Calls made during
  // this pass wait for the next frame.
  const std::uint64_t limit = nextOrder_;
  for (;;) {
    Call* next = nullptr;
    for (auto& c : calls_) {
      if (c.dead || c.order >= limit) continue;
      if (!c.alive) {
        c.dead = true;
        continue;
      }
      if (time_.time + Time::kEpsilon < c.due) continue;
      if (!next || c.due < next->due || (c.due == next->due && c.order < next->order)) next = &c;
    }
    if (!next) break;
    Component* target = next->alive.get();
    auto fn = next->fn;
    if (next->rate < 0) {
      next->dead = true;
    } else {
      next->due += std::max(next->rate, 1e-3);
    }
    fn(*target);
  }
  Compact();
}

void Scheduler::RunEndOfFrame() {
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (!Live(routines_[i])) continue;
    auto& p = Innermost(routines_[i].handle).promise();
    if (!p.waitsEndOfFrame) continue;
    p.waitsEndOfFrame = false;
    Resume(routines_[i]);
  }
  Compact();
}

void Scheduler::Compact() {
  for (auto& e : routines_)
    if (e.dead && e.handle) {
      e.handle.destroy();
      e.handle = {};
    }
  std::erase_if(routines_, [](const Entry& e) { return e.dead; });
  std::erase_if(calls_, [](const Call& c) { return c.dead; });
}

}  // namespace eng
