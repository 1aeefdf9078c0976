/*
 * Opens the file exclusively; if the name is taken, removes what is there and tries once more.
 */
#include "engine/temp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace eng {

int CreateTempFile(const std::string& path) {
  for (int attempt = 0;; ++attempt) {
    int fd = -1;
    do {
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0 || errno != EEXIST || attempt > 0) return fd;
    if (::unlink(path.c_str()) != 0) {
      // Replaces the error from unlink, so callers see that the name was taken.
      errno = EEXIST;
      return -1;
    }
  }
}

}  // namespace eng
