// Fonts created with options: a face from a file, variation coordinates,
// features, letter spacing, shaping overrides, face details, installed faces,
// and the errors bad options give.

#include <gtest/gtest.h>

#include <cmath>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include "support.h"
#include "win32/ext.h"
#include "win32/gdi.h"

using testing_support::outlineString;

namespace {

// Exercises fonts made through ext::CreateFontWithOptions by comparing what they draw and measure
// with strings and pixel widths worked out from small test fonts. Most tests fill an
// ext::FontOptions, usually starting from fromFile, and pass it with em100's LOGFONTA to an
// OptionsDC, which creates the font and selects it into its own memory DC. Text then runs through
// DrawTextExA, either to be measured or to be recorded as a path and read back as an outline or as
// glyph names. The error test calls the creation function directly, since there it expects no
// font. Files added to the font system during a test are not removed by it, so the tests that
// match by family name depend on what was registered earlier in the process.
std::string fontPath(const char* name) { return std::string(TEST_FONT_DIR) + "/" + name; }

const std::string kQuad = fontPath("TressaltTest-Quad.ttf");
const std::string kVar = fontPath("TressaltTest-Var.ttf");
const std::string kLiga = fontPath("TressaltTest-Liga.ttf");

// 100 pixels per em: a font unit is a tenth of a pixel.
LOGFONTA em100(const char* family = "") {
  // The negative height asks for the em size rather than the cell height. At 1000 units per em,
  // 100 pixels make a font x of 600 units land at 60 pixels.
  LOGFONTA lf;
  lf.lfHeight = -100;
  lf.lfFaceName = family;
  return lf;
}

// Sets just the file, so the other options keep their defaults and a test changes the one it is
// about.
ext::FontOptions fromFile(const std::string& file) {
  ext::FontOptions o;
  o.fontFile = file;
  return o;
}

// A memory context with a font made with options selected; frees both.
class OptionsDC {
 public:
  // The DC exists before the font is tried, so a failed creation still leaves a usable DC, but
  // without the wanted font. Callers check ok() before trusting an outline or a width.
  OptionsDC(const LOGFONTA& lf, const ext::FontOptions& options) : dc_(CreateCompatibleDC(nullptr)) {
    // The address of error_ can be passed here because the members are all constructed before the
    // constructor's body runs.
    font_ = ext::CreateFontWithOptions(&lf, options, &error_);
    if (font_) SelectObject(dc_, font_);
  }
  ~OptionsDC() {
    // The DC goes first: the font is still selected into it, and GDI does not allow deleting a
    // font while a DC holds it.
    DeleteDC(dc_);
    if (font_) DeleteObject(font_);
  }
  HDC dc() const { return dc_; }
  bool ok() const { return font_ != nullptr; }
  const ext::FontError& error() const { return error_; }

  // The text's width as DT_CALCRECT measures it.
  LONG width(const std::string& text) {
    // The rectangle starts at 0, and DT_CALCRECT moves its right edge to the end of the text
    // without drawing, so Right is itself the width.
    TRect r{0, 0, 0, 0};
    DrawTextExA(dc_, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE, nullptr);
    return r.Right;
  }

  // Records the text (transparent background) and returns its outline string.
  std::string outline(const std::string& text) {
    record(text);
    // The call with size 0 only asks for the number of points; the second call fills buffers of
    // that size.
    const int n = GetPath(dc_, nullptr, nullptr, 0);
    // An empty path gives an empty string and an error gives "failed", so a failing GetPath can't
    // pass for text without outlines.
    if (n <= 0) return n == 0 ? "" : "failed";
    std::vector<TPoint> pts(static_cast<std::size_t>(n));
    std::vector<BYTE> types(static_cast<std::size_t>(n));
    EXPECT_EQ(GetPath(dc_, pts.data(), types.data(), n), n);
    return outlineString(pts.data(), types.data(), n);
  }

