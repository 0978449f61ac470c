// Peak memory of outline-points for a long line: the tool started as a new
// process on a 40,000-character line (80 pixels high) in each format (and the
// point formats with --stats), its output read and dropped, its peak resident
// size as /usr/bin/time reports it (the maximum resident set size). The tool is started by /usr/bin/time, whose own small
// image is what the new process starts from: a process spawned straight from
// this one would count this one's memory as its own peak.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "child_process.h"
#include "texts.h"

namespace {

// Each format, the point formats with --stats (which measures as it goes), and
// the fabrication steps: orienting and flattening glyph by glyph, the union of
// the whole line.
struct Run {
  const char* format;
  std::vector<std::string> extra;
};
const Run kRuns[] = {{"text", {}},         {"json", {}},          {"csv", {}},
                     {"svg", {}},          {"svg-path", {}},      {"dxf", {}},
                     {"pdf", {}},          {"text", {"--stats"}}, {"json", {"--stats"}},
                     {"text", {"--orient"}}, {"text", {"--flatten", "0.2"}}, {"dxf", {"--orient"}},
                     {"text", {"--union"}}};

// The point count of a text output: its first line says it.
bool pointsOf(const std::string& head, long& points) { return std::sscanf(head.c_str(), "count %ld", &points) == 1; }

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

// Runs outline-points on the text in a format (the points counted by a run in
// the text format); false when it does not end well.
bool runOutlinePoints(const std::string& text, const Run& r, long& points, long& peakKb) {
  // At 80 pixels: at the default 160 the work bitmap of so long a line would pass
  // the 2 GiB a bitmap may have, and the tool refuses it.
  ChildRun count, run;
  long countKb = 0;
  std::vector<std::string> args{"--height", "-80", "--format", r.format};
  args.insert(args.end(), r.extra.begin(), r.extra.end());
  args.insert(args.end(), {"--", text});
  return runMeasured({"--height", "-80", "--format", "text", "--", text}, count, countKb) &&
         pointsOf(count.head, points) && points > 0 && runMeasured(args, run, peakKb);
}

void BM_OutlinePointsPeak(benchmark::State& state) {
  const std::string text = japaneseLine(static_cast<int>(state.range(0)));
  const Run& r = kRuns[state.range(1)];
  long points = 0, peakKb = 0;
  for (auto _ : state) {
    if (!runOutlinePoints(text, r, points, peakKb)) {
      state.SkipWithError("outline-points failed");
      return;
    }
  }
  state.counters["points"] = static_cast<double>(points);
  state.counters["peak_kb"] = static_cast<double>(peakKb);
  state.counters["bytes_per_point"] = static_cast<double>(peakKb) * 1024.0 / static_cast<double>(points);
  std::string label = r.format;
  for (const std::string& a : r.extra) label += " " + a;
  state.SetLabel(label);
}
// Many short lines stacked (--multiline, two characters a line, JSON): the
// peak above that of one such line, per line (each line is built when the
// writer reaches it, so about nothing).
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
    ->ArgsProduct({{40000}, benchmark::CreateDenseRange(0, static_cast<int64_t>(std::size(kRuns)) - 1, 1)})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
