// A long run: many outlines built with random edits, faces and sizes, and typing
// into long lines. Memory settles, because the glyph outline cache and the
// shaped-piece cache are bounded.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "Unit1.h"
#include "long_line.h"
#include "support.h"
#include "font/font_engine.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kBuilds = 10000;  // the sanitizers make each build many times slower
#else
constexpr int kBuilds = 100000;
#endif

TEST(Soak, MemorySettlesOverManyRandomBuilds) {
  testing_support::registerTestFonts();
  constexpr std::size_t kCacheBytes = 8u << 20;
  fontengine::setGlyphCacheLimit(kCacheBytes);
  static const char* const faces[] = {"MS UI Gothic", "DejaVu Sans", "Tressalt Quad", "ＭＳ ゴシック"};
  static const char* const pieces[] = {"鸞", "驫", "漢", "字", "か", "な", "カ", "A", "g", "&", " ", "é", "Ж", "ب"};
  std::mt19937 random(20261215);
  TFontOutLine o;
  TFont font;
  std::vector<std::string> text;
  long settled = 0;
  for (int i = 0; i < kBuilds; ++i) {
    // An edit: mostly typing at the end, sometimes deleting or inserting inside.
    const int what = static_cast<int>(random() % 10);
    if (what < 6 || text.empty()) {
      text.insert(text.begin() + static_cast<long>(text.empty() ? 0 : random() % (text.size() + 1)),
                  pieces[random() % std::size(pieces)]);
    } else if (what < 9) {
      text.erase(text.begin() + static_cast<long>(random() % text.size()));
    } else {
      text.clear();
    }
    if (text.size() > 60) text.resize(30);
    std::string joined;
    for (const std::string& piece : text) joined += piece;
    o.SetText(joined);
    if (random() % 8 == 0) {  // another font now and then
      font.SetName(faces[random() % std::size(faces)]);
      font.SetHeight(-static_cast<int>(8 + random() % 400));
      font.SetStyle(random() % 4 == 0 ? fsBold : 0u);
      o.SetFont(&font);
    }
    ASSERT_EQ(o.FPoints != nullptr, o.FCount > 0);
    ASSERT_LE(fontengine::glyphCacheStats().bytes, kCacheBytes);
    if (i == kBuilds / 10) settled = statusKb("VmRSS");
  }
  const long end = statusKb("VmRSS");
  RecordProperty("builds", kBuilds);
  RecordProperty("rss_after_warmup_kb", static_cast<int>(settled));
  RecordProperty("rss_end_kb", static_cast<int>(end));
  RecordProperty("peak_rss_kb", static_cast<int>(statusKb("VmHWM")));
  std::printf("soak: %d builds, RSS %ld kB after a tenth, %ld kB at the end, peak %ld kB\n", kBuilds, settled, end,
              statusKb("VmHWM"));
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer holds freed memory in quarantine, so resident memory says
  // nothing here; its leak check at exit stands in.
  (void)end;
  (void)settled;
#else
  // The cache may fill up to its bound after the warm-up; nothing else grows.
  EXPECT_LT(end - settled, static_cast<long>(kCacheBytes / 1024) + 16 * 1024);
#endif
  fontengine::setGlyphCacheLimit(64u << 20);
}

// Typing into one long line, each edit followed by a rebuild (as the window does
// with automatic updates on): pieces of the line shaped before are reused, the
// ones an edit makes stale are evicted, and memory stays flat. (Shaped runs kept
// whole grew by most of a megabyte an edit here.) A thousand edits are measured
// by BM_TypingLongLine in bench/.
struct LongLineCase {
  const char* name;
  const char* face;
  const char32_t* alphabet;  // what the line is made of and typed from: one script, so one long run
  std::size_t length;        // characters
  int edits;
  bool typeAtOneSpot;  // typing moves on from one place; otherwise one-character edits anywhere
};

class LongLineSoak : public ::testing::TestWithParam<LongLineCase> {};

TEST_P(LongLineSoak, MemoryStaysFlat) {
  const LongLineCase& c = GetParam();
  testing_support::registerTestFonts();
  constexpr std::size_t kShapeBytes = 4u << 20, kGlyphBytes = 8u << 20;
  fontengine::setShapeCacheLimit(kShapeBytes);
  fontengine::setGlyphCacheLimit(kGlyphBytes);
  TypedLine line(c.alphabet, c.length, c.typeAtOneSpot);
  TFontOutLine o;
  TFont font;
  font.SetName(c.face);
  font.SetHeight(-24);
  o.SetFont(&font);
#if defined(__SANITIZE_ADDRESS__)
  const int edits = c.edits / 10;
#else
  const int edits = c.edits;
#endif
  // The highest resident size in each half of the session. A single reading
  // would see whether the one-line transients (the new point list beside the
  // old one) happen to be alive at that moment; the peaks compare like with
  // like, and the second half's can only pass the first's by what grows.
  long settled = 0, end = 0;
  for (int i = 0; i < edits; ++i) {
    line.edit(i);
    o.SetText(line.utf8());
    ASSERT_GT(o.FCount, 0);
    ASSERT_LE(fontengine::shapeCacheStats().bytes, kShapeBytes);
    long& peak = i <= edits / 2 ? settled : end;  // both caches full by the middle
    peak = std::max(peak, statusKb("VmRSS"));
  }
  std::printf("long line soak (%s): %zu characters, %d edits, peak RSS %ld kB in the first half, %ld kB in the second\n",
              c.name, c.length, edits, settled, end);
  RecordProperty("rss_after_half_kb", static_cast<int>(settled));
  RecordProperty("rss_end_kb", static_cast<int>(end));
#if defined(__SANITIZE_ADDRESS__)
  (void)end;
  (void)settled;
#else
  // Both caches may fill up to their bounds after the warm-up; nothing else grows.
  EXPECT_LT(end - settled, static_cast<long>((kShapeBytes + kGlyphBytes) / 1024) + 16 * 1024);
#endif
  fontengine::setShapeCacheLimit(8u << 20);
  fontengine::setGlyphCacheLimit(64u << 20);
}

const LongLineCase kLongLineCases[] = {
    {"typing kanji into 40,000 characters", "MS UI Gothic", U"自動漢字鸞驫 ", 40000, 60, true},
    {"one-character edits anywhere in 100,000 Latin characters", "DejaVu Sans", U"etaoinshrdlu ", 100000, 60, false},
    {"typing kanji from a fallback face into 40,000 characters", "DejaVu Sans", U"自動漢字 ", 40000, 80, true},
};
INSTANTIATE_TEST_SUITE_P(Soak, LongLineSoak, ::testing::ValuesIn(kLongLineCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
