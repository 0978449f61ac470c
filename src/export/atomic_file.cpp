// Writing a file whole or not at all.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "export/export.h"

namespace exporter {

namespace {

std::string reason(int err) { return std::strerror(err); }

bool writeAll(int fd, std::string_view data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& target, std::string_view data, std::string& error) {
  std::string path = target;
  struct stat st {};
  if (stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      error = "cannot write " + target + ": " + reason(EISDIR);
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      // A device or a pipe (/dev/stdout, a FIFO) is written in place: it cannot
      // be replaced, and nothing half-written stays behind in it.
      const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0 || !writeAll(fd, data)) {
        const int err = errno;
        if (fd >= 0) close(fd);
        error = "cannot write " + target + ": " + reason(err);
        return false;
      }
      if (close(fd) != 0) {
        error = "cannot write " + target + ": " + reason(errno);
        return false;
      }
      return true;
    }
    // A link to a file: the file it names is the one replaced.
    char resolved[PATH_MAX];
    if (realpath(target.c_str(), resolved)) path = resolved;
  }
  // The temporary file sits in the target's folder, so the rename that makes it
  // the target stays within one file system and is atomic.
  std::string tmp = path + ".XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) {
    error = "cannot write " + target + ": " + reason(errno);
    return false;
  }
  auto fail = [&](int err) {
    close(fd);
    unlink(tmp.c_str());
    error = "cannot write " + target + ": " + reason(err);
    return false;
  };
  // mkstemp makes the file readable by its owner only; a saved outline is an
  // ordinary document.
  const mode_t mask = umask(0);
  umask(mask);
  if (fchmod(fd, 0666 & ~mask) != 0) return fail(errno);
  if (!writeAll(fd, data)) return fail(errno);
  if (fsync(fd) != 0 && errno != EINVAL) return fail(errno);
  if (close(fd) != 0) {
    const int err = errno;
    unlink(tmp.c_str());
    error = "cannot write " + target + ": " + reason(err);
    return false;
  }
  if (rename(tmp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    unlink(tmp.c_str());
    error = "cannot write " + target + ": " + reason(err);
    return false;
  }
  return true;
}

}  // namespace exporter
