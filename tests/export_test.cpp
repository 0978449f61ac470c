// The exporters: units, building without a work bitmap, and the fabrication
// steps (flattening, union, orientation) on the test fonts.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Unit1.h"
#include "export/capture.h"
#include "export/export.h"
#include "export/shaping.h"
#include "support.h"

using namespace exporter;

namespace {

// A figure as a compact string: "M x,y L x,y C x,y x,y x,y Z".
std::string figureString(const Figure& f) {
  std::string s;
  char buf[64];
  int bezier = 0;  // Bezier points so far in the current run; every third ends a curve
  for (const Point& p : f.points) {
    const BYTE kind = p.type & ~PT_CLOSEFIGURE;
    const char* op = kind == PT_MOVETO ? "M " : kind == PT_LINETO ? "L " : bezier % 3 == 0 ? "C " : "";
    bezier = kind == PT_BEZIERTO ? bezier + 1 : 0;
    std::snprintf(buf, sizeof buf, "%s%s%g,%g", s.empty() ? "" : " ", op, p.x, p.y);
    s += buf;
    if (p.type & PT_CLOSEFIGURE) s += " Z";
  }
  return s;
}

// Shoelace area of a figure's points taken as a polygon.
double polygonArea(const Figure& f) {
  double a = 0;
  for (std::size_t i = 0; i < f.points.size(); ++i) {
    const Point& p = f.points[i];
    const Point& q = f.points[(i + 1) % f.points.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}

// The text in a test family built at one pixel per font unit (1000 units/em),
// as a Document in font units.
struct Built {
  CapturedLine line;
  Document doc;
};
Built buildInFontUnits(const char* family, const std::string& text, bool yUp = true) {
  testing_support::registerTestFonts();
  Capture capture(testing_support::testFont(family, -1000));
  Built b;
  b.line = capture.line(text);
  const TEXTMETRICA tm = capture.metrics();
  Input in;
  InputLine il;
  il.points = b.line.points.data();
  il.types = b.line.types.data();
  il.count = static_cast<int>(b.line.points.size());
  il.sources = b.line.sources;
  il.advance = b.line.rect.Right;
  in.lines.push_back(il);
  in.ascent = tm.tmAscent;
  in.descent = tm.tmDescent;
  in.lineSpacing = tm.tmHeight;
  in.font.unitsPerEm = 1000;
  in.font.emPx = 1000;
  in.designUnits = true;
  Options o;
  o.units = yUp ? Units::Font : Units::Px;
  b.doc = MakeDocument(in, o);
  return b;
}

// ---------------------------------------------------------------------------
// Units

TEST(Units, ConvertExactlyFromFontUnits) {
  // A glyph 1000 units wide whose top is 800 units above the baseline, built at
  // one pixel per unit; the em is 72 pt.
  const TPoint pts[] = {{0, 800}, {1000, 800}, {1000, 0}};
  const BYTE types[] = {PT_MOVETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE};
  struct Case {
    Units units;
    double dpi;
    bool yUp;
    double right, baseline, top;  // x of the right edge; y of the baseline and of the top
  } cases[] = {
      {Units::Px, 96, false, 96, 76.8, 0},      {Units::Pt, 96, false, 72, 57.6, 0},
      {Units::Mm, 96, false, 25.4, 20.32, 0},   {Units::Mm, 300, false, 25.4, 20.32, 0},
      {Units::Mm, 96, true, 25.4, 0, 20.32},    {Units::Em, 96, false, 1, 0.8, 0},
      {Units::Font, 96, false, 1000, 0, 800},   {Units::Font, 300, true, 1000, 0, 800},
      {Units::Px, 300, false, 300, 240, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(UnitsName(c.units)) + " at " + std::to_string(c.dpi) + (c.yUp ? " y-up" : ""));
    Input in;
    InputLine line;
    line.points = pts;
    line.types = types;
    line.count = 3;
    line.advance = 1000;
    in.lines.push_back(line);
    in.ascent = 800;
    in.descent = 200;
    in.lineSpacing = 1000;
    in.font.unitsPerEm = 1000;
    in.font.emPx = 72 * c.dpi / 72;  // 72 pt
    in.designUnits = true;
    in.pxPerBuildPx = in.font.emPx / 1000;
    Options o;
    o.units = c.units;
    o.dpi = c.dpi;
    o.yUp = c.yUp;
    const Document doc = MakeDocument(in, o);
    const Figure& f = doc.lines[0].figures[0];
    EXPECT_NEAR(f.points[1].x, c.right, 1e-9);
    EXPECT_NEAR(f.points[0].y, c.baseline, 1e-9);
    EXPECT_NEAR(f.points[2].y, c.top, 1e-9);
    EXPECT_NEAR(doc.lines[0].advance, c.right, 1e-9);
    EXPECT_NEAR(doc.em, c.right, 1e-9);  // the glyph is one em wide
  }
}

// ---------------------------------------------------------------------------
// Building without a work bitmap gives the outline object's list.

TEST(Capture, GivesTheOutlineObjectsList) {
  testing_support::registerTestFonts();
  struct Case {
    const char* family;
    int height;
    const char* text;
    TFontStyles style;
  } cases[] = {
      {"Tressalt Quad", -100, "ABCDEO.", 0},  {"Tressalt Cubic", -37, "AAZ", 0},
      {"Tressalt Quad", 64, "AB O", fsItalic}, {"DejaVu Sans", -24, "Wolf, 鸞驫!", fsBold | fsUnderline},
      {"MS UI Gothic", -160, "日本語のテキスト", fsStrikeOut}, {"Tressalt Quad", -100, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + c.text);
    TFont font;
    font.SetName(c.family);
    font.SetHeight(c.height);
    font.SetStyle(c.style);
    TFontOutLine o;
    o.SetText(c.text);
    o.SetFont(&font);
    LOGFONTA lf;
    lf.lfFaceName = c.family;
    lf.lfHeight = c.height;
    lf.lfWeight = (c.style & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (c.style & fsItalic) ? 1 : 0;
    lf.lfUnderline = (c.style & fsUnderline) ? 1 : 0;
    lf.lfStrikeOut = (c.style & fsStrikeOut) ? 1 : 0;
    Capture capture(lf);
    const CapturedLine line = capture.line(c.text);
    ASSERT_EQ(static_cast<int>(line.points.size()), o.FCount);
    EXPECT_EQ(testing_support::outlineString(line.points.data(), line.types.data(), o.FCount),
              testing_support::outlineString(o.FPoints.get(), o.FTypes.get(), o.FCount));
    EXPECT_EQ(line.rect.Right, o.FRect.Right);
    EXPECT_EQ(line.rect.Bottom, o.FRect.Bottom);
    ASSERT_EQ(line.sources.size(), o.Sources().size());
    for (std::size_t i = 0; i < line.sources.size(); ++i) {
      EXPECT_EQ(line.sources[i].firstPoint, o.Sources()[i].firstPoint);
      EXPECT_EQ(line.sources[i].charIndex, o.Sources()[i].charIndex);
      EXPECT_EQ(line.sources[i].glyph, o.Sources()[i].glyph);
    }
  }
}

TEST(Capture, TheOutlineObjectExportsThroughDescribeFont) {
  // The window's way in: its outline object and the font in its canvas.
  testing_support::registerTestFonts();
  TFont font;
  font.SetName("Tressalt Quad");
  font.SetHeight(-1000);
  TFontOutLine o;
  o.SetText("AO");
  o.SetFont(&font);
  FontMetrics metrics;
  double ascent = 0, descent = 0;
  ASSERT_TRUE(DescribeFont(o.FBitmap->Canvas()->Handle(), o.Sources(), metrics, ascent, descent));
  EXPECT_EQ(metrics.family, "Tressalt Quad");
  EXPECT_NE(metrics.file.find("TressaltTest-Quad.ttf"), std::string::npos);
  EXPECT_EQ(metrics.unitsPerEm, 1000);
  EXPECT_EQ(metrics.emPx, 1000);
  EXPECT_EQ(ascent, 800);
  EXPECT_EQ(descent, 200);
  const Document doc = MakeDocument(InputFromOutline(o, metrics, ascent, descent), Options{});
  std::string text;
  WriteText(doc, text);
  std::string want = "count " + std::to_string(o.FCount) + "\n";
  for (int i = 0; i < o.FCount; ++i)
    want += std::to_string(o.FPoints[i].X) + " " + std::to_string(o.FPoints[i].Y) + " " +
            std::to_string(o.FTypes[i]) + "\n";
  EXPECT_EQ(text, want);
  ASSERT_EQ(doc.lines[0].figures.size(), 3u);
  EXPECT_EQ(doc.lines[0].figures[1].codePoint, U'O');
}

TEST(Capture, FontUnitsAreTheDesignCoordinates) {
  // Quad's "O": a square 0..600 with a hole 200..400; "A" 100..600 x 0..500.
  const Built b = buildInFontUnits("Tressalt Quad", "AO");
  ASSERT_EQ(b.doc.lines[0].figures.size(), 3u);
  EXPECT_EQ(figureString(b.doc.lines[0].figures[0]), "M 100,0 L 100,500 L 600,500 L 600,0 Z");
  EXPECT_EQ(figureString(b.doc.lines[0].figures[1]), "M 700,0 L 700,600 L 1300,600 L 1300,0 Z");  // after A's 700
  EXPECT_EQ(figureString(b.doc.lines[0].figures[2]), "M 1100,200 L 1100,400 L 900,400 L 900,200 Z");
  EXPECT_EQ(b.doc.lines[0].figures[2].charIndex, 1);
  EXPECT_EQ(b.doc.lines[0].figures[2].codePoint, U'O');
}

// ---------------------------------------------------------------------------
// Flattening

Point bezier(const Point* p, double t) {
  const double s = 1 - t;
  return Point{s * s * s * p[0].x + 3 * s * s * t * p[1].x + 3 * s * t * t * p[2].x + t * t * t * p[3].x,
               s * s * s * p[0].y + 3 * s * s * t * p[1].y + 3 * s * t * t * p[2].y + t * t * t * p[3].y, 0};
}

double distanceToSegment(const Point& p, const Point& a, const Point& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

TEST(Flatten, EverySegmentStaysWithinTheTolerance) {
  const Point curve[] = {{0, 0, PT_MOVETO}, {100, 600, PT_BEZIERTO}, {500, 600, PT_BEZIERTO}, {600, 0, PT_BEZIERTO}};
  const Point sCurve[] = {{0, 0, PT_MOVETO}, {900, 0, PT_BEZIERTO}, {-300, 300, PT_BEZIERTO}, {600, 300, PT_BEZIERTO}};
  const Point* shapes[] = {curve, sCurve};
  std::size_t previousSegments = 0;
  for (const Point* shape : shapes)
    for (double tol : {5.0, 1.0, 0.1, 0.001}) {
      SCOPED_TRACE(tol);
      Document doc;
      doc.em = 1000;
      Figure f;
      f.points.assign(shape, shape + 4);
      f.points.back().type |= PT_CLOSEFIGURE;
      doc.lines.push_back(Line{{f}});
      Flatten(doc, tol);
      const std::vector<Point>& flat = doc.lines[0].figures[0].points;
      const std::size_t n = flat.size() - 1;  // chords of the curve
      ASSERT_GE(n, 1u);
      EXPECT_TRUE(flat.back().type & PT_CLOSEFIGURE);
      for (std::size_t i = 1; i < flat.size(); ++i) ASSERT_EQ(flat[i].type & ~PT_CLOSEFIGURE, PT_LINETO);
      EXPECT_DOUBLE_EQ(flat.back().x, shape[3].x);
      double worst = 0;
      for (std::size_t j = 0; j < n; ++j)
        for (int k = 0; k <= 64; ++k) {
          const Point on = bezier(shape, (j + k / 64.0) / n);
          worst = std::max(worst, distanceToSegment(on, flat[j], flat[j + 1]));
        }
      EXPECT_LE(worst, tol * (1 + 1e-9));
      if (shape == curve && tol < 5) {
        EXPECT_GT(n, previousSegments);  // finer tolerance, more chords
      }
      previousSegments = n;
    }
}

// ---------------------------------------------------------------------------
// Union and orientation

TEST(Unite, MergesOverlapsAndKeepsHoles) {
  struct Case {
    const char* text;
    std::size_t figures, holes;
    double area;  // font units squared
    bool curves;  // Bezier points survive
  } cases[] = {
      {"X", 1, 0, 400.0 * 400 * 2 - 200.0 * 200, false},       // two overlapping squares
      {"O", 2, 1, 600.0 * 600 - 200.0 * 200, false},           // a square with a hole
      {"8", 3, 2, 600.0 * 800 - 2 * 200.0 * 200, false},       // two holes
      {"B", 1, 0, 2.0 / 3 * 600 * 300, true},                  // overlaps nothing: the arc stays
      {"XO8", 6, 3, 280000.0 + 320000 + 400000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Built b = buildInFontUnits("Tressalt Quad", c.text);
    Unite(b.doc, 0);
    const Line& l = b.doc.lines[0];
    ASSERT_EQ(l.figures.size(), c.figures);
    std::size_t holes = 0;
    bool curves = false;
    for (const Figure& f : l.figures) {
      holes += f.hole == 1;
      for (const Point& p : f.points) curves |= (p.type & ~PT_CLOSEFIGURE) == PT_BEZIERTO;
    }
    EXPECT_EQ(holes, c.holes);
    EXPECT_EQ(curves, c.curves);
    EXPECT_NEAR(Measure(b.doc).area, c.area, c.area * 0.005);
  }
}

TEST(Orient, OuterFiguresCounterClockwiseHolesClockwise) {
  for (bool unite : {false, true})
    for (bool yUp : {true, false}) {
      SCOPED_TRACE(std::string(unite ? "united " : "") + (yUp ? "y up" : "y down"));
      Built b = buildInFontUnits("Tressalt Quad", "O8A", yUp);
      if (unite) Unite(b.doc, 0);
      Orient(b.doc, 0);
      // Counter-clockwise as seen: positive shoelace area with y up, negative with y down.
      const double seen = yUp ? 1 : -1;
      int outer = 0, inner = 0;
      for (const Figure& f : b.doc.lines[0].figures) {
        const double a = polygonArea(f) * seen;
        (a > 0 ? outer : inner)++;
      }
      EXPECT_EQ(outer, 3);
      EXPECT_EQ(inner, 3);
      EXPECT_NEAR(Measure(b.doc).area, 320000.0 + 400000 + 250000, 1);
    }
}

TEST(Orient, ReversingAFigureKeepsItsCurves) {
  // Quad's "B", in y-up font units, runs clockwise: over the arc, back along
  // the base. Reversed, the base comes first and the arc runs backwards.
  Built b = buildInFontUnits("Tressalt Quad", "B");
  EXPECT_EQ(figureString(b.doc.lines[0].figures[0]), "M 0,0 C 200,400 400,400 600,0 Z");
  Orient(b.doc, 0);
  EXPECT_EQ(figureString(b.doc.lines[0].figures[0]), "M 0,0 L 600,0 C 400,400 200,400 0,0 Z");
  Orient(b.doc, 0);  // already right: unchanged
  EXPECT_EQ(figureString(b.doc.lines[0].figures[0]), "M 0,0 L 600,0 C 400,400 200,400 0,0 Z");
}

// ---------------------------------------------------------------------------
// Shaping settings as written on the command line

std::string featuresString(const std::vector<FeatureSetting>& fs) {
  std::string s;
  for (const FeatureSetting& f : fs) {
    if (!s.empty()) s += ' ';
    s += "'" + f.tag + "'=" + std::to_string(f.value);
    if (f.start != 0 || f.end != UINT32_MAX)
      s += "[" + std::to_string(f.start) + ":" + (f.end == UINT32_MAX ? "" : std::to_string(f.end)) + "]";
  }
  return s;
}

TEST(ShapingSettings, FeaturesInTheShapersSyntax) {
  struct Case {
    const char* text;
    const char* parsed;  // null: refused
  } cases[] = {
      {"kern", "'kern'=1"},
      {"kern,-liga,ss01", "'kern'=1 'liga'=0 'ss01'=1"},
      {" +kern , liga=0 ", "'kern'=1 'liga'=0"},
      {"aalt=2", "'aalt'=2"},
      {"kern[3:5]", "'kern'=1[3:5]"},
      {"kern[3]", "'kern'=1[3:4]"},
      {"-kern[5:]", "'kern'=0[5:]"},
      {"kern[:5]=off", "'kern'=0[0:5]"},
      {"kern[]", "'kern'=1"},
      {"'cv1'", "'cv1 '=1"},
      {"smcp=on", "'smcp'=1"},
      {"", nullptr},
      {"kern,,liga", nullptr},
      {"kerning", nullptr},
      {"ke rn", nullptr},
      {"kern=", nullptr},
      {"kern=-1", nullptr},
      {"kern=99999999999", nullptr},
      {"kern[5:3]", nullptr},
      {"kern[3", nullptr},
      {"--kern", nullptr},
      {"\x01\xff", nullptr},
      {"'kern", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<FeatureSetting> fs;
    std::string error;
    const bool ok = ParseFeatures(c.text, fs, error);
    EXPECT_EQ(ok, c.parsed != nullptr) << error;
    if (ok && c.parsed) {
      EXPECT_EQ(featuresString(fs), c.parsed);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(ShapingSettings, AxesOrANamedInstance) {
  struct Case {
    const char* text;
    bool ok;
    const char* parsed;
  } cases[] = {
      {"wght=650,wdth=80", true, "wght=650 wdth=80"},
      {" wght = 650.5 ", true, "wght=650.5"},
      {"opsz=-1e1", true, "opsz=-10"},
      {"Bold", true, "instance Bold"},
      {"Semi Condensed Bold", true, "instance Semi Condensed Bold"},
      {"wght=", false, ""},
      {"wght=heavy", false, ""},
      {"wght=nan", false, ""},
      {"wght=inf", false, ""},
      {"weight=650", false, ""},
      {"wght=650,", false, ""},
      {"=650", false, ""},
      {"", false, ""},
      {"Bold,Italic", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Variations v;
    std::string error;
    ASSERT_EQ(ParseVariations(c.text, v, error), c.ok) << error;
    if (!c.ok) continue;
    std::string s = v.instance.empty() ? "" : "instance " + v.instance;
    for (const AxisSetting& a : v.axes) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%s%s=%g", s.empty() ? "" : " ", a.tag.c_str(), a.value);
      s += buf;
    }
    EXPECT_EQ(s, c.parsed);
  }
}

TEST(ShapingSettings, LanguageAndScriptTags) {
  for (const char* ok : {"ja", "en", "zh-Hant", "sr-Latn-RS", "tlh"}) EXPECT_TRUE(IsLanguageTag(ok)) << ok;
  for (const char* bad : {"", "j", "ja-", "ja--JP", "ja_JP", "toolonglanguage", "ja-abcdefghi", "1a"})
    EXPECT_FALSE(IsLanguageTag(bad)) << bad;
  for (const char* ok : {"Latn", "Jpan", "arab"}) EXPECT_TRUE(IsScriptTag(ok)) << ok;
  for (const char* bad : {"", "Lat", "Latin", "L4tn"}) EXPECT_FALSE(IsScriptTag(bad)) << bad;
}

}  // namespace
