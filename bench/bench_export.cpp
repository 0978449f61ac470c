// Exporting: a line of 10,000 characters as JSON and CSV against building it,
// and the union of 1,000 characters' figures.

#include <benchmark/benchmark.h>

#include <string>

#include "export/capture.h"
#include "export/export.h"
#include "texts.h"

namespace {

using namespace exporter;

LOGFONTA latinFont() {
  LOGFONTA lf;
  lf.lfFaceName = "DejaVu Sans";
  lf.lfHeight = -160;
  return lf;
}

exporter::Input inputOf(const CapturedLine& line) {
  Input in;
  InputLine il;
  il.points = line.points.data();
  il.types = line.types.data();
  il.count = static_cast<int>(line.points.size());
  il.sources = line.sources;
  il.advance = line.rect.Right;
  in.lines.push_back(il);
  in.ascent = 150;
  in.descent = 38;
  in.lineSpacing = 188;
  in.font.emPx = 160;
  in.font.unitsPerEm = 2048;
  return in;
}

// The build the exports are compared with: the same line built again, as the
// command line builds it (glyphs cached, as for a second build).
void BM_Export_Build(benchmark::State& state) {
  Capture capture(latinFont());
  const std::string text = latinLine(static_cast<int>(state.range(0)));
  capture.line(text);
  std::size_t points = 0;
  for (auto _ : state) {
    const CapturedLine line = capture.line(text);
    points = line.points.size();
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = static_cast<double>(points);
}

// A first build: glyph outlines loaded and the line shaped anew each time, as
// a command-line run builds (a different line each time defeats the caches).
void BM_Export_FirstBuild(benchmark::State& state) {
  Capture capture(latinFont());
  const std::string text = latinLine(static_cast<int>(state.range(0)) + 64);
  std::size_t shift = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fontengine::clearGlyphCache();
    const std::string line = text.substr(shift++ % 64, static_cast<std::size_t>(state.range(0)));
    state.ResumeTiming();
    const CapturedLine built = capture.line(line);
    benchmark::DoNotOptimize(built.points.data());
  }
}

template <void (*Write)(const Document&, std::string&)>
void exportLine(benchmark::State& state) {
  Capture capture(latinFont());
  const CapturedLine line = capture.line(latinLine(static_cast<int>(state.range(0))));
  const Input in = inputOf(line);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const Document doc = MakeDocument(in, Options{});
    std::string out;
    Write(doc, out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_Export_Json(benchmark::State& state) { exportLine<WriteJson>(state); }
void BM_Export_Csv(benchmark::State& state) { exportLine<WriteCsv>(state); }
void BM_Export_Text(benchmark::State& state) { exportLine<WriteText>(state); }

void BM_Export_Union(benchmark::State& state) {
  Capture capture(latinFont());
  const CapturedLine line = capture.line(latinLine(static_cast<int>(state.range(0))));
  const Input in = inputOf(line);
  std::size_t figures = 0;
  for (auto _ : state) {
    Document doc = MakeDocument(in, Options{});
    Unite(doc, 0);
    figures = doc.figureCount();
    benchmark::DoNotOptimize(figures);
  }
  state.counters["figures"] = static_cast<double>(figures);
}

BENCHMARK(BM_Export_Build)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_FirstBuild)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_Json)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_Csv)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_Text)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_Union)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
