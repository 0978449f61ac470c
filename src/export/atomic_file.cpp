// Writing a file whole or not at all, through the writers' buffer.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "export/export.h"
#include "export/output.h"

namespace exporter {

// ---------------------------------------------------------------------------
// The buffer

Output::Output() : buffer_(new char[kBufferBytes]), at_(buffer_.get()), end_(buffer_.get() + kBufferBytes) {}

Output::~Output() = default;

void Output::flush() {
  const std::size_t n = static_cast<std::size_t>(at_ - buffer_.get());
  at_ = buffer_.get();
  if (n > 0) deliver(buffer_.get(), n);
}

void Output::append(std::string_view s) {
  while (!s.empty()) {
    const std::size_t n = std::min(s.size(), static_cast<std::size_t>(end_ - at_));
    std::memcpy(at_, s.data(), n);
    at_ += n;
    s.remove_prefix(n);
    if (at_ == end_) flush();
  }
}

// ---------------------------------------------------------------------------
// Files

namespace {

std::string reason(int err) { return std::strerror(err); }

// False with errno set when a write fails.
bool writeAll(int fd, const char* p, std::size_t left) {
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

FileOutput::~FileOutput() { discard(); }

std::string FileOutput::failure(int err) const {
  return (standardOutput_ ? std::string("cannot write standard output") : "cannot write " + target_) + ": " +
         reason(err);
}

void FileOutput::discard() {
  if (fd_ >= 0 && !standardOutput_) close(fd_);
  fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
}

bool FileOutput::open(const std::string& target, std::string& error) {
  discard();
  target_ = target;
  path_.clear();
  error_ = 0;
  standardOutput_ = false;
  std::string path = target;
  struct stat st {};
  if (stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      error = failure(EISDIR);
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      // A device or a pipe (/dev/stdout, a FIFO) is written in place: it cannot
      // be replaced, and nothing half-written stays behind in it.
      fd_ = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd_ < 0) {
        error = failure(errno);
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
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = failure(errno);
    return false;
  }
  fd_ = fd;
  temp_ = temp;
  path_ = path;
  // mkstemp makes the file readable by its owner only; a saved outline is an
  // ordinary document.
  const mode_t mask = umask(0);
  umask(mask);
  if (fchmod(fd_, 0666 & ~mask) != 0) {
    error = failure(errno);
    discard();
    return false;
  }
  return true;
}

void FileOutput::openStandardOutput() {
  discard();
  target_.assign(1, '-');
  path_.clear();
  error_ = 0;
  standardOutput_ = true;
  fd_ = STDOUT_FILENO;
}

void FileOutput::deliver(const char* data, std::size_t n) {
  // After the first failure nothing more is written; finish() reports it.
  if (error_ != 0 || fd_ < 0) return;
  if (!writeAll(fd_, data, n)) error_ = errno;
}

bool FileOutput::finish(std::string& error) {
  if (fd_ < 0) {
    error = failure(EBADF);
    return false;
  }
  flush();
  if (error_ != 0) {
    error = failure(error_);
    discard();
    return false;
  }
  if (temp_.empty()) {
    // Written in place: standard output stays open for whatever follows.
    if (!standardOutput_ && close(fd_) != 0) {
      fd_ = -1;
      error = failure(errno);
      return false;
    }
    fd_ = -1;
    return true;
  }
  if (fsync(fd_) != 0 && errno != EINVAL) {
    error = failure(errno);
    discard();
    return false;
  }
  const int closed = close(fd_);
  fd_ = -1;
  if (closed != 0 || rename(temp_.c_str(), path_.c_str()) != 0) {
    error = failure(errno);
    discard();
    return false;
  }
  temp_.clear();
  return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error) {
  FileOutput out;
  if (!out.open(path, error)) return false;
  out.append(data);
  return out.finish(error);
}

}  // namespace exporter
