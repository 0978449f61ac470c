// Writing a file whole or not at all: FileOutput (declared in output.h beside
// the buffer it fills) and WriteFileAtomically.

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string_view>

#include "export/export.h"
#include "export/output.h"

namespace exporter {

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

// The descriptor a target names when it is one of this process's own open
// descriptors spelt as a path (/dev/stdout, /dev/stderr, /dev/fd/N,
// /proc/self/fd/N); -1 for any other target. Such a path may lead to a regular
// file, which must then be written through the descriptor (its offset, its
// O_APPEND), never replaced.
int ownDescriptor(std::string_view target) {
  if (target == "/dev/stdout") return STDOUT_FILENO;
  if (target == "/dev/stderr") return STDERR_FILENO;
  for (std::string_view prefix : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/")}) {
    if (target.substr(0, prefix.size()) != prefix) continue;
    const std::string_view digits = target.substr(prefix.size());
    int fd = -1;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
    // Only the plain decimal spelling names a descriptor ("01" names none).
    if (digits.empty() || (digits.size() > 1 && digits[0] == '0')) return -1;
    if (ec != std::errc() || end != digits.data() + digits.size()) return -1;
    return fd;
  }
  return -1;
}

// Follows a chain of symbolic links to the name at its end, which need not
// exist yet (a dangling link names the file to create). A relative link is read
// from the link's own folder. False with errno set (ELOOP after 40 links).
bool followLinks(std::string& path) {
  for (int links = 0; links <= 40; ++links) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISLNK(st.st_mode)) return true;
    if (links == 40) break;
    std::string link(PATH_MAX, '\0');
    const ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) >= link.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    link.resize(static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    path = link.front() == '/' || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
  }
  errno = ELOOP;
  return false;
}

// The temporary file's name pattern for mkstemp: the target's name plus
// ".XXXXXX" in the target's folder, or a short fixed name in that folder when
// the longer one would pass the folder's limit on a name's length.
std::string temporaryPattern(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::size_t nameBytes = path.size() - folder.size();
  long nameMax = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = NAME_MAX;
  if (nameBytes + 7 <= static_cast<std::size_t>(nameMax)) return path + ".XXXXXX";
  return folder + ".tressalt-XXXXXX";
}

// ---------------------------------------------------------------------------
// Removing temporary files when a signal ends the program
//
// While a temporary file exists, the signals that end the program from outside
// it (those whose action is the default one: a terminal's, a kill, a closed
// pipe, a timer, and the limits on processor time and file size) go first to
// a handler that unlinks it, puts the default action back and raises the
// signal again. Faults the program itself makes (SIGSEGV, SIGABRT and the
// like) are left to whatever handles them. The handler only reads fixed
// buffers and calls unlink, sigaction and raise, which are async-signal-safe.
// A signal the program ignores or handles itself is left alone.

constexpr int kSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGPIPE,   SIGQUIT, SIGALRM, SIGUSR1,
                            SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};
constexpr int kSlots = 8;  // temporary files open at once that are guarded

// 0 free, 1 being filled or emptied, 2 holding a path the handler unlinks.
std::atomic<int> slotState[kSlots];
char slotPath[kSlots][PATH_MAX];

std::mutex handlersMutex;  // guards armedSlots, installed and previous
int armedSlots = 0;
bool installed[std::size(kSignals)];
struct sigaction previous[std::size(kSignals)];

extern "C" void removeTemporaryFiles(int sig) {
  for (int i = 0; i < kSlots; ++i)
    if (slotState[i].load() == 2) unlink(slotPath[i]);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);  // delivered, with the default action, as this handler returns
}

void installHandlers() {
  std::lock_guard<std::mutex> lock(handlersMutex);
  if (armedSlots++ > 0) return;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    installed[i] = false;
    if (sigaction(kSignals[i], nullptr, &previous[i]) != 0) continue;
    if ((previous[i].sa_flags & SA_SIGINFO) || previous[i].sa_handler != SIG_DFL) continue;
    struct sigaction sa {};
    sa.sa_handler = removeTemporaryFiles;
    sigemptyset(&sa.sa_mask);
    for (int s : kSignals) sigaddset(&sa.sa_mask, s);
    installed[i] = sigaction(kSignals[i], &sa, nullptr) == 0;
  }
}

