// Peak memory of outline-points for a long line: the tool started as a new
// process on a 40,000-character line, its output read and dropped, its peak
// resident size taken from the kernel when it ends (what /usr/bin/time -v
// reports as the maximum resident set size).

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "texts.h"

extern char** environ;

namespace {

// Runs outline-points on the text; false when it does not end well.
bool runOutlinePoints(const std::string& text, long& points, long& peakKb) {
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char* argv[] = {const_cast<char*>(OUTLINE_POINTS), const_cast<char*>("--"), const_cast<char*>(text.c_str()),
                  nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, OUTLINE_POINTS, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return false;
  }
  std::string head;
  char buffer[1 << 16];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    if (head.size() < 64) head.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  peakKb = usage.ru_maxrss;
  return std::sscanf(head.c_str(), "count %ld", &points) == 1 && points > 0;
}

void BM_OutlinePointsPeak(benchmark::State& state) {
  const std::string text = japaneseLine(static_cast<int>(state.range(0)));
  long points = 0, peakKb = 0;
  for (auto _ : state) {
    if (!runOutlinePoints(text, points, peakKb)) {
      state.SkipWithError("outline-points failed");
      return;
    }
  }
  state.counters["points"] = static_cast<double>(points);
  state.counters["peak_kb"] = static_cast<double>(peakKb);
  state.counters["bytes_per_point"] = static_cast<double>(peakKb) * 1024.0 / static_cast<double>(points);
}
BENCHMARK(BM_OutlinePointsPeak)->Arg(40000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
