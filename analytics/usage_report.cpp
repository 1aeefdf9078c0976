/*
 * Keeps a line-based file whole across failed writes and interrupted runs. CutTornTail removes
 * whatever follows the last line end and is meant to run before the first Append of a run. Append
 * adds one line and shortens the file to its former length if the write fails midway. Both open
 * the file afresh for each call, accept only a regular file and hold no descriptor in between.
 */
#include "analytics/usage_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Copying is barred because two owners would close the same descriptor twice.
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  [[nodiscard]] int get() const { return fd_; }

 private:
  int fd_;
};

// Repeats an open that a signal interrupted; other failures return -1 with errno set. The mode
// 0600 matters only when the flags include O_CREAT and the file is new.
int OpenRetrying(const std::string& path, int flags) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags, 0600);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

std::size_t UsageReport::CutTornTail() {
  // Without O_CREAT, a missing file fails to open and is reported as nothing cut.
  const Fd fd(OpenRetrying(path_, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
    return 0;
  // Walk back from the end to the last line end.
  off_t end = st.st_size;
  char buf[4096];
  // Reads blocks of up to 4096 bytes from the end. For 5000 bytes without a line end, the first
  // read covers 904 to 4999 and the second 0 to 903.
  while (end > 0) {
    const off_t from =
        end > static_cast<off_t>(sizeof buf) ? end - static_cast<off_t>(sizeof buf) : 0;
    const ssize_t n = ::pread(fd.get(), buf, static_cast<std::size_t>(end - from), from);
    // A failed or short read leaves the file untouched, since the position of the last line end is
    // then unknown.
    if (n != end - from) return 0;
    for (ssize_t i = n - 1; i >= 0; --i) {
      if (buf[i] != '\n') continue;
      // Keeps the line end itself. With 6 bytes and the last line end at offset 3, keep is 4 and 2
      // bytes are cut.
      const off_t keep = from + i + 1;
      if (keep == st.st_size) return 0;
      if (::ftruncate(fd.get(), keep) != 0) return 0;
      return static_cast<std::size_t>(st.st_size - keep);
    }
    end = from;
  }
  // No line end anywhere means the whole file is one unfinished line, so it is emptied.
  if (::ftruncate(fd.get(), 0) != 0) return 0;
  return static_cast<std::size_t>(st.st_size);
}

eng::Result<void> UsageReport::Append(const std::string& line) {
  // O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_NONBLOCK keeps the open
  // from hanging on a pipe that has no reader.
  const Fd fd(OpenRetrying(
      path_, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return eng::Failure{std::strerror(errno)};
  // The size taken here, before writing, is the length a failed append goes back to.
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return eng::Failure{std::strerror(errno)};
  if (!S_ISREG(st.st_mode)) return eng::Failure{"not a regular file"};
  const std::string data = line + '\n';
  std::size_t done = 0;
  // A write may take only part of the data, so the loop goes on from the first byte not yet
  // written.
  while (done < data.size()) {
    const ssize_t n = ::write(fd.get(), data.data() + done, data.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // The reason is read before the truncation below, which may change errno.
    std::string why = n < 0 ? std::strerror(errno) : "nothing written";
    // Take back the part that went in, so the next line starts on a line of its own.
    if (done > 0 && ::ftruncate(fd.get(), st.st_size) != 0)
      why += " (and the part written could not be taken back)";
    return eng::Failure{why};
  }
  return {};
}
