// The graphics layer: paths, text measuring, layout and glyph outlines.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fribidi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support.h"
#include "win32/charset.h"
#include "win32/ext.h"
#include "font/face_scale.h"
#include "font/font_engine.h"
#include "font/private/bidi.h"  // white box: the characters the bidirectional pass passes over
#include "win32/gdi.h"
#include "win32/utf8.h"

using testing_support::outlineString;
using testing_support::testFont;

namespace {

// A memory context with one logical font selected; frees both.
class FontDC {
 public:
  explicit FontDC(const LOGFONTA& lf) : FontDC(CreateFontIndirectA(&lf)) {}
  // Takes the font over.
  explicit FontDC(HFONT font) : dc_(CreateCompatibleDC(nullptr)), font_(font) { SelectObject(dc_, font_); }
  ~FontDC() {
    DeleteDC(dc_);
    DeleteObject(font_);
  }
  HDC dc() const { return dc_; }

  // Records a text as the outline object does (transparent background) and
  // returns its outline string.
  std::string record(const std::string& text, int bkMode = TRANSPARENT) {
    TRect r{0, 0, 0, 0};
    DRAWTEXTPARAMS p{};
    p.cbSize = sizeof p;
    BeginPath(dc_);
    const int old = SetBkMode(dc_, bkMode);
    DrawTextExA(dc_, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE, &p);
    SetBkMode(dc_, old);
    EndPath(dc_);
    return pathString();
  }

  std::string pathString() {
    const int n = GetPath(dc_, nullptr, nullptr, 0);
    if (n <= 0) return n == 0 ? "" : "failed";
    std::vector<TPoint> pts(static_cast<std::size_t>(n));
    std::vector<BYTE> types(static_cast<std::size_t>(n));
    EXPECT_EQ(GetPath(dc_, pts.data(), types.data(), n), n);
    EXPECT_TRUE(ValidatePath(pts.data(), types.data(), n));
    return outlineString(pts.data(), types.data(), n);
  }

  TRect measure(const std::string& text) {
    TRect r{0, 0, 0, 0};
    DRAWTEXTPARAMS p{};
    p.cbSize = sizeof p;
    EXPECT_NE(DrawTextExA(dc_, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE, &p), 0);
    return r;
  }

