// Peak memory of outline-points for a long line: the tool started as a new
// process on a 40,000-character line (80 pixels high) in each of the point
// formats (text, JSON, CSV), its output read and dropped, its peak resident size as /usr/bin/time reports it (the maximum
// resident set size). The tool is started by /usr/bin/time, whose own small
// image is what the new process starts from: a process spawned straight from
// this one would count this one's memory as its own peak.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "child_process.h"
#include "texts.h"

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

// Runs outline-points with the arguments under /usr/bin/time; false when it
// does not end well.
bool runMeasured(const std::vector<std::string>& args, ChildRun& run, long& peakKb) {
  char peakFile[] = "/tmp/tressalt-bench-peak-XXXXXX";
  const int peakFd = mkstemp(peakFile);
  if (peakFd < 0) return false;
  close(peakFd);
  std::vector<std::string> command{"/usr/bin/time", "-f", "%M", "-o", peakFile, OUTLINE_POINTS};
  command.insert(command.end(), args.begin(), args.end());
  if (!runChild(command, ChildOutput::All, run)) {
    unlink(peakFile);
    return false;
  }
  FILE* peak = std::fopen(peakFile, "r");
  const bool gotPeak = peak && std::fscanf(peak, "%ld", &peakKb) == 1;
  if (peak) std::fclose(peak);
  unlink(peakFile);
  return run.exitedWithZero && gotPeak;
}

// Runs outline-points on the text in a format; false when it does not end well.
bool runOutlinePoints(const std::string& text, const char* format, long& points, long& peakKb) {
  // At 80 pixels: at the default 160 the work bitmap of so long a line would pass
  // the 2 GiB a bitmap may have, and the tool refuses it.
  ChildRun run;
  if (!runMeasured({"--height", "-80", "--format", format, "--", text}, run, peakKb)) return false;
  return pointsOf(run.head, run.lines, format, points) && points > 0;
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
// Many short lines stacked (--multiline, two characters a line, JSON): the
// peak above that of one such line, per line.
void BM_OutlinePointsPeak_Lines(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  std::string stacked;
  for (int i = 0; i < lines; ++i) stacked += japaneseLine(2) + "\n";
  const TextFile stackedFile(stacked), oneLineFile(japaneseLine(2));
  long peakKb = 0, oneLineKb = 0;
  for (auto _ : state) {
    ChildRun run, one;
    if (stackedFile.path().empty() || oneLineFile.path().empty() ||
        !runMeasured({"--height", "-80", "--format", "json", "--multiline", "--text-file", stackedFile.path()}, run,
                     peakKb) ||
        !runMeasured({"--height", "-80", "--format", "json", "--text-file", oneLineFile.path()}, one, oneLineKb)) {
      state.SkipWithError("outline-points failed");
      break;
    }
  }
  state.counters["peak_kb"] = static_cast<double>(peakKb);
  state.counters["one_line_peak_kb"] = static_cast<double>(oneLineKb);
  state.counters["bytes_per_line"] = static_cast<double>(peakKb - oneLineKb) * 1024.0 / lines;
}
BENCHMARK(BM_OutlinePointsPeak_Lines)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_OutlinePointsPeak)
    ->Args({40000, 0})
    ->Args({40000, 1})
    ->Args({40000, 2})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
