#pragma once
#include <string>

#include "engine/core/result.h"

namespace eng {

// One running app per data folder: an advisory lock on "<folder>/instance.lock", held while the
// lock lives. The kernel lets it go when the process ends, however it ends, so a crash never
// leaves a folder locked. The file holds the owner's process id, for the message of a second
// copy.
class FolderLock {
 public:
  // The lock, or a failure that says who holds it ("... is in use by another copy of the app
  // (process 123)") or why it cannot be taken.
  [[nodiscard]] static Result<FolderLock> Take(const std::string& folder);

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace eng
