// Start-up to the first paint, and the peak memory until then: Tressalt against
// a bare Qt window with one button, both started as new processes. And the
// whole run of outline-points on a short line, from start to exit.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "child_process.h"

namespace {

// Starts the probe and waits for its report; false when it gives none.
bool runProbe(const std::vector<std::string>& args, double& seconds, long& peakKb) {
  ChildRun run;
  if (!runChild(args, ChildOutput::FirstLine, run)) return false;
  long long paintedNs = 0;
  if (std::sscanf(run.head.c_str(), "painted %lld %ld", &paintedNs, &peakKb) != 2) return false;
  seconds = static_cast<double>(paintedNs - run.startNs) / 1e9;
  return true;
}

void startUp(benchmark::State& state, std::vector<std::string> args) {
  long peakKb = 0;
  for (auto _ : state) {
    double seconds = 0;
    if (!runProbe(args, seconds, peakKb)) {
      state.SkipWithError("the probe reported no paint");
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["peak_kb"] = static_cast<double>(peakKb);
}

// outline-points on two characters in the default font, the text format: the
// time is the wall time from the start of the process to its exit; the
// processor time it used is the counter cpu_ms.
void outlinePointsRun(benchmark::State& state) {
  double cpu = 0;
  for (auto _ : state) {
    const double cpuBefore = childCpuSeconds();
    ChildRun run;
    if (!runChild({OUTLINE_POINTS, "鸞驫"}, ChildOutput::All, run) || !run.exitedWithZero) {
      state.SkipWithError("outline-points failed");
      return;
    }
    state.SetIterationTime(secondsSince(run.startNs));
    cpu += childCpuSeconds() - cpuBefore;
  }
  state.counters["cpu_ms"] = cpu * 1000.0 / static_cast<double>(state.iterations());
}

// The default Japanese face's file (6 MB): mapped, not read whole, the window
// started with it on its command line paints as soon as the plain one does.
constexpr const char* kJapaneseFontFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

BENCHMARK_CAPTURE(startUp, tressalt, std::vector<std::string>{PROBE_TRESSALT})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(startUp, tressalt_with_font_file, std::vector<std::string>{PROBE_TRESSALT, kJapaneseFontFile})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(startUp, bare_qt, std::vector<std::string>{PROBE_BARE})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(outlinePointsRun)->Name("startUp/outline_points")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
