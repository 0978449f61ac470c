// Rebuilds after an edit: the outline object that built one line and then the
// line with one character changed holds exactly the list a fresh object builds
// for the changed line (points, types, sources, extent), whatever the build
// reused, and the list a line laid out from nothing gives; and setting the
// font the list was just built in changes nothing.

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <tuple>
#include <vector>

#include "Unit1.h"
#include "font/font_engine.h"
#include "support.h"
#include "win32/shortcuts.h"

using testing_support::listOf;

namespace {

struct Edit {
  const char* name;
  const char* face;  // matched through fontconfig, or a test font
  BYTE charset;
  std::string before;
  std::string after;
};

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

const std::string kJapanese = repeat("鸞驫漢字かなカタナ、。日本語", 20);
const std::string kLatin = repeat("The quick brown fox jumps over the lazy dog. ", 6);

const Edit kEdits[] = {
    {"japanese_append", "MS UI Gothic", SHIFTJIS_CHARSET, kJapanese, kJapanese + "字"},
    {"japanese_backspace", "MS UI Gothic", SHIFTJIS_CHARSET, kJapanese + "字", kJapanese},
    {"japanese_insert_middle", "MS UI Gothic", SHIFTJIS_CHARSET, kJapanese,
     kJapanese.substr(0, 90) + "x" + kJapanese.substr(90)},
    {"japanese_replace_first", "MS UI Gothic", SHIFTJIS_CHARSET, kJapanese, "字" + kJapanese.substr(3)},
    {"latin_insert_middle", "DejaVu Sans", DEFAULT_CHARSET, kLatin, kLatin.substr(0, 100) + "f" + kLatin.substr(100)},
    {"latin_ligature_formed", "DejaVu Sans", DEFAULT_CHARSET, kLatin + "f", kLatin + "fi"},
    {"latin_kerning_pair", "DejaVu Sans", DEFAULT_CHARSET, kLatin + "A", kLatin + "AV"},
    {"latin_delete_first", "DejaVu Sans", DEFAULT_CHARSET, kLatin, kLatin.substr(1)},
    {"combining_mark_added", "DejaVu Sans", DEFAULT_CHARSET, kLatin + "e", kLatin + "e\xCC\x81"},
    {"script_change", "MS UI Gothic", SHIFTJIS_CHARSET, kJapanese + "abc", kJapanese + "ab字"},
    {"rtl_inserted", "DejaVu Sans", DEFAULT_CHARSET, kLatin, kLatin + "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
    {"emptied", "DejaVu Sans", DEFAULT_CHARSET, kLatin, ""},
    {"quad_test_font", "Tressalt Quad", DEFAULT_CHARSET, "ABEABE", "ABXEABE"},
};

std::vector<std::tuple<int, int, int, char32_t, std::uint32_t, int>> sourcesOf(const TFontOutLine& o) {
  std::vector<std::tuple<int, int, int, char32_t, std::uint32_t, int>> out;
  for (const auto& s : o.Sources()) out.emplace_back(s.firstPoint, s.pointCount, s.charIndex, s.codePoint, s.glyph, s.faceId);
  return out;
}

void expectSameList(const TFontOutLine& rebuilt, const TFontOutLine& fresh) {
  EXPECT_EQ(rebuilt.FCount, fresh.FCount);
  EXPECT_EQ(rebuilt.FRect, fresh.FRect);
  EXPECT_EQ(listOf(rebuilt), listOf(fresh));
  EXPECT_EQ(sourcesOf(rebuilt), sourcesOf(fresh));
  EXPECT_EQ(rebuilt.VisibleCount(1280), fresh.VisibleCount(1280));
}

class Rebuild : public ::testing::TestWithParam<Edit> {
 protected:
  void SetUp() override {
    testing_support::registerTestFonts();
    font_.SetName(GetParam().face);
    font_.SetHeight(-40);
    font_.SetCharset(GetParam().charset);
  }
  TFont font_;
};

// The window's order on every build: the text, then the font.
void checkEdit(const Edit& e, TFont& font) {
  TFontOutLine edited;
  edited.SetText(e.before);
  edited.SetFont(&font);
  edited.SetText(e.after);
  edited.SetFont(&font);

  // A font keeps its last layout: the fresh builds lay out another text in it
  // first, so that their line is laid out from nothing.
  TFontOutLine fresh;
  fresh.SetFont(&font);
  fresh.SetText("");
  fresh.SetText(e.after);
  ASSERT_GE(fresh.FCount, 0);
  expectSameList(edited, fresh);

  // And back: the line before the edit, rebuilt from the edited one.
  edited.SetText(e.before);
  edited.SetFont(&font);
  TFontOutLine freshBefore;
  freshBefore.SetFont(&font);
  freshBefore.SetText("");
  freshBefore.SetText(e.before);
  expectSameList(edited, freshBefore);

  // And from nothing: no layout kept, no piece shaped before (the pieces'
  // look-ups are skipped where none can be found).
  fontengine::clearLastLayouts();
  fontengine::clearShapeCache();
  TFontOutLine fromNothing;
  fromNothing.SetFont(&font);
  fromNothing.SetText(e.before);
  expectSameList(edited, fromNothing);
}

TEST_P(Rebuild, EditedLineEqualsAFreshBuild) { checkEdit(GetParam(), font_); }

// The speed shortcuts an edit may take, turned off one at a time and all
// together: the plain paths give the same lists.
struct Plain {
  const char* name;
  std::vector<shortcuts::Shortcut> off;
};
const Plain kPlain[] = {
    {"layout-splice", {shortcuts::Shortcut::LayoutSplice}},
    {"path-splice", {shortcuts::Shortcut::PathSplice}},
    {"vector-move", {shortcuts::Shortcut::VectorMove}},
    {"all",
     {shortcuts::Shortcut::StrokeMemo, shortcuts::Shortcut::DirectPaint, shortcuts::Shortcut::LayoutSplice,
      shortcuts::Shortcut::PathSplice, shortcuts::Shortcut::VectorMove}},
};

TEST_P(Rebuild, EditedLineEqualsAFreshBuildWithShortcutsOff) {
  for (const Plain& plain : kPlain) {
    SCOPED_TRACE(plain.name);
    std::list<shortcuts::PlainScope> scopes;
    for (shortcuts::Shortcut s : plain.off) scopes.emplace_back(s);
    checkEdit(GetParam(), font_);
  }
}

INSTANTIATE_TEST_SUITE_P(Edits, Rebuild, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

// A different font after the text is built in another: the list follows it.
TEST(RebuildFont, AnotherFontRebuilds) {
  testing_support::registerTestFonts();
  TFont small, large, bold;
  for (TFont* f : {&small, &large, &bold}) f->SetName("Tressalt Quad");
  small.SetHeight(-100);
  large.SetHeight(-200);
  bold.SetHeight(-100);
  bold.SetStyle(fsBold);
  TFontOutLine o;
  o.SetText("AB");
  o.SetFont(&small);
  const std::string smallList = listOf(o);
  for (TFont* next : {&large, &bold, &small}) {
    o.SetText("AB");
    o.SetFont(next);
    TFontOutLine fresh;
    fresh.SetFont(next);
    fresh.SetText("AB");
    expectSameList(o, fresh);
  }
  EXPECT_EQ(listOf(o), smallList);
  o.SetFont(&large);  // the font alone, without a new text
  EXPECT_NE(listOf(o), smallList);
}

}  // namespace
