// Peak memory of outline-points for a long line: the tool started as a new
// process on a 40,000-character line (80 pixels high) in each of the point
// formats (text, JSON, CSV), its output read and dropped, its peak resident size as /usr/bin/time reports it (the maximum
// resident set size). The tool is started by /usr/bin/time, whose own small
// image is what the new process starts from: a process spawned straight from
// this one would count this one's memory as its own peak.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "texts.h"

extern char** environ;

namespace {

const char* const kFormats[] = {"text", "json", "csv"};

// The point count of an output: text and CSV have one line per point after
// their first, JSON says it near its start.
bool pointsOf(const std::string& head, long lines, const std::string& format, long& points) {
  if (format == "json") {
    const std::size_t at = head.find("\"pointCount\":");
    return at != std::string::npos && std::sscanf(head.c_str() + at, "\"pointCount\":%ld", &points) == 1;
  }
  points = lines - 1;
  return true;
}

// Runs outline-points on the text in a format; false when it does not end well.
bool runOutlinePoints(const std::string& text, const char* format, long& points, long& peakKb) {
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char peakFile[] = "/tmp/tressalt-bench-peak-XXXXXX";
  const int peakFd = mkstemp(peakFile);
  if (peakFd < 0) return false;
  close(peakFd);
  // At 80 pixels: at the default 160 the work bitmap of so long a line would pass
  // the 2 GiB a bitmap may have, and the tool refuses it.
  char* argv[] = {const_cast<char*>("/usr/bin/time"), const_cast<char*>("-f"), const_cast<char*>("%M"),
                  const_cast<char*>("-o"), peakFile, const_cast<char*>(OUTLINE_POINTS),
                  const_cast<char*>("--height"), const_cast<char*>("-80"), const_cast<char*>("--format"),
                  const_cast<char*>(format), const_cast<char*>("--"),
                  const_cast<char*>(text.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    unlink(peakFile);
    return false;
  }
  std::string head;
  char buffer[1 << 16];
  long lines = 0;
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
    if (head.size() < 4096) head.append(buffer, static_cast<std::size_t>(n));
    lines += std::count(buffer, buffer + n, '\n');
  }
  close(out[0]);
  int status = 0;
  const bool ended = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  FILE* peak = std::fopen(peakFile, "r");
  const bool gotPeak = peak && std::fscanf(peak, "%ld", &peakKb) == 1;
  if (peak) std::fclose(peak);
  unlink(peakFile);
  if (!ended || !gotPeak) return false;
  return pointsOf(head, lines, format, points) && points > 0;
}

void BM_OutlinePointsPeak(benchmark::State& state) {
  const std::string text = japaneseLine(static_cast<int>(state.range(0)));
  long points = 0, peakKb = 0;
  for (auto _ : state) {
    if (!runOutlinePoints(text, kFormats[state.range(1)], points, peakKb)) {
      state.SkipWithError("outline-points failed");
      return;
    }
  }
  state.counters["points"] = static_cast<double>(points);
  state.counters["peak_kb"] = static_cast<double>(peakKb);
  state.counters["bytes_per_point"] = static_cast<double>(peakKb) * 1024.0 / static_cast<double>(points);
  state.SetLabel(kFormats[state.range(1)]);
}
BENCHMARK(BM_OutlinePointsPeak)
    ->Args({40000, 0})
    ->Args({40000, 1})
    ->Args({40000, 2})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
