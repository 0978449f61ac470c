// Laying out lines: a base letter under many combining marks against as many
// plain letters (shaping must stay linear), and typing into a long line (memory
// must stay flat while pieces of the line are reused).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Unit1.h"
#include "long_line.h"
#include "font/font_engine.h"

namespace {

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
  long settled = 0, end = 0;
  for (auto _ : state) {
    TypedLine line(U"自動漢字鸞驫 ", static_cast<std::size_t>(state.range(0)), true);
    TFont font;
    font.SetName("MS UI Gothic");
    font.SetHeight(-24);
    TFontOutLine o;
    o.SetFont(&font);
    const long edits = state.range(1);
    for (long i = 0; i < edits; ++i) {
      line.edit(i);
      o.SetText(line.utf8());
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
