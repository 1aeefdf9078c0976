/*
 * Keeps a second copy of the app out of a data folder with a non-blocking flock() on a file inside
 * it. The open descriptor is the lock: moving the object hands it on, and closing it lets the
 * folder go. The process id in the file serves only the message shown to the copy that is turned
 * away.
 */
#include "engine/io/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/io/regular_file.h"
#include "engine/io/temp_file.h"

namespace eng {

Result<FolderLock> FolderLock::Take(const std::string& folder) {
  const std::string path = folder + "/instance.lock";
  int fd = -1;
  // Opened without O_TRUNC, since a copy that loses would otherwise wipe the owner's number.
  do {
    // Never through a link: the file is ours, in our folder.
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK,
                0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Failure{"cannot lock the data folder " + folder + ": " + std::strerror(errno)};
  int r = 0;
  do {
    r = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    // Saved first, because close() may change errno.
    const int err = errno;
    ::close(fd);
    if (err != EWOULDBLOCK)
      return Failure{"cannot lock the data folder " + folder + ": " + std::strerror(err)};
    std::string owner;
    int readErr = 0;
    if (ReadRegularFile(path, 32, owner, readErr) == RegularFileRead::Ok)
      while (!owner.empty() && (owner.back() == '\n' || owner.back() == ' ')) owner.pop_back();
    return Failure{"the data folder " + folder + " is in use by another copy of the app" +
                   (owner.empty() ? std::string() : " (process " + owner + ")") +
                   "; close that one first"};
  }
  // Written only once the lock is held. The file is emptied first, or a shorter number would leave
  // digits of an older one behind it.
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Only a second copy's message needs the number; the lock holds without it.
  if (::ftruncate(fd, 0) == 0) (void)!WriteAll(fd, pid);
  return FolderLock(fd);
}

// The source is left with -1, so its destructor doesn't close the descriptor and drop the lock.
FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    // A lock already held here is released before the new one is taken over.
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace eng
