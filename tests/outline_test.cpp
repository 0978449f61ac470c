// TFontOutLine: the point list of a text in a font.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Unit1.h"
#include "font/font_engine.h"
#include "support.h"

using testing_support::expectConsistent;
using testing_support::listOf;
using testing_support::outlineString;

namespace {

// DejaVu Sans at 40 pixels, in font.
TFont* dejaVu(TFont& font) {
  font.SetName("DejaVu Sans");
  font.SetHeight(-40);
  return &font;
}

std::string repeated(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TFont* quadFont(TFont& font, int height = -1000) {
  testing_support::registerTestFonts();
  font.SetName("Tressalt Quad");
  font.SetHeight(height);
  return &font;
}

TEST(TFontOutLine, StartsWithTheEmptyTextsList) {
  TFontOutLine o;
  EXPECT_EQ(o.FCount, 0);  // the empty text's list, not the -1 of "never read"
  EXPECT_EQ(o.FText, "");
  EXPECT_EQ(o.FRect.Left, 0);
  EXPECT_EQ(o.FRect.Right, 0);
  EXPECT_GT(o.FRect.Bottom, 0);  // the default font's text height
  EXPECT_EQ(o.FBitmap->Width(), 0);
  EXPECT_EQ(o.FBitmap->PixelFormat(), TPixelFormat::pf24bit);
  expectConsistent(o);
}

TEST(TFontOutLine, TextsWithoutOutlineGiveCountZero) {
  TFont font;
  TFontOutLine o;
  o.SetFont(quadFont(font));
  for (const char* text : {"", " ", "   "}) {
    SCOPED_TRACE(std::string("'") + text + "'");
    o.SetText(text);
    EXPECT_EQ(o.FCount, 0);
    expectConsistent(o);
    EXPECT_EQ(o.FBitmap->Width(), o.FRect.Right);
  }
}

TEST(TFontOutLine, BuildsTheListInTheGivenFont) {
  TFont font;
  TFontOutLine o;
  o.SetText("AB");
  o.SetFont(quadFont(font));
  EXPECT_EQ(o.FText, "AB");
  EXPECT_EQ(o.FRect, (TRect{0, 0, 1400, 1000}));
  EXPECT_EQ(listOf(o), "M 100,800 L 100,300 L 600,300 L 600,800 Z M 700,800 C 900,400 1100,400 1300,800 Z");
  expectConsistent(o);
}

TEST(TFontOutLine, EveryPointKnowsItsCharacterAndGlyph) {
  TFont font;
  TFontOutLine o;
  o.SetText("A B");
  o.SetFont(quadFont(font));
  ASSERT_EQ(o.FCount, 8);
  ASSERT_EQ(o.Sources().size(), 2u);
  const struct {
    int point;
    int charIndex;  // -1: no source
  } cases[] = {{-1, -1}, {0, 0}, {3, 0}, {4, 2}, {7, 2}, {8, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point);
    const ext::PathSource* s = o.SourceOfPoint(c.point);
    if (c.charIndex < 0) {
      EXPECT_EQ(s, nullptr);
    } else {
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->charIndex, c.charIndex);
    }
  }
  o.SetText("");
  EXPECT_TRUE(o.Sources().empty());
  EXPECT_EQ(o.SourceOfPoint(0), nullptr);
}

TEST(TFontOutLine, RebuildsAreRepeatable) {
  TFont font;
  TFontOutLine o;
  o.SetText("AOB");
  o.SetFont(quadFont(font));
  const std::string first = listOf(o);
  o.SetText("AOB");
  EXPECT_EQ(listOf(o), first);
  o.SetFont(&font);  // the font already in the canvas: same list
  EXPECT_EQ(listOf(o), first);
}

// The window sets the font after every build. The font the list was just
// built in keeps the list as it is (the same arrays, not read again); another
// font, or the same after a build that failed, builds again.
TEST(TFontOutLine, SettingTheFontOfTheListKeepsTheList) {
  TFont font;
  TFontOutLine o;
  o.SetFont(quadFont(font));
  o.SetText("AOB");
  const std::string list = listOf(o);
  const PointListId id = o.ListId();
  o.SetFont(&font);
  EXPECT_TRUE(o.ListId() == id);
  TFont red;
  red.Assign(font);
  red.SetColor(clRed);  // the colour draws nothing of an outline
  o.SetFont(&red);
  EXPECT_TRUE(o.ListId() == id);
  EXPECT_EQ(listOf(o), list);

  TFont larger;
  o.SetFont(quadFont(larger, -2000));
  EXPECT_FALSE(o.ListId() == id);
  EXPECT_NE(listOf(o), list);

  // A build that fails (a bitmap of over 2 GiB) leaves the list of the build
  // before; the same font set again builds again, and fails again.
  o.SetFont(quadFont(font));
  const std::string before = listOf(o);
  EXPECT_ANY_THROW(o.SetText(std::string(1100, 'A')));
  EXPECT_ANY_THROW(o.SetFont(&font));
  EXPECT_EQ(listOf(o), before);
}

// The point arrays are public: arrays put in their place from outside, of any
// size, are let go at the next build and never written into.
TEST(TFontOutLine, ArraysPutInPlaceFromOutsideAreNotReused) {
  TFont font;
  TFontOutLine o;
  o.SetFont(quadFont(font));
  o.SetText(std::string(40, 'A'));
  o.FCount = 1;
  o.FPoints = std::make_unique<TPoint[]>(1);
  o.FTypes = std::make_unique<BYTE[]>(1);
  o.FTypes[0] = PT_MOVETO;
  o.SetText(std::string(39, 'A'));
  TFontOutLine fresh;
  fresh.SetFont(quadFont(font));
  fresh.SetText(std::string(39, 'A'));
  EXPECT_EQ(listOf(o), listOf(fresh));
  EXPECT_EQ(o.FCount, 39 * 4);
}

// The list takes the recorded path over without a copy and lends it to the
// next build, where an edit is spliced from it: each edit is spliced, and each
// list, its sources included, is what a fresh object builds. Arrays put in
// place from outside are never spliced from.
TEST(TFontOutLine, EditsAreSplicedFromTheListBefore) {
  TFont font;
  TFontOutLine o;
  o.SetFont(dejaVu(font));
  const std::string line = repeated("The quick brown fox jumps over the lazy dog. ", 4);
  const std::string texts[] = {line, line + "f", line + "fi", line + "f", line.substr(0, 60) + "x" + line.substr(60)};
  o.SetText(texts[0]);
  std::vector<std::string> lists;
  std::vector<std::vector<ext::PathSource>> sources;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const auto spliced = ext::SplicedTextCount();
    o.SetText(text);
    EXPECT_EQ(ext::SplicedTextCount(), spliced + 1);
    expectConsistent(o);
    lists.push_back(listOf(o));
    sources.push_back(o.Sources());
  }
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    SCOPED_TRACE(texts[i]);
    fontengine::clearLastLayouts();
    TFontOutLine fresh;
    fresh.SetFont(dejaVu(font));
    fresh.SetText(texts[i]);
    EXPECT_EQ(lists[i], listOf(fresh));
    EXPECT_EQ(sources[i], fresh.Sources());
  }
  // A list replaced from outside (its count kept) lends nothing: the next
  // edit places every glyph, and the list is still the fresh one.
  o.SetText(texts[0]);
  o.FPoints = std::make_unique<TPoint[]>(static_cast<std::size_t>(o.FCount));
  const auto spliced = ext::SplicedTextCount();
  o.SetText(texts[1]);
  EXPECT_EQ(ext::SplicedTextCount(), spliced);
  EXPECT_EQ(listOf(o), lists[1]);
}