  // The glyph names of the recorded text, in drawing order.
  std::string glyphs(const std::string& text) {
    // Recording starts a new path each time, so one OptionsDC can be asked for several texts in
    // turn.
    record(text);
    const int n = ext::GetPathSources(dc_, nullptr, 0);
    // A negative count would turn into a huge size when cast, so it is raised to 0 first; a
    // failure then gives an empty string.
    std::vector<ext::PathSource> sources(static_cast<std::size_t>(std::max(n, 0)));
    if (n > 0) {
      EXPECT_EQ(ext::GetPathSources(dc_, sources.data(), n), n);
    }
    std::string out;
    for (const auto& s : sources) {
      if (!out.empty()) out += ' ';
      // Names come from the face and glyph id stored with the source, so a ligature or an
      // alternate shows under its own name, as in "f_i" or "A.alt".
      out += ext::GetGlyphName(s.faceId, s.glyph);
    }
    return out;
  }

 private:
  void record(const std::string& text) {
    TRect r{0, 0, 0, 0};
    BeginPath(dc_);
    // In the default opaque mode the path of a text also takes in its background box, which would
    // add points to the outline.
    SetBkMode(dc_, TRANSPARENT);
    DrawTextExA(dc_, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE, nullptr);
    EndPath(dc_);
  }

