// Building outlines: TFontOutLine::SetText on lines of growing length.

#include <benchmark/benchmark.h>

#include <string>

#include "Unit1.h"
#include "texts.h"

namespace {

// The line builder comes in as a function pointer, so both scripts share one timing loop; font
// setup and making the text stay outside it, leaving only SetText timed.
void buildLine(benchmark::State& state, const char* face, BYTE charset, std::string (*line)(int)) {
  TFont font;
  font.SetName(face);
  font.SetHeight(-160);
  font.SetCharset(charset);
  TFontOutLine outline;
  outline.SetFont(&font);
  const std::string text = line(static_cast<int>(state.range(0)));
  outline.SetText(text);  // warm the glyph cache, as a second build finds it
  for (auto _ : state) {
    outline.SetText(text);
    benchmark::DoNotOptimize(outline.FCount);
  }
  // Points of the one line as last built, not a sum over the iterations.
  state.counters["points"] = outline.FCount;
  // Counts range(0) items per build: 50 iterations at Arg(100) make 5000, so rates compare across
  // lengths.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SetText_Japanese(benchmark::State& state) { buildLine(state, "MS UI Gothic", SHIFTJIS_CHARSET, japaneseLine); }
void BM_SetText_Latin(benchmark::State& state) { buildLine(state, "DejaVu Sans", DEFAULT_CHARSET, latinLine); }

BENCHMARK(BM_SetText_Japanese)->Arg(2)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetText_Latin)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