 private:
  HDC dc_;
  HFONT font_;
};

// ---------------------------------------------------------------------------
// Glyph outlines as figures

struct OutlineCase {
  const char* name;
  const char* family;
  int height;
  const char* text;
  const char* expected;
};

// The test fonts have 1000 units per em and a win ascent of 800, so at a height
// of -1000 a point (x, y) in font units lands on pixel (x, 800 - y).
const OutlineCase kOutlineCases[] = {
    {"square", "Tressalt Quad", -1000, "A", "M 100,800 L 100,300 L 600,300 L 600,800 Z"},
    {"quadratic_becomes_cubic", "Tressalt Quad", -1000, "B", "M 0,800 C 200,400 400,400 600,800 Z"},
    {"contour_starting_off_curve", "Tressalt Quad", -1000, "C", "M 0,800 C 200,400 400,400 600,800 Z"},
    {"only_off_curve_points", "Tressalt Quad", -1000, "D",
     "M 0,500 C 0,700 100,800 300,800 C 500,800 600,700 600,500 C 600,300 500,200 300,200 "
     "C 100,200 0,300 0,500 Z"},
    {"ends_with_curve_back_to_start", "Tressalt Quad", -1000, "E", "M 0,800 L 600,800 C 400,400 200,400 0,800 Z"},
    {"two_contours", "Tressalt Quad", -1000, "O",
     "M 0,800 L 0,200 L 600,200 L 600,800 Z M 400,600 L 400,400 L 200,400 L 200,600 Z"},
    {"lone_point_contour_has_no_figure", "Tressalt Quad", -1000, ".", "M 100,800 L 100,700 L 200,700 L 200,800 Z"},
    {"second_glyph_after_advance", "Tressalt Quad", -1000, "AB",
     "M 100,800 L 100,300 L 600,300 L 600,800 Z M 700,800 C 900,400 1100,400 1300,800 Z"},
    {"space_only_advances", "Tressalt Quad", -1000, " A", "M 400,800 L 400,300 L 900,300 L 900,800 Z"},
    {"cff_cubic_passes_as_is", "Tressalt Cubic", -1000, "A", "M 0,800 C 100,200 500,200 600,800 Z"},
    {"scaled_by_half", "Tressalt Quad", -500, "B", "M 0,400 C 100,200 200,200 300,400 Z"},
    {"rounds_halves_away_from_zero", "Tressalt Quad", -5, "A", "M 1,4 L 1,1 L 3,1 L 3,4 Z"},
    {"positive_height_is_cell_height", "Tressalt Quad", 2000, "A", "M 200,1600 L 200,600 L 1200,600 L 1200,1600 Z"},
    {"missing_everywhere_uses_notdef", "Tressalt Quad", -1000, "\xF4\x8F\xBF\xBD",
     "M 50,800 L 50,100 L 450,100 L 450,800 Z"},
};

void PrintTo(const OutlineCase& c, std::ostream* os) { *os << c.name; }

class GlyphOutline : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(GlyphOutline, MatchesExpectedFigures) {
  const OutlineCase& c = GetParam();
  FontDC dc(testFont(c.family, c.height));
  EXPECT_EQ(dc.record(c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(TestFonts, GlyphOutline, ::testing::ValuesIn(kOutlineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GlyphOutline, SyntheticItalicShearsAndBoldWidens) {
  LOGFONTA italic = testFont("Tressalt Quad", -1000);
  italic.lfItalic = 1;
  FontDC it(italic);
  // x grows by 0.2126 of the height above the baseline: 500 units -> 106 pixels.
  EXPECT_EQ(it.record("A"), "M 100,800 L 206,300 L 706,300 L 600,800 Z");

  LOGFONTA bold = testFont("Tressalt Quad", -1000);
  bold.lfWeight = FW_BOLD;
  FontDC bd(bold);
  const std::string outline = bd.record("A");
  EXPECT_NE(outline, "M 100,800 L 100,300 L 600,300 L 600,800 Z");
  EXPECT_EQ(outline.substr(0, 1), "M");
  // The emboldened glyph advances by its extra width too (1000 / 24 units).
  EXPECT_EQ(bd.measure("A").Right, 741);
}

TEST(GlyphOutline, MissingCharacterComesFromFallbackFace) {
  FontDC dc(testFont("Tressalt Quad", -1000));
  const std::string z = dc.record("Z");
  EXPECT_FALSE(z.empty());
  EXPECT_NE(z, "M 50,800 L 50,100 L 450,100 L 450,800 Z");  // not the missing-glyph box
  EXPECT_GT(dc.measure("Z").Right, 0);
  // The same inside a run of the face's letters and spaces (A advances 700,
  // a space 300), where ASCII characters are told apart by a table.
  struct Case {
    const char* text;
    const char* missingBox;  // the missing-glyph box where the Z stands
  } cases[] = {
      {"AZ", "M 750,800 L 750,100 L 1150,100 L 1150,800 Z"},
      {"A Z", "M 1050,800 L 1050,100 L 1450,100 L 1450,800 Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string outline = dc.record(c.text);
    EXPECT_EQ(outline.rfind("M 100,800 L 100,300 L 600,300 L 600,800 Z", 0), 0u) << outline;  // the A
    EXPECT_EQ(outline.find(c.missingBox), std::string::npos) << outline;
  }
}

TEST(GlyphOutline, AmpersandIsDrawnAsItself) {
  LOGFONTA lf;
  lf.lfHeight = -40;
  lf.lfFaceName = "DejaVu Sans";
  FontDC dc(lf);
  const std::string one = dc.record("&");
  const std::string two = dc.record("&&");
  ASSERT_FALSE(one.empty());
  EXPECT_GT(two.size(), one.size() + 8);
  EXPECT_EQ(dc.measure("&&").Right, 2 * dc.measure("&").Right);
}

// ---------------------------------------------------------------------------
// Measuring

TEST(DrawTextExA, CalcRectIsSumOfRoundedAdvancesAndFontHeight) {
  struct Case {
    int height;
    const char* text;
    TRect expected;
  } cases[] = {
      {-1000, "", {0, 0, 0, 1000}},
      {-1000, "AB", {0, 0, 1400, 1000}},
      {-1000, "A A", {0, 0, 1700, 1000}},
      {-5, "AA", {0, 0, 8, 5}},  // 3.5 rounds to 4 per glyph: 8, not round(7.0)
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    FontDC dc(testFont("Tressalt Quad", c.height));
    EXPECT_EQ(dc.measure(c.text), c.expected);
  }
  // A line break starts no new line: the text stays one line high.
  FontDC dc(testFont("Tressalt Quad", -1000));
  EXPECT_EQ(dc.measure("A\nA").Bottom, 1000);
  // Tabs and every line break are laid out and drawn as the space they stand
  // for.
  const TRect spaced = dc.measure("A A");
  const std::string drawn = dc.record("A A");
  for (const char* blank : {"\t", "\n", "\v", "\f", "\r", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(blank)));
    const std::string text = std::string("A") + blank + "A";
    EXPECT_EQ(dc.measure(text), spaced);
    EXPECT_EQ(dc.record(text), drawn);
  }
}

TEST(DrawTextExA, RejectsBadParameters) {
  FontDC dc(testFont("Tressalt Quad", -1000));
  TRect r{0, 0, 0, 0};
  DRAWTEXTPARAMS p{};
  p.cbSize = 16;
  EXPECT_EQ(DrawTextExA(dc.dc(), "A", -1, &r, DT_CALCRECT | DT_SINGLELINE, &p), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(r, (TRect{0, 0, 0, 0}));
  EXPECT_EQ(DrawTextExA(dc.dc(), "A", -1, nullptr, DT_CALCRECT, nullptr), 0);
  EXPECT_EQ(DrawTextExA(nullptr, "A", -1, &r, DT_CALCRECT, nullptr), 0);
}

TEST(DrawTextExA, ExtentBeyond32BitsFailsWithOverflow) {
  FontDC dc(testFont("Tressalt Quad", -2000000000));
  TRect r{0, 0, 0, 0};
  EXPECT_EQ(DrawTextExA(dc.dc(), "AA", -1, &r, DT_CALCRECT | DT_SINGLELINE, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_ARITHMETIC_OVERFLOW);
}

TEST(DrawTextExA, OpaqueModeAndEffectsAddRectangles) {
  FontDC plain(testFont("Tressalt Quad", -1000));
  EXPECT_EQ(plain.record("A", OPAQUE),
            "M 0,0 L 700,0 L 700,1000 L 0,1000 Z M 100,800 L 100,300 L 600,300 L 600,800 Z");

  LOGFONTA effects = testFont("Tressalt Quad", -1000);
  effects.lfUnderline = 1;
  effects.lfStrikeOut = 1;
  FontDC fx(effects);
  // Underline: top 100 below the baseline, 50 thick; strike-out: top 300 above
  // the baseline, 50 thick (the face's post and OS/2 values).
  EXPECT_EQ(fx.record("A"),
            "M 100,800 L 100,300 L 600,300 L 600,800 Z "
            "M 0,900 L 700,900 L 700,950 L 0,950 Z "
            "M 0,500 L 700,500 L 700,550 L 0,550 Z");
}

// ---------------------------------------------------------------------------
// Where each stretch of the path came from

// The sources of the closed path; false when it has none.
bool pathSources(HDC dc, std::vector<ext::PathSource>& s) {
  const int n = ext::GetPathSources(dc, nullptr, 0);
  if (n < 0) return false;
  s.resize(static_cast<std::size_t>(n));
  EXPECT_EQ(ext::GetPathSources(dc, s.data(), n), n);
  return true;
}

// The sources of the closed path as "first+count:char@index/glyph name" items.
std::string sourcesString(HDC dc) {
  std::vector<ext::PathSource> s;
  if (!pathSources(dc, s)) return "failed";
  std::string out;
  for (const auto& src : s) {
    if (!out.empty()) out += ' ';
    out += std::to_string(src.firstPoint) + "+" + std::to_string(src.pointCount) + ":";
    if (src.charIndex < 0) {
      out += "box";
      continue;
    }
    out += "U+" + std::to_string(static_cast<unsigned>(src.codePoint)) + "@" + std::to_string(src.charIndex) + "/" +
           ext::GetGlyphName(src.faceId, src.glyph);
  }
  return out;
}

TEST(PathSources, EachGlyphNamesItsCharacterAndGlyph) {
  struct Case {
    const char* name;
    const char* text;
    bool underline;
    int bkMode;
    const char* sources;
  };
  const Case cases[] = {
      {"two letters", "AB", false, TRANSPARENT, "0+4:U+65@0/A 4+4:U+66@1/B"},
      // A space draws nothing, so it has no stretch; the index still counts it.
      {"space between", "A B", false, TRANSPARENT, "0+4:U+65@0/A 4+4:U+66@2/B"},
      {"two figures of one glyph", "O", false, TRANSPARENT, "0+8:U+79@0/O"},
      {"background box first", "A", false, OPAQUE, "0+4:box 4+4:U+65@0/A"},
      {"underline band last", "A", true, TRANSPARENT, "0+4:U+65@0/A 4+4:box"},
      {"empty text", "", false, TRANSPARENT, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LOGFONTA lf = testFont("Tressalt Quad", -1000);
    lf.lfUnderline = c.underline;
    FontDC dc(lf);
    dc.record(c.text, c.bkMode);
    EXPECT_EQ(sourcesString(dc.dc()), c.sources);
  }
}

TEST(PathSources, FallbackCharacterKeepsItsFaceAndCountsOnce) {
  // "é" (two bytes) is not in the test face: a fallback face draws it, and the A
  // after it is character 1, not byte 2.
  FontDC dc(testFont("Tressalt Quad", -1000));
  dc.record("\u00e9A");
  const int n = ext::GetPathSources(dc.dc(), nullptr, 0);
  std::vector<ext::PathSource> s(static_cast<std::size_t>(std::max(n, 0)));
  ASSERT_EQ(ext::GetPathSources(dc.dc(), s.data(), n), n);
  ASSERT_GE(n, 2);
  EXPECT_EQ(s.front().charIndex, 0);
  EXPECT_EQ(s.front().codePoint, U'\u00e9');
  EXPECT_EQ(s.back().charIndex, 1);
  EXPECT_EQ(s.back().codePoint, U'A');
  EXPECT_NE(s.front().faceId, s.back().faceId);
  ext::FaceInfo fallback;
  ASSERT_TRUE(ext::GetFaceInfo(s.front().faceId, fallback));
  EXPECT_NE(fallback.family, "Tressalt Quad");
}

TEST(PathSources, FailLikeGetPathWithoutClosedPathOrRoom) {
  FontDC dc(testFont("Tressalt Quad", -1000));
  EXPECT_EQ(ext::GetPathSources(dc.dc(), nullptr, 0), -1);  // no path yet
  dc.record("AB");
  ext::PathSource one[1];
  EXPECT_EQ(ext::GetPathSources(dc.dc(), one, 1), -1);
  EXPECT_EQ(ext::GetPathSources(dc.dc(), nullptr, 0), 2);
  EXPECT_EQ(ext::GetPathSources(nullptr, nullptr, 0), -1);
}

TEST(PathSources, FaceInfoNamesTheFileAndUnknownIdsFail) {
  FontDC dc(testFont("Tressalt Quad", -1000));
  dc.record("A");
  ext::PathSource s[1];
  ASSERT_EQ(ext::GetPathSources(dc.dc(), s, 1), 1);
  ext::FaceInfo info;
  ASSERT_TRUE(ext::GetFaceInfo(s[0].faceId, info));
  EXPECT_EQ(info.family, "Tressalt Quad");
  EXPECT_NE(info.file.find("TressaltTest-Quad.ttf"), std::string::npos);
  EXPECT_EQ(info.unitsPerEm, 1000);
  EXPECT_FALSE(ext::GetFaceInfo(-1, info));
  EXPECT_FALSE(ext::GetFaceInfo(1 << 30, info));
  EXPECT_EQ(ext::GetGlyphName(1 << 30, 1), "");
  EXPECT_EQ(ext::GetGlyphName(s[0].faceId, 1u << 20), "");
}

// ---------------------------------------------------------------------------
// The path bracket

TEST(GetPath, FailsWithoutClosedPathOrRoomAndKeepsThePath) {
  FontDC dc(testFont("Tressalt Quad", -1000));
  EXPECT_EQ(GetPath(dc.dc(), nullptr, nullptr, 0), -1);  // no bracket yet
  BeginPath(dc.dc());
  EXPECT_EQ(GetPath(dc.dc(), nullptr, nullptr, 0), -1);  // still open
  TRect r{0, 0, 0, 0};
  SetBkMode(dc.dc(), TRANSPARENT);
  DrawTextExA(dc.dc(), "A", -1, &r, DT_SINGLELINE, nullptr);
  EndPath(dc.dc());
  ASSERT_EQ(GetPath(dc.dc(), nullptr, nullptr, 0), 4);
  TPoint pts[4];
  BYTE types[4];
  EXPECT_EQ(GetPath(dc.dc(), pts, types, 3), -1);  // too small
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(GetPath(dc.dc(), pts, types, 4), 4);
  EXPECT_EQ(GetPath(dc.dc(), pts, types, 4), 4);  // the path stays
  EXPECT_EQ(EndPath(dc.dc()), FALSE);             // no open bracket to close

  BeginPath(dc.dc());  // discards the old path
  EndPath(dc.dc());
  EXPECT_EQ(GetPath(dc.dc(), nullptr, nullptr, 0), 0);
  AbortPath(dc.dc());
  EXPECT_EQ(GetPath(dc.dc(), nullptr, nullptr, 0), -1);
}

TEST(ValidatePath, AcceptsPathFormOnly) {
  const TPoint p[6] = {};
  struct Case {
    const char* name;
    std::vector<BYTE> types;
    bool valid;
  } cases[] = {
      {"empty", {}, true},
      {"closed line figure", {PT_MOVETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE}, true},
      {"bezier triple", {PT_MOVETO, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO | PT_CLOSEFIGURE}, true},
      {"no move first", {PT_LINETO, PT_LINETO}, false},
      {"short bezier", {PT_MOVETO, PT_BEZIERTO, PT_BEZIERTO}, false},
      {"close inside triple", {PT_MOVETO, PT_BEZIERTO | PT_CLOSEFIGURE, PT_BEZIERTO, PT_BEZIERTO}, false},
      {"close on move", {PT_MOVETO | PT_CLOSEFIGURE, PT_LINETO}, false},
      {"line after close", {PT_MOVETO, PT_LINETO | PT_CLOSEFIGURE, PT_LINETO}, false},
      {"unknown type", {PT_MOVETO, 8}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ValidatePath(p, c.types.data(), static_cast<int>(c.types.size())), c.valid);
  }
}

// ---------------------------------------------------------------------------
// Matching

TEST(FontMatching, JapaneseNamesResolveToTheInstalledGothicFace) {
  for (const char* name : {"MS UI Gothic", "ＭＳ ゴシック"}) {
    SCOPED_TRACE(name);
    LOGFONTA lf;
    lf.lfHeight = -160;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.lfFaceName = name;
    FontDC dc(lf);
    char face[64] = {};
    GetTextFaceA(dc.dc(), sizeof face, face);
    EXPECT_NE(std::string(face).find("IPA"), std::string::npos) << face;
  }
}

TEST(FontMatching, KanjiOutlineComesFromTheGothicFace) {
  LOGFONTA lf;
  lf.lfHeight = -160;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lf.lfFaceName = "MS UI Gothic";
  FontDC dc(lf);
  const std::string both = dc.record("鸞驫");
  const std::string first = dc.record("鸞");
  ASSERT_FALSE(first.empty());

  // The figures are those of the face's own contours, one figure per contour.
  auto font = fontengine::realize(lf);
  FT_Library lib;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(lib, font->fileName().c_str(), 0, &face), 0);
  int contours = 0;
  for (char32_t cp : {U'鸞', U'驫'}) {
    ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, cp), FT_LOAD_NO_SCALE), 0);
    contours += face->glyph->outline.n_contours;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  std::size_t figures = 0;
  for (std::size_t pos = 0; (pos = both.find('M', pos)) != std::string::npos; ++pos) ++figures;
  EXPECT_EQ(figures, static_cast<std::size_t>(contours));
  // No kerning: the first glyph's figures lead the pair's unchanged.
  EXPECT_EQ(both.substr(0, first.size()), first);
}

TEST(GlyphCache, RebuildHitsTheCacheAndTheBoundHolds) {
  FontDC dc(testFont("Tressalt Quad", -777));
  dc.record("ABCDE");
  const auto before = fontengine::glyphCacheStats();
  // The same glyphs in another line (the same line again would take its whole
  // path from the last build, without asking the cache).
  dc.record("EDCBA");
  const auto after = fontengine::glyphCacheStats();
  EXPECT_EQ(after.misses, before.misses);
  EXPECT_EQ(after.hits, before.hits + 5);

  fontengine::setGlyphCacheLimit(4096);
  for (int h = -10; h > -200; --h) {
    FontDC sized(testFont("Tressalt Quad", h));
    sized.record("ABCDEO");
    EXPECT_LE(fontengine::glyphCacheStats().bytes, 4096u);
  }
  // The outlines stay right when they come back after being evicted.
  FontDC again(testFont("Tressalt Quad", -1000));
  EXPECT_EQ(again.record("A"), "M 100,800 L 100,300 L 600,300 L 600,800 Z");
  // A line whose outlines evict each other as they are loaded is drawn as one
  // whose outlines all stay.
  fontengine::setGlyphCacheLimit(64u << 20);
  fontengine::clearGlyphCache();
  FontDC kept(testFont("Tressalt Quad", -37));
  const std::string whole = kept.record("ABCDEO ABCDEO");
  fontengine::setGlyphCacheLimit(1);
  fontengine::clearGlyphCache();
  FontDC evicting(testFont("Tressalt Quad", -37));
  EXPECT_EQ(evicting.record("ABCDEO ABCDEO"), whole);
  fontengine::setGlyphCacheLimit(64u << 20);
}

// A line is placed alike wherever it starts: glyphs whose points pass 2^30
// (where the plain offset gives way to the saturating one) included.
TEST(GlyphOutlines, PlacedAlikeNearTheOriginAndFarFromIt) {
  FontDC dc(testFont("Tressalt Quad", -1000));
  auto pointsFrom = [&](LONG left) {
    TRect r{left, 0, left, 0};
    DRAWTEXTPARAMS p{};
    p.cbSize = sizeof p;
    BeginPath(dc.dc());
    EXPECT_NE(DrawTextExA(dc.dc(), "ABCDEO", -1, &r, DT_SINGLELINE, &p), 0);
    EndPath(dc.dc());
    const int n = GetPath(dc.dc(), nullptr, nullptr, 0);
    std::vector<TPoint> pts(static_cast<std::size_t>(std::max(n, 0)));
    std::vector<BYTE> types(pts.size());
    EXPECT_EQ(GetPath(dc.dc(), pts.data(), types.data(), n), n);
    for (TPoint& pt : pts) pt.X -= left;
    return std::make_pair(pts, types);
  };
  const auto near = pointsFrom(0);
  ASSERT_FALSE(near.first.empty());
  for (const LONG left : {LONG{1} << 20, (LONG{1} << 30) - 2500, (LONG{1} << 30) + 7}) {
    SCOPED_TRACE(left);
    EXPECT_EQ(pointsFrom(left), near);
  }
}

// ---------------------------------------------------------------------------
// Layout: shaped pieces reused after an edit, visual order, long mark clusters

// Outline and sources of a text, as one string.
std::string drawnString(FontDC& dc, const std::string& text) {
  const std::string outline = dc.record(text);
  return outline + " | " + sourcesString(dc.dc());
}

// A line long enough to be cut into many pieces: Latin words, Arabic words with
// joining forms and the lam-alef ligature, a letter with stacked marks, kanji
// from a fallback face and digits.
std::string piecesLine() {
  std::string line;
  for (int i = 0; i < 6; ++i)
    line += "The quick brown fox jumps over the lazy dog. \u0644\u0627 \u0645\u0631\u062d\u0628\u0627 "
            "\u0639\u0627\u0644\u0645 a\u0301\u0323\u0308 \u65e5\u672c\u8a9e\u306e\u6587 " +
            std::to_string(1234 * i) + " Sphinx of black quartz judge my vow. ";
  return line;
}

TEST(ShapedPieces, RebuildAfterAnEditEqualsAFreshBuild) {
  struct Case {
    const char* name;
    std::size_t at;   // byte offset in the line; npos: the end
    std::size_t cut;  // bytes removed there
    const char* insert;
  };
  constexpr std::size_t kEnd = std::string::npos;
  const std::string line = piecesLine();
  const std::size_t arabic = line.find("\u0645\u0631\u062d");       // inside a joined Arabic word
  const std::size_t lamAlef = line.find("\u0644\u0627");            // the ligature's two letters
  const std::size_t marks = line.find("a\u0301");                   // a base and its marks
  const std::size_t kanji = line.find("\u65e5");                    // where the fallback face starts
  const std::size_t middle = line.find("lazy", line.size() / 2);
  const Case cases[] = {
      {"insert at the start", 0, 0, "x"},
      {"insert in the middle", middle, 0, "y"},
      {"insert at the end", kEnd, 0, "z"},
      {"delete at the start", 0, 1, ""},
      {"delete in the middle", middle, 1, ""},
      {"delete at the end", kEnd, 1, ""},
      {"replace in the middle", middle, 1, "L"},
      {"insert a space in a word", middle + 2, 0, " "},
      {"insert inside a joined Arabic word", arabic + 2, 0, "\u0628"},
      {"delete an Arabic letter (joining changes)", arabic + 2, 2, ""},
      {"split the lam-alef ligature", lamAlef + 2, 0, "\u0628"},
      {"delete the alef of the ligature", lamAlef + 2, 2, ""},
      {"add a mark to a cluster", marks + 1, 0, "\u0300"},
      {"delete the base under marks", marks, 1, ""},
      {"insert before the fallback face", kanji, 0, "q"},
      {"replace a fallback character by a Latin one", kanji, 3, "k"},
      {"insert a fallback character into Latin", middle, 0, "\u6f22"},
  };
  FontDC dc(testFont("DejaVu Sans", -40));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string edited = line;
    const std::size_t at = c.at == kEnd ? line.size() - c.cut : c.at;
    edited.replace(at, c.cut, c.insert);
    // Fresh: every run shaped whole.
    dc.record("");
    fontengine::clearShapeCache();
    const std::string fresh = drawnString(dc, edited);
    // Rebuild: the line before the edit was shaped, its pieces are reused.
    fontengine::clearShapeCache();
    dc.record(line);
    const auto before = fontengine::shapeCacheStats();
    const std::string rebuilt = drawnString(dc, edited);
    const auto after = fontengine::shapeCacheStats();
    EXPECT_EQ(rebuilt, fresh);
    EXPECT_GT(after.hits, before.hits + 20) << "pieces away from the edit are reused";
  }
}

// Every field of every source of the context's path, so that two builds compare exactly.
std::string allSources(HDC dc) {
  std::vector<ext::PathSource> s;
  if (!pathSources(dc, s)) return "failed";
  std::string out;
  for (const auto& src : s)
    out += std::to_string(src.firstPoint) + "+" + std::to_string(src.pointCount) + ":" + std::to_string(src.charIndex) +
           "/" + std::to_string(static_cast<unsigned>(src.codePoint)) + "/" + std::to_string(src.glyph) + "/" +
           std::to_string(src.faceId) + "/" + std::to_string(src.minX) + "/" + std::to_string(src.penX) + "/" +
           std::to_string(src.advance) + "/" + std::to_string(src.maxX) + " ";
  return out;
}

// Empty when the two builds are equal; otherwise where they first differ.
std::string firstDifference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  const std::size_t at = static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
  const std::size_t from = at > 60 ? at - 60 : 0;
  return "at " + std::to_string(at) + ": ..." + a.substr(from, 120) + "\n  vs ..." + b.substr(from, 120);
}

// A line in one direction, long enough for many shaped pieces: Latin words with
// a kerning pair and a ligature (when the features are on), a letter with marks,
// kanji from a fallback face and digits.
std::string oneDirectionLine() {
  std::string line;
  for (int i = 0; i < 6; ++i)
    line += "The quick brown fox jumps over the lazy dog. a\u0301\u0323 AV fi \u65e5\u672c\u8a9e\u306e\u6587 " +
            std::to_string(1234 * i) + " Sphinx of black quartz judge my vow. ";
  return line;
}

// Typing into such a line splices the last layout and the last path: the
// result must be what building the edited line afresh gives, field for field,
// and the splice must have been taken where it can be.
TEST(Splices, EditedLineEqualsAFreshBuild) {
  struct Case {
    const char* name;
    const char* features;
    std::size_t at;   // byte offset in the line; npos: the end
    std::size_t cut;  // bytes removed there
    const char* insert;
    bool spliced;     // whether the layout and path are spliced
  };
  constexpr std::size_t kEnd = std::string::npos;
  const std::string line = oneDirectionLine();
  const std::size_t middle = line.find("lazy", line.size() / 2);
  const std::size_t kanji = line.find("\u65e5", line.size() / 2);
  const std::size_t marks = line.find("a\u0301", line.size() / 2);
  const std::size_t pair = line.find("AV", line.size() / 2);
  const std::size_t liga = line.find("fi", line.size() / 2);
  const Case cases[] = {
      {"insert at the start", "", 0, 0, "x", false},
      {"insert after the first words", "", 20, 0, "x", true},
      {"insert in the middle", "", middle, 0, "y", true},
      {"insert at the end", "", kEnd, 0, "z", true},
      {"delete in the middle", "", middle, 1, "", true},
      {"delete at the end", "", kEnd, 1, "", true},
      {"replace in the middle", "", middle, 1, "L", true},
      {"paste a word", "", middle, 0, "pasted words ", true},
      {"delete a stretch", "", middle, 40, "", true},
      {"insert a space in a word", "", middle + 2, 0, " ", true},
      {"insert before the fallback face", "", kanji, 0, "q", true},
      {"replace a fallback character by a Latin one", "", kanji, 3, "k", true},
      {"insert a fallback character into Latin", "", middle, 0, "\u6f22", true},
      {"add a mark to a cluster", "", marks + 1, 0, "\u0300", true},
      {"delete the base under marks", "", marks, 1, "", true},
      {"insert a right-to-left letter", "", middle, 0, "\u05d0", false},
      {"break a kerning pair", "kern,liga", pair + 1, 0, "x", true},
      {"form a ligature", "kern,liga", liga, 0, "f", true},
      {"break a ligature", "kern,liga", liga + 1, 0, "x", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string edited = line;
    const std::size_t at = c.at == kEnd ? line.size() - c.cut : c.at;
    edited.replace(at, c.cut, c.insert);
    ext::FontOptions options;
    options.features = c.features;
    const LOGFONTA lf = testFont("DejaVu Sans", -40);
    FontDC dc(ext::CreateFontWithOptions(&lf, options, nullptr));
    auto build = [&](const std::string& text) {
      const std::string outline = dc.record(text);
      return outline + " | " + allSources(dc.dc());
    };
    // Fresh: nothing to splice from, every run shaped whole.
    dc.record("");
    fontengine::clearShapeCache();
    const std::string fresh = build(edited);
    dc.record("");
    fontengine::clearShapeCache();
    const std::string freshLine = build(line);
    // Rebuilt: the line, then the edit, then back (which joins a pair or
    // ligature the edit broke, and breaks one it formed).
    const auto layouts = fontengine::splicedLayoutCount();
    const auto paths = ext::SplicedTextCount();
    const std::string rebuilt = build(edited);
    EXPECT_EQ(firstDifference(rebuilt, fresh), "");
    EXPECT_EQ(fontengine::splicedLayoutCount() > layouts, c.spliced);
    EXPECT_EQ(ext::SplicedTextCount() > paths, c.spliced);
    // The same line again, as the outline object builds it when its font is
    // set: the retired path is taken whole.
    const auto again = ext::SplicedTextCount();
    EXPECT_EQ(firstDifference(build(edited), fresh), "");
    EXPECT_EQ(ext::SplicedTextCount(), again + 1);
    EXPECT_EQ(firstDifference(build(line), freshLine), "");
  }
}

// A splice keeps working over many edits in a row, typing and deleting, and
// ends where a fresh build of the final line ends.
TEST(Splices, ManyEditsInARowStayExact) {
  FontDC dc(testFont("DejaVu Sans", -40));
  std::string text = oneDirectionLine();
  dc.record(text);
  const auto paths = ext::SplicedTextCount();
  for (int i = 0; i < 60; ++i) {
    const std::size_t at = (static_cast<std::size_t>(i) * 37 + 11) % text.size();
    if (i % 3 == 2) {
      text.erase(at, (text[at] & 0x80) ? 0 : 1);  // an ASCII byte: one character
    } else {
      text.insert(at, 1, i % 2 ? 'e' : 'W');
    }
    dc.record(text);
  }
  EXPECT_GT(ext::SplicedTextCount(), paths + 30);
  const std::string rebuilt = dc.pathString() + " | " + allSources(dc.dc());
  // The same font keeps its last layout: an empty line first, so that the
  // fresh build lays the line out from nothing.
  FontDC freshDC(testFont("DejaVu Sans", -40));
  freshDC.record("");
  fontengine::clearShapeCache();
  const std::string fresh = freshDC.record(text);
  EXPECT_EQ(firstDifference(fresh + " | " + allSources(freshDC.dc()), rebuilt), "");
}

// A window measures its labels between two builds of its line, in fonts of
// their own: the line's layout stays while few other fonts lay out text, and
// gives way to the least recently used rule when many do; either way the build
// equals a fresh one.
TEST(Splices, OtherFontsMeasuringBetweenBuilds) {
  struct Case {
    int otherFonts;
    bool spliced;
  };
  for (const Case c : {Case{0, true}, Case{1, true}, Case{3, true}, Case{4, false}, Case{9, false}}) {
    SCOPED_TRACE(c.otherFonts);
    FontDC dc(testFont("DejaVu Sans", -40));
    std::string text = oneDirectionLine();
    dc.record(text);
    for (int k = 0; k < c.otherFonts; ++k) {
      FontDC label(testFont("DejaVu Sans", -11 - k));
      label.measure("7854");
    }
    text.insert(text.size() / 2, "e");
    const auto layouts = fontengine::splicedLayoutCount();
    std::string built = dc.record(text);
    built += " | " + allSources(dc.dc());
    EXPECT_EQ(fontengine::splicedLayoutCount() - layouts, c.spliced ? 1u : 0u);
    FontDC freshDC(testFont("DejaVu Sans", -40));
    freshDC.record("");
    fontengine::clearShapeCache();
    const std::string fresh = freshDC.record(text);
    EXPECT_EQ(firstDifference(fresh + " | " + allSources(freshDC.dc()), built), "");
  }
}

TEST(ShapedPieces, CacheStaysWithinItsBoundAndResultsStayRight) {
  FontDC dc(testFont("DejaVu Sans", -40));
  const std::string line = piecesLine();
  fontengine::clearShapeCache();
  const std::string expected = drawnString(dc, line);
  fontengine::setShapeCacheLimit(16 * 1024);
  for (std::size_t i = 0; i < 40; ++i) {
    std::string edited = line;
    edited.insert(i * 7 % line.size(), 1, 'e');
    dc.record(edited);
    EXPECT_LE(fontengine::shapeCacheStats().bytes, 16u * 1024);
  }
  // A piece evicted and shaped again comes out the same.
  EXPECT_EQ(drawnString(dc, line), expected);
  fontengine::setShapeCacheLimit(8u << 20);
}

// A line never seen before stores its pieces only once a look-up could find
// them: the count (like any look-up) stores them first. Pieces held by a font
// that goes before then are never stored, and its storage is not read again.
TEST(ShapedPieces, HeldBackUntilLookedForAndGoneWithTheirFont) {
  // One run, so one stretch: no look-up after it within the line.
  std::string line;
  for (int i = 0; i < 6; ++i) line += "The quick brown fox jumps over the lazy dog. " + std::to_string(1234 * i);
  fontengine::clearShapeCache();
  LOGFONTA lf;
  lf.lfFaceName = "DejaVu Sans";
  lf.lfHeight = -37;
  {
    auto font = fontengine::realize(lf);
    (void)font->layoutLine(line);
  }
  EXPECT_GT(fontengine::shapeCacheStats().entries, 10u);

  fontengine::clearShapeCache();
  lf.lfHeight = -38;
  {
    auto font = fontengine::realize(lf);
    (void)font->layoutLine(line);
  }
  // The font leaves the registry's reuse list (it keeps 64) and goes.
  for (int height = -100; height > -170; --height) {
    lf.lfHeight = height;
    (void)fontengine::realize(lf);
  }
  EXPECT_EQ(fontengine::shapeCacheStats().entries, 0u);
}

TEST(MarkClusters, LongClusterIsCutAndShortClustersStayWhole) {
  FontDC dc(testFont("DejaVu Sans", -40));
  // Twenty marks on one base form one cluster: every source names character 0.
  // (x has no precomposed form with any of them.)
  std::string shortCluster = "x";
  for (int i = 0; i < 20; ++i) shortCluster += "\u0301";
  dc.record(shortCluster);
  const int n = ext::GetPathSources(dc.dc(), nullptr, 0);
  std::vector<ext::PathSource> s(static_cast<std::size_t>(std::max(n, 0)));
  ASSERT_EQ(ext::GetPathSources(dc.dc(), s.data(), n), n);
  ASSERT_EQ(n, 21);
  for (const auto& src : s) EXPECT_EQ(src.charIndex, 0);
  // Five thousand marks still give one glyph for each character.
  std::string longCluster = "x";
  for (int i = 0; i < 5000; ++i) longCluster += "\u0301";
  dc.record(longCluster);
  EXPECT_EQ(ext::GetPathSources(dc.dc(), nullptr, 0), 5001);
}

// The text's characters with an outline, left to right by the middle of their
// outline's horizontal extent, as code point indices.
std::vector<int> charsByX(FontDC& dc) {
  const int np = GetPath(dc.dc(), nullptr, nullptr, 0);
  const int ns = ext::GetPathSources(dc.dc(), nullptr, 0);
  if (np <= 0 || ns <= 0) return {};
  std::vector<TPoint> pts(static_cast<std::size_t>(np));
  std::vector<BYTE> types(static_cast<std::size_t>(np));
  GetPath(dc.dc(), pts.data(), types.data(), np);
  std::vector<ext::PathSource> s(static_cast<std::size_t>(ns));
  ext::GetPathSources(dc.dc(), s.data(), ns);
  std::vector<std::pair<long, int>> byX;
  for (const auto& src : s) {
    long lo = LONG_MAX, hi = LONG_MIN;
    for (int i = src.firstPoint; i < src.firstPoint + src.pointCount; ++i) {
      lo = std::min<long>(lo, pts[static_cast<std::size_t>(i)].X);
      hi = std::max<long>(hi, pts[static_cast<std::size_t>(i)].X);
    }
    byX.emplace_back(lo + hi, src.charIndex);
  }
  std::stable_sort(byX.begin(), byX.end());
  std::vector<int> order;
  for (const auto& [x, c] : byX) order.push_back(c);
  return order;
}

// The characters the line's bidirectional pass passes over without asking
// FriBidi are none that FriBidi would raise a level for.
TEST(VisualOrder, CharactersPassedOverNeverRaiseALevel) {
  std::size_t passedOver = 0;
  for (char32_t c = 0; c < 0x110000; ++c) {
    if (!fontengine::neverRaisesLevel(c)) continue;
    ++passedOver;
    const FriBidiCharType t = fribidi_get_bidi_type(c);
    EXPECT_FALSE(FRIBIDI_IS_RTL(t) || FRIBIDI_IS_ARABIC(t) || FRIBIDI_IS_EXPLICIT(t) || FRIBIDI_IS_ISOLATE(t))
        << std::hex << static_cast<unsigned>(c);
  }
  EXPECT_GT(passedOver, 0x0590u);
}

// The visual order FriBidi gives the line in a paragraph of the direction
// given, as code point indices, keeping only those in drawn.
std::vector<int> fribidiOrder(const std::u32string& text, const std::vector<int>& drawn, FriBidiParType base) {
  const auto len = static_cast<FriBidiStrIndex>(text.size());
  std::vector<FriBidiChar> visual(text.size() + 1);
  std::vector<FriBidiStrIndex> v2l(text.size());
  EXPECT_NE(fribidi_log2vis(reinterpret_cast<const FriBidiChar*>(text.data()), len, &base, visual.data(), nullptr,
                            v2l.data(), nullptr),
            0);
  const std::set<int> present(drawn.begin(), drawn.end());
  std::vector<int> order;
  for (const FriBidiStrIndex i : v2l)
    if (present.count(i)) order.push_back(i);
  return order;
}

TEST(VisualOrder, GlyphsRunLeftToRightInFriBidisOrder) {
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"Hebrew letter, space, digits", "\u05d0 123"},
      {"digits between Hebrew words", "\u05d0\u05d1\u05d2 123 \u05d3\u05d4\u05d5"},
      {"Hebrew inside Latin", "abc \u05d0\u05d1\u05d2 def"},
      {"Hebrew with comma and Latin", "\u05e9\u05dc\u05d5\u05dd, world!"},
      {"brackets around Hebrew", "(\u05d0\u05d1) [\u05d2\u05d3]"},
      {"brackets with digits in Latin", "ab (\u05d0\u05d1 12) cd"},
      {"punctuation and percent", "\u05d0-\u05d1, 5.5%"},
      {"Latin and Hebrew numbers", "abc 12 \u05d0\u05d1 34 cd"},
      {"Arabic words and digits", "\u0645\u0631\u062d\u0628\u0627 2024 \u0639\u0627\u0644\u0645"},
      {"Arabic-Indic digits then Latin", "\u0627\u0644\u0639\u0631\u0628\u064a\u0629: \u0661\u0662\u0663 abc"},
      {"Hebrew then Arabic then a digit", "\u05d0\u05d1 \u0645\u0631\u062d\u0628\u0627 7"},
      {"right-to-left only", "\u05d0\u05d1\u05d2"},
      {"left-to-right only", "abc 123"},
      {"Latin then an Arabic word", "abc \u0645\u0631\u062d\u0628\u0627"},
      {"an Arabic word then Latin and a bracket", "\u0645\u0631\u062d\u0628\u0627 (abc)."},
      {"Latin in brackets then digits", "[abc] 12!"},
      {"Hebrew in brackets after digits", "12 (\u05d0\u05d1\u05d2) ?"},
      {"an override in Latin", "ab \u202ecd ef\u202c gh"},
      {"an isolate in Latin", "ab \u2067cd ef\u2069 gh"},
  };
  // The options' direction sets the paragraph's base level; each run keeps
  // the direction its letters give it.
  struct Paragraph {
    const char* name;
    const char* direction;  // empty: no option
    FriBidiParType base;
  };
  const Paragraph paragraphs[] = {
      {"no direction", "", FRIBIDI_PAR_LTR},
      {"ltr", "ltr", FRIBIDI_PAR_LTR},
      {"rtl", "rtl", FRIBIDI_PAR_RTL},
  };
  for (const Paragraph& p : paragraphs) {
    SCOPED_TRACE(p.name);
    const LOGFONTA lf = testFont("DejaVu Sans", -40);
    ext::FontOptions options;
    options.direction = p.direction;
    FontDC dc(*p.direction ? ext::CreateFontWithOptions(&lf, options, nullptr) : CreateFontIndirectA(&lf));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      dc.record(c.text);
      const std::vector<int> drawn = charsByX(dc);
      ASSERT_FALSE(drawn.empty());
      EXPECT_EQ(drawn, fribidiOrder(DecodeUtf8(c.text), drawn, p.base));
      // Every character's glyph names that character.
      const std::u32string text = DecodeUtf8(c.text);
      const int n = ext::GetPathSources(dc.dc(), nullptr, 0);
      std::vector<ext::PathSource> s(static_cast<std::size_t>(n));
      ext::GetPathSources(dc.dc(), s.data(), n);
      for (const auto& src : s) EXPECT_EQ(src.codePoint, text[static_cast<std::size_t>(src.charIndex)]);
    }
  }
}

TEST(Utf8, InvalidSequencesBecomeReplacementCharacters) {
  struct Case {
    const char* bytes;
    std::u32string expected;
  } cases[] = {
      {"a\xC3\xA9", U"a\u00E9"},
      {"\xE3\x81", U"\uFFFD"},             // truncated
      {"\xE3\x81" "a", U"\uFFFDa"},         // interrupted
      {"\xC0\xAF", U"\uFFFD\uFFFD"},        // overlong
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // lone surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\x80", U"\uFFFD"},
      // Three-byte sequences at the ends of the leads decoded at once, and
      // beside ASCII runs of every alignment.
      {"\xE1\x80\x80\xEC\xBF\xBF\xEE\x80\x80\xEF\xBF\xBD", U"\u1000\uCFFF\uE000\uFFFD"},
      {"\xE3\x81\x82\xE3", U"\u3042\uFFFD"},         // then a lead alone at the end
      {"\xE3\xC0\x80", U"\uFFFD\uFFFD\uFFFD"},      // a lead, then no continuation
      {"abcdefg\xE6\xBC\xA2xyz", U"abcdefg\u6F22xyz"},
      {"abcdefgh\xE6\xBC\xA2" "abcdefghi", U"abcdefgh\u6F22abcdefghi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(DecodeUtf8(c.bytes), c.expected);
  }
}

// The check and the decoder share one rule: the first invalid byte is where
// the decoder puts its first replacement, and repaired text decodes alike.
TEST(Utf8, FirstInvalidByteIsWhereDecodingReplaces) {
  struct Case {
    const char* bytes;
    std::size_t firstInvalid;
  } cases[] = {
      {"", std::string_view::npos},
      {"a\xC3\xA9\xE6\xBC\xA2\xF0\x9F\x98\x80", std::string_view::npos},
      {"\xF4\x8F\xBF\xBF", std::string_view::npos},  // U+10FFFF, the last
      {"ab\xE3\x81", 2},                                // truncated
      {"\xC0\xAF", 0},                                  // overlong
      {"a\xE0\x9F\xBF", 1},                            // overlong, three bytes
      {"\xED\x9F\xBF\xED\xA0\x80", 3},              // U+D7FF, then a surrogate
      {"\xF4\x90\x80\x80", 0},                        // beyond U+10FFFF
      {"abc\x80", 3},                                    // stray continuation
      {"\xF5", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(FirstInvalidUtf8(c.bytes), c.firstInvalid);
    const std::u32string decoded = DecodeUtf8(c.bytes);
    EXPECT_EQ(decoded.find(U'\uFFFD') == std::u32string::npos, c.firstInvalid == std::string_view::npos);
    const std::string repaired = ValidUtf8(c.bytes);
    EXPECT_EQ(FirstInvalidUtf8(repaired), std::string_view::npos);
    EXPECT_EQ(DecodeUtf8(repaired), decoded);
  }
}

TEST(GdiObjects, DeletedWhileSelectedLivesUntilDeselected) {
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTA lf = testFont("Tressalt Quad", -1000);
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  EXPECT_EQ(DeleteObject(font), TRUE);
  TRect r{0, 0, 0, 0};
  EXPECT_NE(DrawTextExA(dc, "A", -1, &r, DT_CALCRECT, nullptr), 0);  // still usable
  EXPECT_EQ(r.Right, 700);
  SelectObject(dc, old);
  EXPECT_EQ(SelectObject(dc, font), nullptr);  // gone now
  EXPECT_EQ(DeleteDC(dc), TRUE);
  EXPECT_EQ(DeleteDC(dc), FALSE);
}

}  // namespace

// ---------------------------------------------------------------------------
// The character set table and the font-unit scale

namespace {

TEST(CharsetTable, NumbersAndIdentifiersFindTheirOwnEntry) {
  std::set<std::string> listedLanguages;
  for (const CharsetInfo& c : Charsets()) {
    SCOPED_TRACE(c.identifier);
    EXPECT_EQ(CharsetByNumber(c.number), &c);
    EXPECT_EQ(CharsetByIdentifier(c.identifier), &c);
    EXPECT_NE(std::string(c.label), "");
    // A listed set is found by its language; two listed sets on one language
    // would both be offered for every face of it.
    if (c.listed) {
      ASSERT_NE(c.language, nullptr);
      EXPECT_TRUE(listedLanguages.insert(c.language).second);
    }
  }
  EXPECT_EQ(CharsetByNumber(3), nullptr);
  EXPECT_EQ(CharsetByIdentifier("shiftjis_charset"), nullptr);
  EXPECT_EQ(CharsetByIdentifier("SHIFTJIS"), nullptr);
}

TEST(CharsetTable, KnownSets) {
  struct Case {
    BYTE number;
    const char* identifier;
    int codePage;
    const char* language;  // null: any face
  };
  const Case cases[] = {
      {SHIFTJIS_CHARSET, "SHIFTJIS_CHARSET", 932, "ja"}, {HANGEUL_CHARSET, "HANGEUL_CHARSET", 949, "ko"},
      {JOHAB_CHARSET, "JOHAB_CHARSET", 1361, "ko"},      {GB2312_CHARSET, "GB2312_CHARSET", 936, "zh-cn"},
      {CHINESEBIG5_CHARSET, "CHINESEBIG5_CHARSET", 950, "zh-tw"}, {ANSI_CHARSET, "ANSI_CHARSET", 1252, "en"},
      {DEFAULT_CHARSET, "DEFAULT_CHARSET", 0, nullptr},  {SYMBOL_CHARSET, "SYMBOL_CHARSET", 42, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    const CharsetInfo* info = CharsetByNumber(c.number);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->identifier, c.identifier);
    EXPECT_EQ(info->codePage, c.codePage);
    EXPECT_STREQ(info->language, c.language);  // equal when both are null
  }
}

TEST(FaceScale, EmFromLogicalHeight) {
  struct Case {
    long height;
    int upem;
    double cellUnits;
    double em;
  };
  const Case cases[] = {
      {-16, 1000, 1000, 16},    // negative: the em itself
      {2000, 1000, 1000, 2000}, // positive: the cell
      {30, 2048, 2400, 30.0 * 2048 / 2400},
      {0, 1000, 1000, 12},      // default size
      {20, 0, 0, 12},           // no face to measure the cell with
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    EXPECT_DOUBLE_EQ(fontengine::FaceScale::emForHeight(c.height, c.upem, c.cellUnits), c.em);
  }
}

TEST(FaceScale, FlipsSlantsWidensAndRoundsHalvesAwayFromZero) {
  const fontengine::FaceScale plain(1000, 1000, false, false);
  EXPECT_DOUBLE_EQ(plain.pixelX(100, 500), 100);
  EXPECT_DOUBLE_EQ(plain.pixelY(500), -500);
  EXPECT_EQ(plain.boldUnits, 0);
  EXPECT_EQ(plain.advance(500), 500);

  const fontengine::FaceScale styled(1000, 1000, true, true);
  EXPECT_DOUBLE_EQ(styled.pixelX(100, 500), 100 + 500 * fontengine::kObliqueShear);
  EXPECT_DOUBLE_EQ(styled.pixelY(500), -500);
  EXPECT_EQ(styled.boldUnits, 1000 / 24);
  EXPECT_EQ(styled.advance(500), 500 + 1000 / 24);
  EXPECT_EQ(styled.advance(0), 0);  // marks do not advance, bold or not
  EXPECT_EQ(fontengine::FaceScale(10, 16, true, false).boldUnits, 1);  // at least one unit

  const fontengine::FaceScale half(5, 2, false, false);  // 2.5 pixels per unit
  EXPECT_EQ(half.pixels(1), 3);
  EXPECT_EQ(half.pixels(-1), -3);
  EXPECT_EQ(half.pixelsDown(1), -3);
  EXPECT_EQ(half.pixelsDown(-1), 3);
  EXPECT_EQ(half.advance(1), 3);
}

}  // namespace
