// Another program run as a new process with its standard output on a pipe to
// this one: how the benchmarks time a start-up and measure a tool's memory.
#pragma once

#include <string>
#include <vector>

// How much of a child's standard output is read.
enum class ChildOutput {
  FirstLine,  // up to its first line end, at most 127 bytes; then the pipe is closed
  All,        // to its end, so that the child never waits on a full pipe
};

// What one run of a child gave.
struct ChildRun {
  long long startNs = 0;        // CLOCK_MONOTONIC just before the process was started, in nanoseconds
  std::string head;             // the first line, or at least the first 4 KiB of all the output
  long lines = 0;               // line ends in all the output (ChildOutput::All only)
  bool exitedWithZero = false;  // it ended by itself with exit code 0
};

// Starts args[0] (a path) with the arguments args and this process's environment,
// reads its standard output as `output` says and waits for it to end. False when
// it could not be started.
bool runChild(const std::vector<std::string>& args, ChildOutput output, ChildRun& run);

// Processor time of the children waited for so far, in seconds.
double childCpuSeconds();

// Wall time from a CLOCK_MONOTONIC instant in nanoseconds (a run's startNs) to now.
double secondsSince(long long startNs);

// A temporary file holding some text, removed when it goes; path() is empty
// when it could not be written.
class TextFile {
 public:
  explicit TextFile(const std::string& text);
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