void restoreHandlers() {
  std::lock_guard<std::mutex> lock(handlersMutex);
  if (--armedSlots > 0) return;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) {
    if (!installed[i]) continue;
    // Put back only the handler this file put there.
    struct sigaction now {};
    if (sigaction(kSignals[i], nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) &&
        now.sa_handler == removeTemporaryFiles)
      sigaction(kSignals[i], &previous[i], nullptr);
    installed[i] = false;
  }
}

// Blocks the guarded signals in this thread for its lifetime, so that a
// temporary file is never created, renamed or removed between the handler's
// knowing of it and the file's being there.
class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kSignals) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  SignalsBlocked(const SignalsBlocked&) = delete;
  SignalsBlocked& operator=(const SignalsBlocked&) = delete;

 private:
  sigset_t old_;
};

// The slot now holding path, or -1 when all are taken (the file is then
// still removed by discard(), only not by a signal).
int guardTemporary(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = 0;
    if (!slotState[i].compare_exchange_strong(expected, 1)) continue;
    std::memcpy(slotPath[i], path.c_str(), path.size() + 1);
    slotState[i].store(2);
    installHandlers();
    return i;
  }
  return -1;
}

void releaseTemporary(int slot) {
  if (slot < 0) return;
  slotState[slot].store(1);
  slotPath[slot][0] = '\0';
  slotState[slot].store(0);
  restoreHandlers();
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
  if (!temp_.empty()) {
    SignalsBlocked blocked;
    unlink(temp_.c_str());
    releaseTemporary(slot_);
  }
  slot_ = -1;
  temp_.clear();
}

bool FileOutput::open(const std::string& target, std::string& error) {
  discard();
  target_ = target;
  path_.clear();
  error_ = 0;
  standardOutput_ = false;

  if (const int own = ownDescriptor(target); own >= 0) {
    // Written through a second descriptor for the same open file, which shares
    // its offset and its O_APPEND, and is closed at the end without closing it.
    const int flags = fcntl(own, F_GETFL);
    struct stat st {};
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
      error = failure(EBADF);
      return false;
    }
    if (fstat(own, &st) == 0 && S_ISDIR(st.st_mode)) {
      error = failure(EISDIR);
      return false;
    }
    fd_ = fcntl(own, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) {
      error = failure(errno);
      return false;
    }
    return true;
  }

  std::string path = target;
  if (!followLinks(path)) {
    error = failure(errno);
    return false;
  }
  mode_t mode = 0;  // the replaced file's permissions; 0 for a new file
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      error = failure(EISDIR);
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      // A device or a pipe (a FIFO, /dev/null) is written in place: it cannot
      // be replaced, and nothing half-written stays behind in it.
      fd_ = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd_ < 0) {
        error = failure(errno);
        return false;
      }
      return true;
    }
    // A file its user may not write is not replaced behind its back, even
    // though the folder would allow the rename.
    if (access(path.c_str(), W_OK) != 0) {
      error = failure(errno);
      return false;
    }
    mode = st.st_mode & 07777;
    // A link to a file: the file it names is the one replaced.
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved)) path = resolved;
  } else if (errno != ENOENT) {
    error = failure(errno);
    return false;
  } else {
    // A new file is an ordinary document, as open(2) with 0666 would make it.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  // The temporary file sits in the target's folder, so the rename that makes it
  // the target stays within one file system and is atomic.
  std::string temp = temporaryPattern(path);
  {
    SignalsBlocked blocked;
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
      error = failure(errno);
      return false;
    }
    fd_ = fd;
    temp_ = temp;
    slot_ = guardTemporary(temp_);
  }
  path_ = path;
  // mkstemp makes the file readable by its owner only; it takes the replaced
  // file's permissions, so a private file stays private.
  if (fchmod(fd_, mode) != 0) {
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

bool FileOutput::complete(std::string& error) {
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
  if (closed != 0) {
    error = failure(errno);
    discard();
    return false;
  }
  return true;
}

bool FileOutput::commit(std::string& error) {
  if (temp_.empty()) return true;  // written in place, or nothing to commit
  if (fd_ >= 0) {
    error = failure(EBADF);  // not completed yet
    return false;
  }
  SignalsBlocked blocked;
  if (rename(temp_.c_str(), path_.c_str()) != 0) {
    error = failure(errno);
    discard();
    return false;
  }
  releaseTemporary(slot_);
  slot_ = -1;
  temp_.clear();
  return true;
}

bool FileOutput::finish(std::string& error) { return complete(error) && commit(error); }

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error) {
  FileOutput out;
  if (!out.open(path, error)) return false;
  out.append(data);
  return out.finish(error);
}

}  // namespace exporter
