#pragma once
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace dialogs {

// Brings dialog actions to the thread that owns the inbox: an action posted there runs at
// once; one posted from another thread waits for the owner's next `Drain`.
class MainThreadInbox {
 public:
  MainThreadInbox() : owner_(std::this_thread::get_id()) {}
  void Post(std::function<void()> action);
  // Runs the waiting actions in the order they were posted. Call on the owner thread.
  void Drain();

 private:
  std::thread::id owner_;
  std::mutex mutex_;
  std::vector<std::function<void()>> waiting_;
};

}  // namespace dialogs
