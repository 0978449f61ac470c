// Laying out lines: a base letter under many combining marks against as many
// plain letters (shaping must stay linear), and typing into a long line (memory
// must stay flat while pieces of the line are reused).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Unit1.h"
#include "win32/font_engine.h"
#include "win32/utf8.h"

namespace {

// A field of /proc/self/status in kilobytes (VmRSS).
long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size() + 1));
  return -1;
}

// Lays a line out from scratch each time: no piece of it in the shape cache.
void layoutFresh(benchmark::State& state, const std::string& text) {
  LOGFONTA lf{};
  lf.lfHeight = -40;
  lf.lfWeight = 400;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfFaceName = "DejaVu Sans";
  const auto font = fontengine::realize(lf);
  std::vector<fontengine::PlacedGlyph> glyphs;
  for (auto _ : state) {
    font->layout("", glyphs);  // the last layout is kept; start from another text
    fontengine::clearShapeCache();
    benchmark::DoNotOptimize(font->layout(text, glyphs));
  }
  state.counters["glyphs"] = static_cast<double>(glyphs.size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Layout_Marks(benchmark::State& state) {
  std::string text = "x";
  for (long i = 0; i < state.range(0); ++i) text += "\u0301";  // combining acute accent
  layoutFresh(state, text);
}

void BM_Layout_Letters(benchmark::State& state) {
  std::string text = "x";
  for (long i = 0; i < state.range(0); ++i) text += "e";
  layoutFresh(state, text);
}

BENCHMARK(BM_Layout_Marks)->Arg(10000)->Arg(40000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layout_Letters)->Arg(10000)->Arg(40000)->Arg(60000)->Unit(benchmark::kMillisecond);

// Typing into a line of range(0) characters: range(1) edits, each rebuilding the
// outline as the window does with automatic updates on. Reports resident memory
// after a tenth of the edits and at the end.
void BM_TypingLongLine(benchmark::State& state) {
  static const char32_t pieces[] = {U'自', U'動', U'漢', U'字', U'鸞', U'驫', U' '};
  long settled = 0, end = 0;
  for (auto _ : state) {
    std::mt19937 random(20261216);
    std::u32string line;
    while (line.size() < static_cast<std::size_t>(state.range(0))) line += pieces[random() % std::size(pieces)];
    TFont font;
    font.SetName("MS UI Gothic");
    font.SetHeight(-24);
    TFontOutLine o;
    o.SetFont(&font);
    std::size_t at = line.size() / 2;
    const long edits = state.range(1);
    for (long i = 0; i < edits; ++i) {
      if (i % 5 == 4) {
        line.erase(at, 1);
      } else {
        line.insert(at++, 1, pieces[random() % std::size(pieces)]);
      }
      std::string utf8;
      for (const char32_t cp : line) AppendUtf8(utf8, cp);
      o.SetText(utf8);
      benchmark::DoNotOptimize(o.FCount);
      if (i == edits / 10) settled = statusKb("VmRSS");
    }
    end = statusKb("VmRSS");
  }
  state.counters["rss_after_tenth_kb"] = static_cast<double>(settled);
  state.counters["rss_end_kb"] = static_cast<double>(end);
  state.counters["shape_cache_kb"] = static_cast<double>(fontengine::shapeCacheStats().bytes / 1024);
}

BENCHMARK(BM_TypingLongLine)->Args({40000, 1000})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
