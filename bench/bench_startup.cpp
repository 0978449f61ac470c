// Start-up to the first paint, and the peak memory until then: Tressalt against
// a bare Qt window with one button, both started as new processes.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

extern char** environ;

namespace {

// Starts the probe and waits for its report; false when it gives none.
bool runProbe(const char* exe, double& seconds, long& peakKb) {
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char* argv[] = {const_cast<char*>(exe), nullptr};
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, exe, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return false;
  }
  char line[128] = {};
  std::size_t got = 0;
  while (got + 1 < sizeof line) {
    const ssize_t n = read(out[0], line + got, sizeof line - 1 - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
    if (std::string(line, got).find('\n') != std::string::npos) break;
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  long long paintedNs = 0;
  if (std::sscanf(line, "painted %lld %ld", &paintedNs, &peakKb) != 2) return false;
  seconds = static_cast<double>(paintedNs - (start.tv_sec * 1000000000LL + start.tv_nsec)) / 1e9;
  return true;
}

void startUp(benchmark::State& state, const char* exe) {
  long peakKb = 0;
  for (auto _ : state) {
    double seconds = 0;
    if (!runProbe(exe, seconds, peakKb)) {
      state.SkipWithError("the probe reported no paint");
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["peak_kb"] = static_cast<double>(peakKb);
}

BENCHMARK_CAPTURE(startUp, tressalt, PROBE_TRESSALT)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(startUp, bare_qt, PROBE_BARE)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
