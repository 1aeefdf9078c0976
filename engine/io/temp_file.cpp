/*
 * Saves a file whole by writing a temp file beside it and renaming that over the target.
 * ReplaceFile runs the steps in order: create, write, fsync, close, rename, sync the folder. The
 * process id in the temp name lets RemoveDeadTempFiles tell leftovers from saves still going on.
 */
#include "engine/io/temp_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

namespace eng {

namespace {

constexpr const char* kTempInfix = ".tmp-";

std::string FolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  // A bare file name has no parent part, and its folder is the current one.
  return folder.empty() ? "." : folder;
}

}  // namespace

std::string OwnTempPath(const std::string& path) {
  return path + kTempInfix + std::to_string(::getpid());
}

void RemoveDeadTempFiles(const std::string& path) {
  const std::string prefix = std::filesystem::path(path).filename().string() + kTempInfix;
  std::error_code ec;
  std::filesystem::directory_iterator it(FolderOf(path), ec);
  if (ec) return;
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string_view digits = std::string_view(name).substr(prefix.size());
    pid_t pid = 0;
    const auto [end, status] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    if (status != std::errc() || end != digits.data() + digits.size() || pid <= 0) continue;
    // Signal 0 only probes: EPERM means the process exists but belongs to someone else. A file
    // with our own pid counts as a leftover of an earlier process with that number, so this must
    // not run during a save of the same path.
    if (pid != ::getpid() && (::kill(pid, 0) == 0 || errno == EPERM)) continue;
    struct stat st {};
    if (::lstat(entry.path().c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    ::unlink(entry.path().c_str());
  }
}

int CreateTempFile(const std::string& path) {
  for (int attempt = 0;; ++attempt) {
    int fd = -1;
    do {
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    // Only the first EEXIST leads to a removal and a second try; a name taken again by then is
    // reported to the caller.
    if (fd >= 0 || errno != EEXIST || attempt > 0) return fd;
    if (::unlink(path.c_str()) != 0) {
      errno = EEXIST;
      return -1;
    }
  }
}

bool WriteAll(int fd, std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // Without this a write that makes no progress would loop forever.
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

Result<void> ReplaceFile(const std::string& path, std::string_view content) {
  const std::string temp = OwnTempPath(path);
  int fd = CreateTempFile(temp);
  if (fd < 0) return Failure{"create " + temp + ": " + std::strerror(errno)};
  const auto abandon = [&](const char* step) -> Result<void> {
    // Saved first because close and unlink may change errno.
    const int err = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return Failure{std::string(step) + " " + temp + ": " + std::strerror(err)};
  };
  if (!WriteAll(fd, content)) return abandon("write");
  // Must come before the rename, or a crash could leave the final name on content that never
  // reached the disk.
  if (::fsync(fd) != 0) return abandon("fsync");
  const int closed = ::close(fd);
  // Keeps abandon from closing the descriptor twice, also when close itself failed.
  fd = -1;
  if (closed != 0) return abandon("close");
  if (::rename(temp.c_str(), path.c_str()) != 0) return abandon("rename");
  SyncFolder(FolderOf(path));
  return {};
}

}  // namespace eng
