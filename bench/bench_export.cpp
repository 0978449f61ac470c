// Exporting: a line of 10,000 characters written as text, JSON and CSV the way
// outline-points writes them (from the engine's list through a 64 KiB buffer
// into a file), against building the line and against the floor of writing as
// many bytes (copied into the same buffer and written); and the union of 1,000
// characters' figures.
//
// Each export reports its time as a multiple of a cached build (glyphs and
// shaping kept, as for a second build), of a fresh build (caches emptied, as a
// command-line run builds) and of the floor: x_cached_build, x_fresh_build,
// x_floor. The builds and the floor are timed in the same process, medians of
// processor time.
//
// And the same as the user runs it: outline-points started as a new process
// on the line in a text file, writing each format to a file (--output, which
// replaces the file whole: written, flushed to the disk, renamed) or to
// standard output (a pipe this process reads to its end), against a process
// that does what outline-points does before it writes (probe_build: the text
// read, the line built, the writers' view made) and exits. Wall time from the
// start of the process to its exit; the processor time is the counter cpu_ms.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "child_process.h"
#include "export/capture.h"
#include "export/export.h"
#include "export/output.h"
#include "texts.h"
#include "timed_work.h"

namespace {

using namespace exporter;

LOGFONTA latinFont() {
  LOGFONTA lf;
  lf.lfFaceName = "DejaVu Sans";
  lf.lfHeight = -160;
  return lf;
}

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Median processor time of runs of fn.
template <class Fn>
double medianSeconds(int runs, Fn&& fn) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    const double start = cpuSeconds();
    fn();
    t.push_back(cpuSeconds() - start);
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// The output file: an unlinked temporary file, rewritten from its start by
// every run, so that each write copies into pages the file already has.
class FileSink : public Output {
 public:
  FileSink() {
    char name[] = "/tmp/tressalt-bench-export-XXXXXX";
    fd_ = mkstemp(name);
    if (fd_ >= 0) unlink(name);
  }
  ~FileSink() override {
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  void rewind() {
    flush();
    lseek(fd_, 0, SEEK_SET);
    written_ = 0;
  }
  std::size_t written() {
    flush();
    return written_;
  }

 protected:
  void deliver(const char* data, std::size_t n) override {
    while (n > 0) {
      const ssize_t k = write(fd_, data, n);
      if (k <= 0) std::abort();
      data += k, n -= static_cast<std::size_t>(k), written_ += static_cast<std::size_t>(k);
    }
  }

 private:
  int fd_ = -1;
  std::size_t written_ = 0;
};

// One line built once, as the export benchmarks' input.
struct Built {
  CapturedText text;
  Input in;
  explicit Built(int length) : text(CaptureText(latinFont(), {}, {latinLine(length)})), in(InputOf(text)) {}
};

// Median times of building the line: cached (the same line again) and fresh
// (glyph outlines and shaping anew: a different line each time, caches emptied).
struct BuildTimes {
  double cached = 0, fresh = 0;
};
BuildTimes buildTimes(int length) {
  static std::vector<std::pair<int, BuildTimes>> known;
  for (const auto& [n, t] : known)
    if (n == length) return t;
  BuildTimes t;
  Capture capture(latinFont());
  CapturedLine built;
  const std::string line = latinLine(length);
  capture.line(line, built);
  t.cached = medianSeconds(21, [&] {
    capture.line(line, built);
    benchmark::DoNotOptimize(built.points.data());
  });
  const std::string longer = latinLine(length + 64);
  std::size_t shift = 0;
  t.fresh = medianSeconds(11, [&] {
    fontengine::clearGlyphCache();
    fontengine::clearShapeCache();
    const std::string text = longer.substr(shift++ % 64, static_cast<std::size_t>(length));
    capture.line(text, built);
    benchmark::DoNotOptimize(built.points.data());
  });
  known.emplace_back(length, t);
  return t;
}

// The same bytes copied into the buffer and written: what any writer costs at least.
double floorSeconds(FileSink& sink, const std::string& bytes) {
  return medianSeconds(11, [&] {
    sink.rewind();
    sink.append(bytes);
    sink.flush();
  });
}

// The build the exports are compared with: the same line built again (glyphs
// and shaping cached, as for a second build), into the storage of the last.
void BM_Export_Build(benchmark::State& state) {
  Capture capture(latinFont());
  CapturedLine line;
  const std::string text = latinLine(static_cast<int>(state.range(0)));
  capture.line(text, line);
  for (auto _ : state) {
    capture.line(text, line);
    benchmark::DoNotOptimize(line.points.data());
  }
  state.counters["points"] = static_cast<double>(line.points.size());
}

// A first build: glyph outlines loaded and the line shaped anew each time, as
// a command-line run builds (a different line each time defeats the caches).
void BM_Export_FirstBuild(benchmark::State& state) {
  Capture capture(latinFont());
  CapturedLine built;
  const std::string text = latinLine(static_cast<int>(state.range(0)) + 64);
  std::size_t shift = 0;
  for (auto _ : state) {
    fontengine::clearGlyphCache();
    fontengine::clearShapeCache();
    const std::string line = text.substr(shift++ % 64, static_cast<std::size_t>(state.range(0)));
    timeWork(state, [&] { capture.line(line, built); });
    benchmark::DoNotOptimize(built.points.data());
  }
}

// Writing the line as outline-points does: the view of the engine's list (no
// converted copy) streamed into the file.
template <void (*Write)(const DocumentView&, Output&)>
void exportLine(benchmark::State& state) {
  const int length = static_cast<int>(state.range(0));
  const Built built(length);
  FileSink sink;
  if (!sink.ok()) return state.SkipWithError("no temporary file");
  const double start = cpuSeconds();
  for (auto _ : state) {
    sink.rewind();
    const DocumentView view(built.in, Options{});
    Write(view, sink);
    sink.flush();
  }
  const double perRun = (cpuSeconds() - start) / static_cast<double>(state.iterations());
  // The bytes written, kept for the floor.
  std::string bytes;
  {
    StringOutput out(bytes);
    Write(DocumentView(built.in, Options{}), out);
  }
  const BuildTimes build = buildTimes(length);
  const double floor = floorSeconds(sink, bytes);
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.counters["x_cached_build"] = perRun / build.cached;
  state.counters["x_fresh_build"] = perRun / build.fresh;
  state.counters["x_floor"] = perRun / floor;
  state.counters["floor_ms"] = floor * 1e3;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

void BM_Export_Json(benchmark::State& state) { exportLine<WriteJson>(state); }
void BM_Export_Csv(benchmark::State& state) { exportLine<WriteCsv>(state); }
void BM_Export_Text(benchmark::State& state) { exportLine<WriteText>(state); }

// The floor alone: the JSON's bytes copied into the buffer and written.
void BM_Export_Floor(benchmark::State& state) {
  const Built built(static_cast<int>(state.range(0)));
  std::string bytes;
  {
    StringOutput out(bytes);
    WriteJson(DocumentView(built.in, Options{}), out);
  }
  FileSink sink;
  if (!sink.ok()) return state.SkipWithError("no temporary file");
  for (auto _ : state) {
    sink.rewind();
    sink.append(bytes);
    sink.flush();
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

// The Document's way, which the fabrication steps need: the converted list
// made, then written (JSON).
void BM_Export_JsonThroughDocument(benchmark::State& state) {
  const Built built(static_cast<int>(state.range(0)));
  FileSink sink;
  if (!sink.ok()) return state.SkipWithError("no temporary file");
  for (auto _ : state) {
    sink.rewind();
    const Document doc = MakeDocument(built.in, Options{});
    WriteJson(doc, sink);
    sink.flush();
  }
}

void BM_Export_Union(benchmark::State& state) {
  const Built built(static_cast<int>(state.range(0)));
  std::size_t figures = 0;
  for (auto _ : state) {
    Document doc = MakeDocument(built.in, Options{});
    Unite(doc, 0);
    figures = doc.figureCount();
    benchmark::DoNotOptimize(figures);
  }
  state.counters["figures"] = static_cast<double>(figures);
}

// A union of one line plain (argument 2: 0), with an underline (1), the band
// that overlaps every glyph of the line, or with its glyphs drawn into each
// other (2: letter spacing of minus a quarter em): the union of the underlined
// or overlapping line should cost about what the plain line costs.
void BM_Export_UnionUnderlined(benchmark::State& state) {
  LOGFONTA lf = latinFont();
  lf.lfUnderline = state.range(1) == 1 ? 1 : 0;
  ext::FontOptions options;
  if (state.range(1) == 2) options.letterSpacing = -40;
  const CapturedText text = CaptureText(lf, options, {latinLine(static_cast<int>(state.range(0)))});
  const Input in = InputOf(text);
  std::size_t figures = 0;
  for (auto _ : state) {
    Document doc = MakeDocument(in, Options{});
    Unite(doc, 0);
    figures = doc.figureCount();
    benchmark::DoNotOptimize(figures);
  }
  state.counters["figures"] = static_cast<double>(figures);
  const char* const labels[] = {"plain", "underlined", "glyphs overlapping"};
  state.SetLabel(labels[state.range(1)]);
}

// Orientation of one glyph of many contours (a grid of 40 x 40 framed squares,
// 3,200 figures of one source): which figures are holes asks the glyph's fill
// at places along each figure.
void BM_Export_OrientManyContours(benchmark::State& state) {
  Document doc;
  doc.em = 1000;
  doc.options.yUp = true;
  doc.lines.emplace_back();
  auto square = [&](double x0, double y0, double x1, double y1, bool hole) {
    Figure f;
    f.source = 0;
    const double xs[] = {x0, x0, x1, x1}, ys[] = {y0, y1, y1, y0};
    for (int k = 0; k < 4; ++k) {
      const int i = hole ? 3 - k : k;
      f.points.push_back(Point{xs[i], ys[i], static_cast<BYTE>(k == 0 ? PT_MOVETO : PT_LINETO)});
    }
    f.points.back().type |= PT_CLOSEFIGURE;
    doc.lines[0].figures.push_back(std::move(f));
  };
  for (int row = 0; row < 40; ++row)
    for (int col = 0; col < 40; ++col) {
      const double x = col * 25, y = row * 25;
      square(x, y, x + 20, y + 20, false);
      square(x + 5, y + 5, x + 15, y + 15, true);
    }
  for (auto _ : state) {
    Document copy = doc;
    Orient(copy, 0);
    benchmark::DoNotOptimize(copy.lines[0].figures.data());
  }
  state.counters["figures"] = static_cast<double>(doc.figureCount());
}

const char* const kCommandFormats[] = {"build", "text", "json", "csv"};

// Argument 1: 0 the build alone (probe_build), else outline-points writing a
// format; argument 2: 0 to a file, 1 to standard output.
void BM_Export_Command(benchmark::State& state) {
  const int length = static_cast<int>(state.range(0));
  const std::string format = kCommandFormats[state.range(1)];
  const bool toFile = state.range(2) == 0;
  const TextFile text(latinLine(length));
  const std::string& textFile = text.path();
  if (textFile.empty()) return state.SkipWithError("no temporary file");
  const std::string output = toFile ? "/tmp/tressalt-bench-command." + format : "-";
  const std::vector<std::string> args =
      format == "build" ? std::vector<std::string>{PROBE_BUILD, "DejaVu Sans", "-160", textFile}
                        : std::vector<std::string>{OUTLINE_POINTS, "--face", "DejaVu Sans", "--height", "-160",
                                                   "--text-file", textFile, "--format", format, "--output", output};
  double cpu = 0;
  for (auto _ : state) {
    const double cpuBefore = childCpuSeconds();
    ChildRun run;
    if (!runChild(args, ChildOutput::All, run) || !run.exitedWithZero) return state.SkipWithError("the command failed");
    state.SetIterationTime(secondsSince(run.startNs));
    cpu += childCpuSeconds() - cpuBefore;
  }
  if (toFile) unlink(output.c_str());
  state.counters["cpu_ms"] = cpu * 1000.0 / static_cast<double>(state.iterations());
  state.SetLabel(format == "build" ? format : format + (toFile ? " to a file" : " to standard output"));
}

BENCHMARK(BM_Export_Build)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_FirstBuild)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_Json)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_Csv)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_Text)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_Floor)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_JsonThroughDocument)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_Union)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_UnionUnderlined)
    ->ArgsProduct({{2000, 8000, 32000}, {0, 1, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_OrientManyContours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_Command)
    ->Args({10000, 0, 0})
    ->ArgsProduct({{10000}, {1, 2, 3}, {0, 1}})
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

}  // namespace
