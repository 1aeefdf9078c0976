/*
 * Opens a path, checks through the open descriptor that it is a regular file, then reads it in
 * chunks until the end or past the limit. Once the file is open, each way out goes through one
 * lambda that closes it.
 */
#include "engine/io/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace eng {

RegularFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out,
                                int& err) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    err = errno;
    return (err == ENOENT || err == ENOTDIR) ? RegularFileRead::Missing : RegularFileRead::Failed;
  }
  const auto done = [fd](RegularFileRead r) {
    ::close(fd);
    return r;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    err = errno;
    return done(RegularFileRead::Failed);
  }
  if (!S_ISREG(st.st_mode)) return done(RegularFileRead::NotRegular);
  out.clear();
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return done(RegularFileRead::Failed);
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    // Exactly maxBytes passes. On TooLarge, out keeps what was read, at most one chunk over the
    // limit.
    if (out.size() > maxBytes) return done(RegularFileRead::TooLarge);
  }
  return done(RegularFileRead::Ok);
}

}  // namespace eng