  HDC dc_;
  HFONT font_ = nullptr;
  // Filled by the constructor if creation fails; tests print its message when ok() is false.
  ext::FontError error_;
};

// ---------------------------------------------------------------------------
// Variable fonts

// "A" of the variable font is the square 100..600 x 0..500 at the default; wght
// moves its right edge (+200 units at 900), wdth its top (-250 units at 50).
// Baseline at 80 pixels (ascent 800 units).
TEST(FontOptions, VariationsMoveOutlinesAndTheDefaultStaysUntouched) {
  // Font units become pixels as x / 10 and 80 - y / 10, so the default square's top at 500 units
  // is drawn at y 30. Bold is wght 700, which is (700 - 400) / (900 - 400) = 0.6 of the way to the
  // heaviest; 0.6 of 200 units moves the right edge from 600 to 720, or 72 pixels. The default is
  // tried again after the other cases to show that coordinates set for one font do not stay behind
  // in the next.
  struct Case {
    const char* name;
    const char* variations;
    const char* outline;
  } cases[] = {
      {"default", "", "M 10,80 L 10,30 L 60,30 L 60,80 Z"},
      {"heaviest", "wght=900", "M 10,80 L 10,30 L 80,30 L 80,80 Z"},
      {"narrowest", "wdth=50", "M 10,80 L 10,55 L 60,55 L 60,80 Z"},
      {"both, spaces around", " wght=900 , wdth=50 ", "M 10,80 L 10,55 L 80,55 L 80,80 Z"},
      {"named instance", "Bold", "M 10,80 L 10,30 L 72,30 L 72,80 Z"},
      {"instance names ignore case", "bold", "M 10,80 L 10,30 L 72,30 L 72,80 Z"},
      {"clamped to the axis", "wght=5000", "M 10,80 L 10,30 L 80,30 L 80,80 Z"},
      {"default again after the others", "", "M 10,80 L 10,30 L 60,30 L 60,80 Z"},
      {"at the default coordinates", "wght=400,wdth=100", "M 10,80 L 10,30 L 60,30 L 60,80 Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ext::FontOptions o = fromFile(kVar);
    o.variations = c.variations;
    OptionsDC dc(em100(), o);
    ASSERT_TRUE(dc.ok()) << dc.error().message;
    EXPECT_EQ(dc.outline("A"), c.outline);
  }
}

TEST(FontOptions, HeavyCoordinatesNeedNoSyntheticBold) {
  LOGFONTA bold = em100();
  // Asks for bold from a file whose default weight is regular, which is what brings in synthetic
  // emboldening.
  bold.lfWeight = FW_BOLD;
  ext::FontOptions o = fromFile(kVar);
  OptionsDC synthetic(bold, o);
  EXPECT_NE(synthetic.outline("A"), "M 10,80 L 10,30 L 60,30 L 60,80 Z");  // emboldened
  // The instance is already at weight 700, so its outline must be the pure variation outline,
  // right edge at 72, with no emboldening on top even though the LOGFONTA still asks for bold.
  o.variations = "Bold";
  OptionsDC instance(bold, o);
  EXPECT_EQ(instance.outline("A"), "M 10,80 L 10,30 L 72,30 L 72,80 Z");
}

TEST(FontOptions, VariationsApplyToTheMatchedFaceToo) {
  const std::string path = kVar;
  // fontconfig counts the face and each of its two named instances.
  ASSERT_EQ(AddFontResourceExA(path.c_str(), FR_PRIVATE, nullptr), 3);
  // No file is given here: the face is found by family name, and the variation must reach that
  // matched face.
  ext::FontOptions o;
  o.variations = "wght=900";
  OptionsDC heavy(em100("Tressalt Var"), o);
  ASSERT_TRUE(heavy.ok()) << heavy.error().message;
  EXPECT_EQ(heavy.outline("A"), "M 10,80 L 10,30 L 80,30 L 80,80 Z");
  // Matches the same face while the heavy font is still alive; the default outline shows that the
  // two fonts do not share coordinates.
  OptionsDC plain(em100("Tressalt Var"), ext::FontOptions{});
  EXPECT_EQ(plain.outline("A"), "M 10,80 L 10,30 L 60,30 L 60,80 Z");
}

// A file added for later is read when fontconfig is next asked: matching by
// its family name and the list of installed faces see it then, as they see a
// file added at once.
TEST(FontOptions, AFileAddedForLaterIsMatchedOnceAsked) {
  // This has to be drawn before the file is added, while the family is still unknown and another
  // face stands in for it. Had an earlier test in the process registered the family, the
  // substitute would equal the real outline and the inequality below would fail.
  OptionsDC before(em100("Tressalt Liga"), ext::FontOptions{});
  const std::string substitute = before.outline("A");
  ext::AddFontResourceLater(kLiga);
  OptionsDC byFamily(em100("Tressalt Liga"), ext::FontOptions{});
  // Opens the file directly, without matching, and so gives the reference outline for the font
  // found by family.
  OptionsDC byFile(em100(), fromFile(kLiga));
  ASSERT_TRUE(byFile.ok());
  EXPECT_NE(substitute, byFile.outline("A"));
  EXPECT_EQ(byFamily.outline("A"), byFile.outline("A"));
  bool listed = false;
  for (const ext::InstalledFace& f : ext::ListInstalledFaces()) listed = listed || f.file == kLiga;
  EXPECT_TRUE(listed);
}

// ---------------------------------------------------------------------------
// Features

// Liga font: "fi" forms f_i under liga; ss01 turns A into a triangle; "AV" is
// kerned by -100 units (10 pixels). The engine's defaults turn kern and liga off.
TEST(FontOptions, FeaturesChangeGlyphsAndAdvances) {
  // The widths add up from single glyphs: A and V are 70 pixels each, "f i" is 70 and f_i is 60.
  // The range [2:4] covers characters 2 and 3, so only the second "fi" is joined: 70 + 60 = 130.
  // In "liga,-liga" the later item wins. With kern, liga and ss01 together the width is 60 + 70 +
  // 70 = 200, with no 10 taken off: substitution comes before positioning, and by then the pair is
  // A.alt V, which is not kerned.
  struct Case {
    const char* name;
    const char* features;
    const char* text;
    const char* glyphs;
    LONG width;
  } cases[] = {
      {"ligature off by default", "", "fi", "f i", 70},
      {"ligature turned on", "liga", "fi", "f_i", 60},
      {"ligature turned off again", "liga,-liga", "fi", "f i", 70},
      {"ligature for a range only", "liga[2:4]", "fifi", "f i f_i", 130},
      {"no kerning by default", "", "AV", "A V", 140},
      {"kerning turned on", "kern", "AV", "A V", 130},
      {"stylistic set", "ss01", "A", "A.alt", 70},
      {"several at once", "kern,liga,ss01", "fiAV", "f_i A.alt V", 200},
      {"a feature the font lacks", "smcp", "A", "A", 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ext::FontOptions o = fromFile(kLiga);
    o.features = c.features;
    OptionsDC dc(em100(), o);
    ASSERT_TRUE(dc.ok()) << dc.error().message;
    // Names and width are both checked because recording and measuring are separate DrawTextExA
    // calls, and the features must act in both.
    EXPECT_EQ(dc.glyphs(c.text), c.glyphs);
    EXPECT_EQ(dc.width(c.text), c.width);
  }
}

TEST(FontOptions, StylisticSetDrawsTheAlternateOutline) {
  ext::FontOptions o = fromFile(kLiga);
  o.features = "ss01";
  OptionsDC dc(em100(), o);
  // In font units the triangle is (100, 0), (350, 500), (600, 0), against the four corners of the
  // plain A.
  EXPECT_EQ(dc.outline("A"), "M 10,80 L 35,30 L 60,80 Z");
}

// ---------------------------------------------------------------------------
// Packed files: WOFF (HarfBuzz reads its tables through FreeType) and collections

TEST(FontOptions, WoffAndCollectionFacesShapeAndDraw) {
  struct Case {
    const char* name;
    const char* file;
    int faceIndex;
    const char* family;
    const char* text;
    const char* glyphs;  // with liga and ss01
  } cases[] = {
      {"WOFF", "TressaltTest-Liga.woff", 0, "Tressalt Liga", "fiA", "f_i A.alt"},
      {"collection, first face", "TressaltTest-Pair.ttc", 0, "Tressalt Quad", "AB", "A B"},
      {"collection, second face", "TressaltTest-Pair.ttc", 1, "Tressalt Liga", "fiA", "f_i A.alt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ext::FontOptions o = fromFile(fontPath(c.file));
    o.faceIndex = c.faceIndex;
    o.features = "liga,ss01";
    OptionsDC dc(em100(), o);
    ASSERT_TRUE(dc.ok()) << dc.error().message;
    ext::FontDetails d;
    ASSERT_TRUE(ext::GetFontDetails(dc.dc(), d));
    // The LOGFONTA names no family, so this name can only come from the face that was opened; in
    // the collection it tells the two faces apart.
    EXPECT_EQ(d.family, c.family);
    EXPECT_EQ(d.faceIndex, c.faceIndex);
    EXPECT_EQ(d.faceCount, std::string(c.file).ends_with(".ttc") ? 2 : 1);
    EXPECT_EQ(dc.glyphs(c.text), c.glyphs);
  }
  ext::FontOptions o = fromFile(fontPath("TressaltTest-Pair.ttc"));
  // Face indexes count from 0, so in a collection of two faces 2 is the first one past the end.
  o.faceIndex = 2;
  ext::FontError error;
  const LOGFONTA lf = em100();
  EXPECT_EQ(ext::CreateFontWithOptions(&lf, o, &error), nullptr);
  EXPECT_EQ(error.code, ext::FontErrorCode::FaceIndexOutOfRange);
  EXPECT_NE(error.message.find("has 2 faces; there is no face 2"), std::string::npos) << error.message;
}

// ---------------------------------------------------------------------------
// Letter spacing, direction

TEST(FontOptions, LetterSpacingWidensEachCluster) {
  // Spacing is added after the last cluster too: three A's with 5 pixels give 210 + 15 = 225.
  // Fractions are rounded on the running total, not glyph by glyph: 1.5, 3 and 4.5 become 2, 3 and
  // 5, while rounding each 1.5 alone would add 6. The ligature is a single cluster, so it gains 10
  // once (60 + 10), and the separate letters gain it twice (70 + 20).
  struct Case {
    const char* name;
    double spacing;
    const char* features;
    const char* text;
    LONG width;
  } cases[] = {
      {"none", 0, "", "AAA", 210},
      {"five pixels each", 5, "", "AAA", 225},
      {"negative", -2, "", "AAA", 204},
      {"fractions accumulate", 1.5, "", "AAA", 215},  // 2 + 1 + 2: round(4.5) = 5
      {"a ligature counts once", 10, "liga", "fi", 70},
      {"without the ligature twice", 10, "", "fi", 90},
      {"empty text", 10, "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ext::FontOptions o = fromFile(kLiga);
    o.letterSpacing = c.spacing;
    o.features = c.features;
    OptionsDC dc(em100(), o);
    ASSERT_TRUE(dc.ok()) << dc.error().message;
    EXPECT_EQ(dc.width(c.text), c.width);
  }
}

TEST(FontOptions, LetterSpacingMovesTheNextGlyph) {
  ext::FontOptions o = fromFile(kLiga);
  o.letterSpacing = 5;
  OptionsDC dc(em100(), o);
  // The second A starts at 70 + 5 pixels.
  EXPECT_EQ(dc.outline("AA"), "M 10,80 L 10,30 L 60,30 L 60,80 Z M 85,80 L 85,30 L 135,30 L 135,80 Z");
}

// The direction sets the paragraph's base level: a left-to-right run keeps its
// order, and the runs of a right-to-left paragraph go right to left.
TEST(FontOptions, RightToLeftOrdersTheRunsNotTheLetters) {
  ext::FontOptions o = fromFile(kQuad);
  OptionsDC ltr(em100(), o);
  EXPECT_EQ(ltr.glyphs("AB"), "A B");
  // The space draws nothing and has no entry in the list of names.
  EXPECT_EQ(ltr.glyphs("8 AB"), "eight A B");
  o.direction = "rtl";
  OptionsDC rtl(em100(), o);
  EXPECT_EQ(rtl.glyphs("AB"), "A B");
  // A digit at the paragraph's start stays a number (no letter before it
  // makes it left to right): it and the word are two runs.
  EXPECT_EQ(rtl.glyphs("8 AB"), "A B eight");
  // Direction names are accepted in either case.
  o.direction = "LTR";
  OptionsDC upper(em100(), o);
  EXPECT_EQ(upper.glyphs("AB"), "A B");
}

TEST(FontOptions, WithoutOptionsTheFontIsThePlainOne) {
  const LOGFONTA lf = testing_support::testFont("Tressalt Quad", -100);
  OptionsDC withOptions(lf, ext::FontOptions{});
  ASSERT_TRUE(withOptions.ok());
  // OptionsDC always creates its font through the options call, so the plain font needs its own
  // DC, and the recording steps are repeated here with the same flags and background mode to keep
  // the two outlines comparable.
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT plain = CreateFontIndirectA(&lf);
  SelectObject(dc, plain);
  TRect r{0, 0, 0, 0};
  BeginPath(dc);
  SetBkMode(dc, TRANSPARENT);
  DrawTextExA(dc, "ABO", 3, &r, DT_SINGLELINE, nullptr);
  EndPath(dc);
  const int n = GetPath(dc, nullptr, nullptr, 0);
  std::vector<TPoint> pts(static_cast<std::size_t>(n));
  std::vector<BYTE> types(static_cast<std::size_t>(n));
  GetPath(dc, pts.data(), types.data(), n);
  EXPECT_EQ(withOptions.outline("ABO"), outlineString(pts.data(), types.data(), n));
  DeleteDC(dc);
  DeleteObject(plain);
}

// ---------------------------------------------------------------------------
// Errors

std::string sparseFile(const char* name, off_t size) {
  // Extending the file with ftruncate writes no data: the contents read as zeros, and on file
  // systems with sparse files a gigabyte takes next to no disk space.
  const std::string path = ::testing::TempDir() + name;
  const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  // EXPECT is used because gtest's ASSERT macros return without a value and can't stand in a
  // function that returns a string.
  EXPECT_GE(fd, 0);
  if (fd >= 0) {
    EXPECT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
  }
  return path;
}

// Keeps the first 40 bytes: the 12-byte header and less than two of the 16-byte table records, so
// the file starts like a font but holds no table. If the source could not be read, the result
// would be an empty file and the case would report FileEmpty instead.
std::string truncatedQuad() {
  std::ifstream in(kQuad, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return testing_support::writeTempFile("truncated.ttf", bytes.substr(0, 40));
}

TEST(FontOptions, BadOptionsGiveTheirError) {
  using Code = ext::FontErrorCode;
  struct Case {
    const char* name;
    ext::FontOptions options;
    Code code;
    const char* message;  // a part of the message
  };
  // Builds the options inside the table: starts from a file, lets the lambda change a field, and
  // returns the result, so each row shows just what is wrong with it.
  auto with = [](std::string file, auto set) {
    ext::FontOptions o = fromFile(file);
    set(o);
    return o;
  };
  // The temporary files are written while this array is built, so they exist before the loop
  // starts. The two sparse sizes lie on either side of the limit: 1,000,000,000 bytes is below 1
  // GiB (1,073,741,824) and fails only as a font, while 2^30 + 1 is one byte too many. Face index
  // 65536 has its low 16 bits all zero, so cutting it to 16 bits would wrongly open face 0. In
  // "wght=500,," the valid first item does not hide the empty one after it.
  const Case cases[] = {
      {"missing file", fromFile(::testing::TempDir() + "no-such-font.ttf"), Code::FileNotFound, "does not exist"},
      {"directory", fromFile(::testing::TempDir()), Code::NotARegularFile, "is a directory"},
      {"empty file", fromFile(testing_support::writeTempFile("empty.ttf", "")), Code::FileEmpty, "is empty"},
      {"not a font", fromFile(testing_support::writeTempFile("text.ttf", "hello, world\n")), Code::UnreadableFont,
       "not a font file"},
      {"truncated", fromFile(truncatedQuad()), Code::UnreadableFont, "not a font file"},
      {"sparse gigabyte", fromFile(sparseFile("sparse.ttf", 1000 * 1000 * 1000)), Code::UnreadableFont,
       "not a font file"},
      {"over a gibibyte", fromFile(sparseFile("huge.ttf", (off_t{1} << 30) + 1)), Code::FileTooLarge,
       "larger than 1 GiB"},
      {"bitmap only", fromFile(fontPath("TressaltTest-Bitmap.bdf")), Code::NotScalable, "no scalable outlines"},
      {"face index past the end", with(kQuad, [](auto& o) { o.faceIndex = 1; }), Code::FaceIndexOutOfRange,
       "has 1 face; there is no face 1"},
      {"negative face index", with(kQuad, [](auto& o) { o.faceIndex = -1; }), Code::FaceIndexOutOfRange,
       "face index -1"},
      {"face index beyond 16 bits", with(kQuad, [](auto& o) { o.faceIndex = 65536; }), Code::FaceIndexOutOfRange,
       "face index 65536"},
      {"missing axis", with(kVar, [](auto& o) { o.variations = "wght=500,opsz=12"; }), Code::UnknownAxis,
       "has no axis 'opsz' (its axes: wght, wdth)"},
      {"axis value not a number", with(kVar, [](auto& o) { o.variations = "wght=heavy"; }), Code::BadVariation,
       "'wght=heavy' is not an axis setting"},
      {"empty axis item", with(kVar, [](auto& o) { o.variations = "wght=500,,"; }), Code::BadVariation,
       "'' is not an axis setting"},
      {"missing instance", with(kVar, [](auto& o) { o.variations = "Black"; }), Code::UnknownInstance,
       "no named instance 'Black' (it has Regular, Bold)"},
      {"axes of a static font", with(kQuad, [](auto& o) { o.variations = "wght=700"; }), Code::NotVariable,
       "has no variation axes"},
      {"garbage feature", with(kLiga, [](auto& o) { o.features = "kern,@@,liga"; }), Code::BadFeature,
       "'@@' is not a feature"},
      {"empty feature item", with(kLiga, [](auto& o) { o.features = "kern,,liga"; }), Code::BadFeature,
       "'' is not a feature"},
      {"bad language", with(kQuad, [](auto& o) { o.language = "e"; }), Code::BadLanguage,
       "'e' is not a BCP 47 language tag"},
      {"language with a space", with(kQuad, [](auto& o) { o.language = "en US"; }), Code::BadLanguage, "'en US'"},
      {"script of five letters", with(kQuad, [](auto& o) { o.script = "Latin"; }), Code::BadScript,
       "'Latin' is not an ISO 15924 script tag"},
      {"script with digits", with(kQuad, [](auto& o) { o.script = "La1n"; }), Code::BadScript, "'La1n'"},
      {"bad direction", with(kQuad, [](auto& o) { o.direction = "ttb"; }), Code::BadDirection,
       "'ttb' is not a direction (ltr or rtl)"},
      {"spacing not a number",
       with(kQuad, [](auto& o) { o.letterSpacing = std::numeric_limits<double>::quiet_NaN(); }),
       Code::BadLetterSpacing, "letter spacing"},
      {"spacing too large", with(kQuad, [](auto& o) { o.letterSpacing = 2e6; }), Code::BadLetterSpacing,
       "within a million"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LOGFONTA lf = em100();
    ext::FontError error;
    // Clears the code left by the previous case, so the check below sees a value set by this call.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(ext::CreateFontWithOptions(&lf, c.options, &error), nullptr);
    EXPECT_EQ(error.code, c.code) << error.message;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // The same again: a file that failed once is remembered with its error.
    ext::FontError again;
    // Uses a fresh error object, so the message must be filled in again by this call and not left
    // over from the first.
    EXPECT_EQ(ext::CreateFontWithOptions(&lf, c.options, &again), nullptr);
    EXPECT_EQ(again.message, error.message);
  }
  ext::FontError error;
  // A missing LOGFONTA has an error of its own, reported even though the options are all defaults.
  EXPECT_EQ(ext::CreateFontWithOptions(nullptr, ext::FontOptions{}, &error), nullptr);
  EXPECT_EQ(error.code, Code::NoLogFont);
}

TEST(FontOptions, ValidShapingOverridesAreAccepted) {
  // Covers a bare language, a language with a script, and one with both script and region. The
  // overrides must be accepted and must leave the plain glyphs of the Quad font as they are.
  for (const char* language : {"tr", "zh-Hant", "sr-Latn-RS"}) {
    SCOPED_TRACE(language);
    ext::FontOptions o = fromFile(kQuad);
    o.language = language;
    o.script = "Latn";
    OptionsDC dc(em100(), o);
    EXPECT_TRUE(dc.ok()) << dc.error().message;
    EXPECT_EQ(dc.glyphs("AB"), "A B");
  }
}

// ---------------------------------------------------------------------------
// Face details and installed faces

std::string axesString(const ext::FontDetails& d) {
  std::string s;
  for (const auto& a : d.axes) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s%s '%s' %g..%g..%g at %g", s.empty() ? "" : "; ", a.tag.c_str(),
                  a.name.c_str(), a.minimum, a.defaultValue, a.maximum, a.value);
    s += buf;
  }
  for (const auto& i : d.instances) {
    s += "; instance ";
    s += i.name;
    for (double c : i.coordinates) {
      s += ' ';
      // The cast drops any fraction, so this suits only fonts whose instances sit at whole
      // coordinates.
      s += std::to_string(static_cast<int>(c));
    }
  }
  return s;
}

// Joins with single spaces and none at the ends; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

TEST(FontDetails, NamesMetricsAxesAndFeatures) {
  {
    ext::FontOptions o = fromFile(kVar);
    // 650 is neither the default nor the weight of a named instance, so the value reported below
    // can only come from this setting.
    o.variations = "wght=650";
    OptionsDC dc(em100(), o);
    ext::FontDetails d;
    ASSERT_TRUE(ext::GetFontDetails(dc.dc(), d));
    EXPECT_EQ(d.file, kVar);
    EXPECT_EQ(d.faceIndex, 0);
    EXPECT_EQ(d.faceCount, 1);
    EXPECT_EQ(d.family, "Tressalt Var");
    EXPECT_EQ(d.unitsPerEm, 1000);
    // 800 units are 80 pixels at this size, which is why the expected outlines have their baseline
    // at y 80.
    EXPECT_EQ(d.ascent, 800);
    EXPECT_EQ(d.descent, 200);
    EXPECT_EQ(d.glyphCount, 3);
    EXPECT_EQ(d.outlineFormat, "TrueType");
    // The string lists wdth at its default as well, though only wght was set.
    EXPECT_EQ(d.variation, "wght=650,wdth=100");
    EXPECT_EQ(axesString(d),
              "wght 'Weight' 100..400..900 at 650; wdth 'Width' 50..100..100 at 100; "
              "instance Regular 400 100; instance Bold 700 100");
  }
  {
    OptionsDC dc(em100(), fromFile(kLiga));
    ext::FontDetails d;
    ASSERT_TRUE(ext::GetFontDetails(dc.dc(), d));
    EXPECT_EQ(d.family, "Tressalt Liga");
    // No features were turned on for this font, so the lists show what the face offers and not
    // what is in use.
    EXPECT_EQ(joined(d.gsubFeatures), "liga ss01");
    EXPECT_EQ(joined(d.gposFeatures), "kern");
    EXPECT_TRUE(d.axes.empty());
    EXPECT_TRUE(d.variation.empty());
  }
  {
    OptionsDC dc(em100(), fromFile(fontPath("TressaltTest-Cubic.otf")));
    ext::FontDetails d;
    ASSERT_TRUE(ext::GetFontDetails(dc.dc(), d));
    EXPECT_EQ(d.family, "Tressalt Cubic");
    EXPECT_EQ(d.outlineFormat, "CFF");
  }
  // Without a DC the call returns false; the details object is there only because the parameter is
  // a reference.
  EXPECT_FALSE(ext::GetFontDetails(nullptr, *std::make_unique<ext::FontDetails>()));
}

TEST(InstalledFaces, ListsRegisteredTestFacesWithTheirFiles) {
  // Registration has to come before the list is taken, since the list is held in a local and not
  // fetched again.
  testing_support::registerTestFonts();
  const auto faces = ext::ListInstalledFaces();
  // Returns a pointer into faces, valid as long as that list lives. Entries for named instances
  // are passed over, so a variable family yields its plain face.
  auto find = [&](const std::string& family) -> const ext::InstalledFace* {
    for (const auto& f : faces)
      if (f.family == family && f.namedInstance.empty()) return &f;
    return nullptr;
  };
  const ext::InstalledFace* quad = find("Tressalt Quad");
  ASSERT_NE(quad, nullptr);
  EXPECT_EQ(quad->file, kQuad);
  EXPECT_EQ(quad->faceIndex, 0);
  EXPECT_FALSE(quad->variable);
  // Compares each entry with the one before it, ignoring case; equal names are allowed, since a
  // family can have several faces. Starting at 1 also makes an empty list pass without any access.
  for (std::size_t i = 1; i < faces.size(); ++i)
    EXPECT_LE(strcasecmp(faces[i - 1].family.c_str(), faces[i].family.c_str()), 0) << faces[i].family;
}

}  // namespace
