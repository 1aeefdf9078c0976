/*
 * Queues actions from other threads until the owner drains them.
 */
#include "dialogs/main_thread_inbox.h"

#include <utility>

namespace dialogs {

void MainThreadInbox::Post(std::function<void()> action) {
  if (!action) return;
  if (std::this_thread::get_id() == owner_) {
    action();
    return;
  }
  std::lock_guard lock(mutex_);
  waiting_.push_back(std::move(action));
}

void MainThreadInbox::Drain() {
  std::vector<std::function<void()>> due;
  {
    std::lock_guard lock(mutex_);
    // Actions run unlocked; one posted meanwhile waits for the next drain.
    due.swap(waiting_);
  }
  for (auto& action : due) action();
}

}  // namespace dialogs
