#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "engine/scene/component.h"
#include "engine/time/routine.h"
#include "engine/time/time.h"

namespace eng {

// Runs routines and delayed calls for their owning components.
class Scheduler {
 public:
  explicit Scheduler(const Time& time) : time_(time) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  void Start(Component& owner, Routine routine);
  void StopAll(const Component& owner);
  void Schedule(Component& owner, OperationKey key, std::function<void(Component&)> fn,
                double delay, double rate);
  void Cancel(const Component& owner, const OperationKey& key);
  [[nodiscard]] bool Has(const Component& owner, const OperationKey& key) const;
  [[nodiscard]] std::size_t routineCount() const;

  // Resumes routines whose waits have ended and runs the calls that are due.
  void RunDue();
  // Resumes routines that wait for the end of the frame.
  void RunEndOfFrame();

  [[nodiscard]] double Now(TimeStream s) const {
    return s == TimeStream::Game ? time_.time : time_.unscaledTime;
  }
  [[nodiscard]] std::uint64_t frame() const { return time_.frameCount; }

 private:
  struct Entry {
    const Component* owner;
    Ref<Component> alive;
    Routine::Handle handle;
    bool dead = false;
  };
  struct Call {
    const Component* owner;
    Ref<Component> alive;
    OperationKey key;
    std::function<void(Component&)> fn;
    double due;
    double rate;  // < 0: once
    std::uint64_t order;
    bool dead = false;
  };
  void Resume(Entry& e);
  // Not stopped, and its owner still exists; marks it stopped when the owner has gone.
  static bool Live(Entry& e);
  void Compact();

  const Time& time_;
  std::vector<Entry> routines_;
  std::vector<Call> calls_;
  std::uint64_t nextOrder_ = 0;
};

}  // namespace eng
