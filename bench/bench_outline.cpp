// Building outlines: TFontOutLine::SetText on lines of growing length.

#include <benchmark/benchmark.h>

#include <string>

#include "Unit1.h"

namespace {

// A mixed Japanese line (kanji, hiragana, katakana, punctuation) of n characters.
std::string japaneseLine(int n) {
  static const char* const pieces[] = {"鸞", "驫", "漢", "字", "か", "な", "カ", "タ", "ナ", "、", "。", "日", "本", "語"};
  std::string s;
  for (int i = 0; i < n; ++i) s += pieces[i % 14];
  return s;
}

std::string latinLine(int n) {
  static const char text[] = "The quick brown fox jumps over the lazy dog. ";
  std::string s;
  for (int i = 0; i < n; ++i) s += text[i % (sizeof text - 1)];
  return s;
}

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
  state.counters["points"] = outline.FCount;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// As typing does: every build is of a text that differs from the one before, so
// nothing but the glyph outlines can be reused.
void BM_SetText_Japanese_Typing(benchmark::State& state) {
  TFont font;
  font.SetName("MS UI Gothic");
  font.SetHeight(-160);
  font.SetCharset(SHIFTJIS_CHARSET);
  TFontOutLine outline;
  outline.SetFont(&font);
  const std::string texts[2] = {japaneseLine(static_cast<int>(state.range(0))),
                                japaneseLine(static_cast<int>(state.range(0))) + "字"};
  outline.SetText(texts[1]);
  int i = 0;
  for (auto _ : state) {
    outline.SetText(texts[i ^= 1]);
    benchmark::DoNotOptimize(outline.FCount);
  }
  state.counters["points"] = outline.FCount;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SetText_Japanese_Typing)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SetText_Japanese(benchmark::State& state) { buildLine(state, "MS UI Gothic", SHIFTJIS_CHARSET, japaneseLine); }
void BM_SetText_Latin(benchmark::State& state) { buildLine(state, "DejaVu Sans", DEFAULT_CHARSET, latinLine); }

BENCHMARK(BM_SetText_Japanese)->Arg(2)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetText_Latin)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
