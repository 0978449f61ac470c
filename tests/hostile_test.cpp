// Hostile and extreme input for the outline engine: odd text, broken fonts,
// extreme heights. Nothing crashes, every list is in path form, and failures
// are the errors the engine reports, with the previous list kept.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Unit1.h"
#include "support.h"

namespace {

using testing_support::listOf;
using testing_support::expectConsistent;

// An outline object with the window's default outline font.
class Hostile : public ::testing::Test {
 protected:
  void SetUp() override {
    o_.SetFont(testing_support::windowOutlineFont(font_));
  }
  std::string build(const std::string& text) {
    o_.SetText(text);
    expectConsistent(o_);
    return listOf(o_);
  }
  TFont font_;
  TFontOutLine o_;
};

TEST_F(Hostile, OddTextGivesValidListsOrTheSameAsItsReplacement) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    std::string text;
    std::string sameAs;  // a text that must give the same list; empty: just valid
  } cases[] = {
      {"lone surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
      {"invalid bytes", "\xFF\xFE", fffd + fffd},
      {"truncated sequence", "\xE9\xB8", fffd},
      {"NUL inside the string", std::string("A\0B", 3), "A"},
      {"control characters", "\x01\x02\t\r\n\x7F", ""},
      {"combining mark without base", "\xCC\x81\xCC\x88", ""},
      {"emoji", "\xF0\x9F\x98\x80", ""},
      {"unassigned code points", "\xF4\x8F\xBF\xBD", "\xF4\x8F\xBF\xBC"},
      {"scripts and directions mixed", "abc \xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA 123 "
                                       "\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9 \xE6\xBC\xA2", ""},
      {"variation selector after kanji", "\xE8\x91\x9B\xF3\xA0\x84\x80", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string list = build(c.text);
    if (!c.sameAs.empty()) {
      EXPECT_EQ(list, build(c.sameAs));
    }
  }
}

TEST_F(Hostile, CharactersNoFaceHasUseTheMissingGlyphOutline) {
  const std::string missing = build("\xF4\x8F\xBF\xBD");  // U+10FFFD, private use, in no face
  EXPECT_GT(o_.FCount, 0);
  EXPECT_EQ(missing, build("\xF3\xB0\x80\x80"));  // U+F0000: the same missing-glyph box
}

TEST_F(Hostile, HeightsAtTheEdges) {
  struct Case {
    int height;
    bool outline;  // any points
  } cases[] = {{0, true}, {1, false}, {-1, true}, {2, true}, {-8, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    font_.SetHeight(c.height);
    o_.SetFont(&font_);
    build("鸞A");
    if (c.outline) {
      EXPECT_GT(o_.FCount, 0);
    }
    EXPECT_GE(o_.FCount, 0);
  }
}

TEST(FontSize, SizesWhoseHeightLeavesTheIntRangeAreRefusedAndKeepTheFont) {
  struct Case {
    int points;
    int height;  // 0: refused, the height stays as it was
  } cases[] = {{9, -12}, {-9, 12}, {1610612735, -2147483647}, {1610612736, 0}, {-1610612736, 0},
               {INT32_MAX, 0}, {INT32_MIN, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    TFont font;
    font.SetHeight(-7);
    if (c.height == 0) {
      EXPECT_THROW(font.SetSize(c.points), EIntOverflow);
      EXPECT_EQ(font.Height(), -7);
    } else {
      font.SetSize(c.points);
      EXPECT_EQ(font.Height(), c.height);
    }
  }
}

TEST_F(Hostile, LargestHeightThatStillGivesABitmap) {
  // Find, by halving, the largest character height whose bitmap can be had for
  // one kanji; one pixel more must fail with "Out of system resources" and keep
  // the list.
  o_.SetText("鸞");
  int good = 160, bad = 1 << 20;
  while (bad - good > 1) {
    const int mid = good + (bad - good) / 2;
    font_.SetHeight(-mid);
    try {
      o_.SetFont(&font_);
      good = mid;
    } catch (const EOutOfResources&) {
      bad = mid;
    }
  }
  font_.SetHeight(-good);
  o_.SetFont(&font_);
  const std::string atLimit = listOf(o_);
  RecordProperty("largest_character_height", good);
  EXPECT_GT(good, 20000);  // a kanji about 25,000 pixels high still fits
  EXPECT_GT(o_.FCount, 0);
  // 24-bit rows of the text's width times its height stay within 2 GiB - 1.
  const std::int64_t stride = ((std::int64_t{o_.FRect.Right} * 24 + 31) / 32) * 4;
  EXPECT_LE(stride * o_.FRect.Bottom, 2147483647);
  font_.SetHeight(-bad);
  try {
    o_.SetFont(&font_);
    ADD_FAILURE() << "height " << bad << " gave a bitmap";
  } catch (const EOutOfResources& e) {
    EXPECT_EQ(e.Message(), "Out of system resources");
  }
  EXPECT_EQ(listOf(o_), atLimit);
}

TEST_F(Hostile, HundredThousandCharactersOverflowTheBitmap) {
  const std::string before = build("鸞驫");
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "鸞";
  EXPECT_THROW(o_.SetText(text), EOutOfResources);
  EXPECT_EQ(listOf(o_), before);
  EXPECT_EQ(o_.FText, text);
}

// "AB" asked of a face that can give no outline still builds a valid, non-empty
// list: another face stands in.
void expectOutlineFromAnotherFace(const char* face, int height) {
  TFont font;
  font.SetName(face);
  font.SetHeight(height);
  TFontOutLine o;
  o.SetText("AB");
  o.SetFont(&font);
  expectConsistent(o);
  EXPECT_GT(o.FCount, 0);
}

// A face that fontconfig knows but that cannot be read any more: its file was
// cut short after it was registered. Text falls back to another face.
TEST(BrokenFonts, TruncatedFontFileFallsBackToAnotherFace) {
  testing_support::registerTestFonts();
  const std::string dir = ::testing::TempDir() + "broken-fonts/";
  std::filesystem::create_directories(dir);
  const std::string copy = dir + "TressaltTest-Broken.ttf";
  std::filesystem::copy_file(std::string(TEST_FONT_DIR) + "/TressaltTest-Broken.ttf", copy,
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_EQ(AddFontResourceExA(copy.c_str(), FR_PRIVATE, nullptr), 1);
  std::filesystem::resize_file(copy, 100);

  expectOutlineFromAnotherFace("Tressalt Broken", -100);

  // A file that is cut short before it is offered is refused outright.
  const std::string cut = dir + "cut.ttf";
  std::filesystem::copy_file(copy, cut, std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(AddFontResourceExA(cut.c_str(), FR_PRIVATE, nullptr), 0);
  EXPECT_EQ(AddFontResourceExA((dir + "missing.ttf").c_str(), FR_PRIVATE, nullptr), 0);
}

// A face with embedded bitmaps only: no outline can come from it, so the text
// is drawn from a scalable face instead, and nothing crashes.
TEST(BrokenFonts, BitmapOnlyFaceGivesWayToAScalableOne) {
  const std::string bdf = std::string(TEST_FONT_DIR) + "/TressaltTest-Bitmap.bdf";
  ASSERT_EQ(AddFontResourceExA(bdf.c_str(), FR_PRIVATE, nullptr), 1);
  LOGFONTA lf;
  lf.lfFaceName = "Tressalt Bitmap";
  lf.lfHeight = -8;
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontIndirectA(&lf);
  SelectObject(dc, font);
  char face[64] = {};
  GetTextFaceA(dc, sizeof face, face);
  EXPECT_STRNE(face, "Tressalt Bitmap");
  DeleteDC(dc);
  DeleteObject(font);

  expectOutlineFromAnotherFace("Tressalt Bitmap", -8);
}

}  // namespace
