/*
 * Starts a child with posix_spawn, reads its standard output through a pipe, then reaps it.
 * Reading comes before waiting, because a child blocked on a full pipe would never exit. The start
 * time runChild stores is what secondsSince measures from, and childCpuSeconds includes a child
 * only once runChild has waited for it. TextFile stands apart: a temporary file tied to an
 * object's lifetime.
 */
#include "child_process.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

extern char** environ;

namespace {

// Reads up to the first line end: the probes report on one line.
void readFirstLine(int fd, std::string& head) {
  char line[128];
  std::size_t got = 0;
  // One read of a pipe may return only part of the line, hence the loop. Bytes that arrive after
  // the line end in the same read stay in head.
  while (got + 1 < sizeof line) {
    const ssize_t n = read(fd, line + got, sizeof line - 1 - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
    if (std::string(line, got).find('\n') != std::string::npos) break;
  }
  head.assign(line, got);
}

// Reads to the end, keeping whole reads until head holds 4 KiB, and counts
// the line ends.
void readAll(int fd, std::string& head, long& lines) {
  char buffer[1 << 16];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
    // The size is tested before appending, so head can pass 4 KiB: at 4095 bytes a full read still
    // goes in, giving 69631.
    if (head.size() < 4096) head.append(buffer, static_cast<std::size_t>(n));
    lines += std::count(buffer, buffer + n, '\n');
  }
}

}  // namespace

bool runChild(const std::vector<std::string>& args, ChildOutput output, ChildRun& run) {
  run = ChildRun{};
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));  // posix_spawn only reads them
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  run.startNs = start.tv_sec * 1000000000LL + start.tv_nsec;
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must go before reading, or readAll would never see the end
  // of the output.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return false;
  }
  if (output == ChildOutput::FirstLine) {
    readFirstLine(out[0], run.head);
  } else {
    readAll(out[0], run.head, run.lines);
  }
  close(out[0]);
  int status = 0;
  // A child killed by a signal gives false here, while runChild still returns true because it did
  // start.
  run.exitedWithZero = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return true;
}

double childCpuSeconds() {
  rusage use{};
  getrusage(RUSAGE_CHILDREN, &use);
  return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
         static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

double secondsSince(long long startNs) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Subtracted as integers first, so that a large clock value loses no nanoseconds when converted
  // to double.
  return static_cast<double>(now.tv_sec * 1000000000LL + now.tv_nsec - startNs) / 1e9;
}

TextFile::TextFile(const std::string& text) {
  char name[] = "/tmp/tressalt-bench-text-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return;
  const bool whole = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  // A short write counts as failure: the partial file is removed and path_ stays empty, which
  // leaves the destructor nothing to unlink.
  if (whole)
    path_ = name;
  else
    unlink(name);
}

TextFile::~TextFile() {
  if (!path_.empty()) unlink(path_.c_str());
}