// The list takes over the storage its path was recorded in: storage left by a
// much longer line is not kept once a short one is built.
TEST(TFontOutLine, AShortLineKeepsNoRoomLeftByALongOne) {
  TFont font;
  TFontOutLine o;
  o.SetFont(quadFont(font, -100));
  o.SetText(std::string(20000, 'A'));
  ASSERT_EQ(o.FCount, 20000 * 4);
  for (const char* text : {"A", "AB", "ABE"}) {
    SCOPED_TRACE(text);
    o.SetText(text);
    expectConsistent(o);
    EXPECT_LE(o.FPoints.get_deleter().storage.capacity(), 2u * static_cast<std::size_t>(o.FCount) + 8192);
  }
}

TEST(TFontOutLine, BitmapFollowsTheMeasuredTextAlsoWhenItShrinks) {
  TFont font;
  TFontOutLine o;
  o.SetFont(quadFont(font, -100));
  for (const char* text : {"AAAA", "A", "", "AA"}) {
    SCOPED_TRACE(text);
    o.SetText(text);
    EXPECT_EQ(o.FBitmap->Width(), o.FRect.Right - o.FRect.Left);
    EXPECT_EQ(o.FBitmap->Height(), o.FRect.Bottom - o.FRect.Top);
  }
}

TEST(TFontOutLine, FailedRebuildKeepsThePreviousListButTakesTheText) {
  struct Case {
    const char* name;
    std::string text;    // built first, at -1000
    std::string next;    // then set as the new text ...
    int nextHeight;      // ... or, when this is not 0, the font changes to it
    std::string message;
  } cases[] = {
      // 1100 glyphs of 700 pixels: 24-bit rows of 2.3 MB, 1000 rows: over 2 GiB.
      {"bitmap too large", "B", std::string(1100, 'A'), 0, "Out of system resources"},
      // Two advances of 1.4e9 pixels do not fit a 32-bit rectangle.
      {"extent overflows", "AA", "AA", -2000000000, "Integer overflow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFont font;
    TFontOutLine o;
    o.SetText(c.text);
    o.SetFont(quadFont(font));
    const std::string before = listOf(o);
    ASSERT_GT(o.FCount, 0);
    try {
      if (c.nextHeight != 0) {
        font.SetHeight(c.nextHeight);
        o.SetFont(&font);
      } else {
        o.SetText(c.next);
      }
      FAIL() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(listOf(o), before);
    EXPECT_EQ(o.FText, c.next);
    expectConsistent(o);
  }
}

TEST(TFontOutLine, FontThatFailsDoesNotStayInTheCanvas) {
  TFont good, bad;
  TFontOutLine o;
  o.SetText("AA");
  o.SetFont(quadFont(good));
  quadFont(bad, -2000000000);
  EXPECT_THROW(o.SetFont(&bad), EIntOverflow);
  // The next text builds in the font the list was made in, as the window's next
  // build does before it sets the font again.
  o.SetText("B");
  EXPECT_EQ(listOf(o), "M 0,800 C 200,400 400,400 600,800 Z");
  EXPECT_EQ(o.FBitmap->Canvas()->Font()->Height(), -1000);
}

TEST(TFontOutLine, DefaultOutlineFontGivesTheKanjiOfTheGothicFace) {
  TFont font;
  TFontOutLine o;
  o.SetText("鸞驫");
  o.SetFont(testing_support::windowOutlineFont(font));
  EXPECT_GT(o.FCount, 100);
  expectConsistent(o);
  EXPECT_EQ(o.FRect.Right, 320);  // two full-width cells of one em each
  const int pair = o.FCount;
  o.SetText("鸞");
  const int first = o.FCount;
  o.SetText("驫");
  EXPECT_EQ(first + o.FCount, pair);
}

TEST(CheckedArithmetic, RaisesIntOverflowInsteadOfWrapping) {
  EXPECT_EQ(CheckedSub(0, -2147483647), 2147483647);
  EXPECT_THROW(CheckedSub(0, INT32_MIN), EIntOverflow);
  EXPECT_THROW(CheckedAdd(INT32_MAX, 1), EIntOverflow);
  EXPECT_THROW(CheckedMul(268435456, 8), EIntOverflow);
  EXPECT_EQ(CheckedMul(268435455, 8), 2147483640);
}

}  // namespace

namespace {

TEST(TFontOutLine, VisibleCountCutsWhereTheRestLiesRightOfTheView) {
  TFont font;
  TFontOutLine o;
  o.SetFont(quadFont(font, -100));  // each "A": 4 points, 70 pixels apart
  EXPECT_EQ(o.VisibleCount(656), 0);  // the empty text
  o.SetText(std::string(200, 'A'));
  ASSERT_EQ(o.FCount, 800);
  struct Case {
    int right;
  } cases[] = {{656}, {1}, {4480}, {4500}, {13999}, {INT32_MAX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.right);
    const int visible = o.VisibleCount(c.right);
    ASSERT_GE(visible, 0);
    ASSERT_LE(visible, o.FCount);
    if (visible < o.FCount) {
      EXPECT_EQ(o.FTypes[visible], PT_MOVETO);  // whole figures only
    }
    for (int i = visible; i < o.FCount; ++i) ASSERT_GT(o.FPoints[i].X, c.right) << i;
    // Every point that could touch the view is kept.
    for (int i = 0; i < o.FCount; ++i) {
      if (o.FPoints[i].X <= c.right) {
        ASSERT_LT(i, visible) << i;
      }
    }
  }
  EXPECT_EQ(o.VisibleCount(656), 256);  // the first block of points that all lie beyond
  EXPECT_EQ(o.VisibleCount(INT32_MAX), o.FCount);
}

// Glyphs of uneven point counts, many of which straddle the index's blocks.
TEST(TFontOutLine, VisibleCountKeepsEveryPointLeftOfTheViewWhenGlyphsStraddleBlocks) {
  TFont font;
  TFontOutLine o;
  o.SetFont(dejaVu(font));
  const std::string line = repeated("Sphinx of black quartz, judge my vow. ", 20);
  o.SetText(line);
  ASSERT_GT(o.FCount, 2000);
  for (int right = -5; right < o.FRect.Right + 40; right += 97) {
    SCOPED_TRACE(right);
    const int visible = o.VisibleCount(right);
    ASSERT_GE(visible, 0);
    ASSERT_LE(visible, o.FCount);
    if (visible < o.FCount) {
      EXPECT_EQ(o.FTypes[visible], PT_MOVETO);
    }
    for (int i = visible; i < o.FCount; ++i) ASSERT_GT(o.FPoints[i].X, right) << i;
  }
}

}  // namespace
