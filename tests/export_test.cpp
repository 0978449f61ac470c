// The exporters: units, building without a work bitmap, and the fabrication
// steps (flattening, union, orientation) on the test fonts.

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Unit1.h"
#include "export/capture.h"
#include "export/export.h"
#include "export/hole_rule.h"
#include "export/numbers.h"
#include "export/output.h"
#include "export/unite.h"
#include "figure_area.h"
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

// A closed figure of line segments through the points, from the source given.
Figure polygon(const std::vector<std::pair<double, double>>& at, int source = -1) {
  Figure f;
  for (const auto& [x, y] : at) f.points.push_back(Point{x, y, f.points.empty() ? PT_MOVETO : PT_LINETO});
  f.points.back().type |= PT_CLOSEFIGURE;
  f.source = source;
  return f;
}


// The text in a test family built at one pixel per font unit (1000 units/em),
// as a Document in font units.
struct Built {
  CapturedLine line;
  Document doc;
};
Built buildInFontUnits(const char* family, const std::string& text, bool yUp = true) {
  testing_support::registerTestFonts();
  const CapturedText t = CaptureText(testing_support::testFont(family, -1000), {}, {text});
  Built b;
  b.line = t.lines[0];
  Input in = InputOf(t);
  in.lines[0].points = b.line.points.data();
  in.lines[0].types = b.line.types.data();
  in.lines[0].sources = b.line.sources;
  in.font.unitsPerEm = 1000;
  in.font.emPx = 1000;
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

TEST(Capture, BuildingIntoTheSameLineGivesAFreshBuildsList) {
  // The context records into the storage of the line it fills and keeps the
  // line's old storage: every build must still equal a fresh one, whether the
  // storage is larger or smaller than the list, and whatever it held before.
  testing_support::registerTestFonts();
  Capture capture(testing_support::testFont("MS UI Gothic", -160));
  Capture fresh(testing_support::testFont("MS UI Gothic", -160));
  const std::string texts[] = {"鸞驫鸞驫", "A", "", std::string(300, 'W') + "鸞驫", "  ", "日本語のテキスト", "鸞"};
  CapturedLine line;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 20));
    capture.line(text, line);
    const CapturedLine want = fresh.line(text);
    ASSERT_EQ(line.points.size(), want.points.size());
    EXPECT_EQ(testing_support::outlineString(line.points.data(), line.types.data(), static_cast<int>(line.points.size())),
              testing_support::outlineString(want.points.data(), want.types.data(), static_cast<int>(want.points.size())));
    EXPECT_EQ(line.rect.Right, want.rect.Right);
    EXPECT_EQ(line.rect.Bottom, want.rect.Bottom);
    ASSERT_EQ(line.sources.size(), want.sources.size());
    for (std::size_t i = 0; i < line.sources.size(); ++i) {
      EXPECT_EQ(line.sources[i].firstPoint, want.sources[i].firstPoint);
      EXPECT_EQ(line.sources[i].pointCount, want.sources[i].pointCount);
      EXPECT_EQ(line.sources[i].glyph, want.sources[i].glyph);
    }
  }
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
      holes += f.hole == Hole::Hole;
      for (const Point& p : f.points) curves |= (p.type & ~PT_CLOSEFIGURE) == PT_BEZIERTO;
    }
    EXPECT_EQ(holes, c.holes);
    EXPECT_EQ(curves, c.curves);
    EXPECT_NEAR(Measure(b.doc).area, c.area, c.area * 0.005);
  }
}

// A clean SVG's size is the ink's box, however small the unit makes it; a
// picture without ink is one unit each way (readers refuse one without size).
TEST(SvgPath, SizeIsTheInksBox) {
  struct Case {
    const char* name;
    std::vector<Point> points;
    const char* size;  // the svg element's width, height and viewBox
  } cases[] = {
      {"under one unit", {{0.1, 0.2, PT_MOVETO}, {0.3, 0.2, PT_LINETO}, {0.3, 0.8, PT_LINETO | PT_CLOSEFIGURE}},
       R"(width="0.2" height="0.6" viewBox="0.1 0.2 0.2 0.6")"},
      {"over one unit", {{0, 0, PT_MOVETO}, {30, 0, PT_LINETO}, {30, 12.5, PT_LINETO | PT_CLOSEFIGURE}},
       R"(width="30" height="12.5" viewBox="0 0 30 12.5")"},
      {"flat", {{2, 5, PT_MOVETO}, {7, 5, PT_LINETO | PT_CLOSEFIGURE}}, R"(width="5" height="1" viewBox="2 5 5 1")"},
      {"no ink", {}, R"(width="1" height="1" viewBox="0 0 1 1")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc;
    doc.options.units = Units::Em;
    Line line;
    if (!c.points.empty()) line.figures.push_back(Figure{c.points});
    doc.lines.push_back(line);
    std::string svg;
    WriteSvgPath(doc, svg);
    EXPECT_NE(svg.find(c.size), std::string::npos) << svg;
  }
}

// Figures without area (a small glyph's points rounded onto one line) make no
// ink: the union leaves them out, also when nothing else is left to unite.
TEST(Unite, FiguresWithoutAreaAreLeftOut) {
  const Figure flat = polygon({{2, 6}, {2, 3}, {1, 3}, {2, 3}, {2, 6}, {2, 7}, {1, 7}, {2, 7}});  // folds onto itself
  const Figure line = polygon({{2, 1}, {2, 2}, {2, 3}});
  const Figure square = polygon({{10, 0}, {20, 0}, {20, 10}, {10, 10}});
  struct Case {
    const char* name;
    std::vector<Figure> figures;
    std::size_t left;
    double area;
  } cases[] = {
      {"only figures without area", {flat, line}, 0, 0},
      {"beside a square", {flat, square, line}, 1, 100},
      {"overlapping a square", {polygon({{10, 5}, {15, 5}, {20, 5}}), square}, 1, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document doc;
    doc.em = 10;
    doc.lines.push_back(Line{c.figures});
    ASSERT_NO_THROW(Unite(doc, 0));
    EXPECT_EQ(doc.lines[0].figures.size(), c.left);
    EXPECT_NEAR(std::fabs(Measure(doc).area), c.area, 1e-6);
  }
}

// Clean SVG paths after a union: each united shape is one path, its holes with
// it (a hole alone in a path of its own would be filled).
TEST(Unite, SvgPathKeepsEachShapeWithItsHoles) {
  struct Case {
    const char* text;
    std::vector<std::size_t> subpaths;  // per path element, with one path per glyph
  } cases[] = {
      {"O", {2}},
      {"8", {3}},
      {"XO8B", {1, 2, 3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Built b = buildInFontUnits("Tressalt Quad", c.text);
    Unite(b.doc, 0);
    std::string svg;
    WriteSvgPath(b.doc, svg);
    std::vector<std::size_t> subpaths;
    for (std::size_t at = svg.find(" d=\""); at != std::string::npos; at = svg.find(" d=\"", at + 1)) {
      const std::string d = svg.substr(at, svg.find('"', at + 4) - at);
      subpaths.push_back(static_cast<std::size_t>(std::count(d.begin(), d.end(), 'M')));
    }
    EXPECT_EQ(subpaths, c.subpaths);
  }
}

// Whether a closed figure of line segments is a simple ring: no vertex twice,
// no two edges meeting but neighbours at their shared end.
bool isSimpleRing(const Figure& f) {
  const std::size_t n = f.points.size();
  if (n < 3) return false;
  struct P {
    double x, y;
  };
  auto at = [&](std::size_t i) { return P{f.points[i % n].x, f.points[i % n].y}; };
  auto turn = [](P a, P b, P c) {
    const double t = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    const double size = std::fabs(b.x - a.x) + std::fabs(b.y - a.y) + std::fabs(c.x - a.x) + std::fabs(c.y - a.y);
    return std::fabs(t) <= 1e-12 * size * size ? 0 : t > 0 ? 1 : -1;
  };
  auto within = [](P a, P b, P c) {  // c on the segment a-b, knowing the three lie on one line
    return std::min(a.x, b.x) <= c.x && c.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= c.y &&
           c.y <= std::max(a.y, b.y);
  };
  auto meet = [&](P a, P b, P c, P d) {
    const int t1 = turn(a, b, c), t2 = turn(a, b, d), t3 = turn(c, d, a), t4 = turn(c, d, b);
    if (t1 != t2 && t3 != t4 && t1 * t2 <= 0 && t3 * t4 <= 0 && (t1 || t2 || t3 || t4)) {
      if (t1 == 0) return within(a, b, c);
      if (t2 == 0) return within(a, b, d);
      if (t3 == 0) return within(c, d, a);
      if (t4 == 0) return within(c, d, b);
      return true;
    }
    return (t1 == 0 && within(a, b, c)) || (t2 == 0 && within(a, b, d)) || (t3 == 0 && within(c, d, a)) ||
           (t4 == 0 && within(c, d, b));
  };
  // Edges by their left end; only edges whose x ranges overlap can meet.
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  auto lo = [&](std::size_t i) { return std::min(at(i).x, at(i + 1).x); };
  auto hi = [&](std::size_t i) { return std::max(at(i).x, at(i + 1).x); };
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lo(a) < lo(b); });
  for (std::size_t u = 0; u < n; ++u)
    for (std::size_t v = u + 1; v < n && lo(order[v]) <= hi(order[u]); ++v) {
      const std::size_t i = order[u], j = order[v];
      const bool neighbours = (i + 1) % n == j || (j + 1) % n == i;
      if (neighbours) {
        // Neighbours share one end; they must not fold back onto each other.
        const std::size_t first = (i + 1) % n == j ? i : j;
        if (turn(at(first), at(first + 1), at(first + 2)) == 0 &&
            !((at(first + 1).x - at(first).x) * (at(first + 2).x - at(first + 1).x) +
                  (at(first + 1).y - at(first).y) * (at(first + 2).y - at(first + 1).y) >
              0))
          return false;
        continue;
      }
      if (meet(at(i), at(i + 1), at(j), at(j + 1))) return false;
    }
  return true;
}

// A line under an underline or a strikeout, or of glyphs drawn into each
// other, united in bands (or as rings grouped here) is its whole union: the same area, outer figures and
// holes, each shape's figures together behind its outer figure, every ring
// simple. The lines mix curves, counters and descenders; with glyphs drawn
// into each other every seam cuts glyphs.
TEST(Unite, BandsJoinIntoTheWholeUnion) {
  testing_support::registerTestFonts();
  const std::string words = "Wolfgang jumps over 80 quay hedges, Øresund @ ";
  struct Case {
    const char* name;
    bool underline, strikeout;
    double spacing;  // pixels
    std::size_t length, figuresPerBand;
  } cases[] = {
      {"short, underlined", true, false, 0, 12, 4},
      {"short, struck out", false, true, 0, 12, 4},
      {"short, glyphs overlapping", false, false, -14, 12, 4},
      {"long, underlined", true, false, 0, 240, 16},
      {"long, struck out", false, true, 0, 240, 16},
      {"long, glyphs overlapping", false, false, -14, 240, 16},
      {"long, underlined and overlapping", true, false, -14, 240, BandRule{}.figuresPerBand},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LOGFONTA lf = testing_support::testFont("DejaVu Sans", -40);
    lf.lfUnderline = c.underline ? 1 : 0;
    lf.lfStrikeOut = c.strikeout ? 1 : 0;
    ext::FontOptions options;
    options.letterSpacing = c.spacing;
    std::string text;
    while (text.size() < c.length) text += words;
    text.resize(c.length);
    const CapturedText captured = CaptureText(lf, options, {text});
    constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();
    Document whole = MakeDocument(InputOf(captured), Options{});
    Document banded = whole, rings = whole;
    EXPECT_EQ(Unite(whole, 0, BandRule{kNever, 1, kNever}), 0u);
    EXPECT_GE(Unite(banded, 0, BandRule{2, c.figuresPerBand, kNever}), 1u) << "not united in bands";
    // The whole union again, its rings grouped into shapes here, not in Clipper's tree.
    EXPECT_EQ(Unite(rings, 0, BandRule{kNever, 1, 0}), 0u);
    auto count = [](const Document& d, Hole kind) {
      const auto& f = d.lines[0].figures;
      return std::count_if(f.begin(), f.end(), [&](const Figure& g) { return g.hole == kind; });
    };
    const double area = Measure(whole).area;
    for (const Document* d : {&banded, &rings}) {
      SCOPED_TRACE(d == &banded ? "bands" : "rings");
      EXPECT_EQ(count(*d, Hole::Outer), count(whole, Hole::Outer));
      EXPECT_EQ(count(*d, Hole::Hole), count(whole, Hole::Hole));
      EXPECT_GT(count(*d, Hole::Hole), 0);
      EXPECT_NEAR(Measure(*d).area, area, std::fabs(area) * 1e-5);
      int shape = -1;
      for (const Figure& f : d->lines[0].figures) {
        if (f.shape != shape) {
          EXPECT_EQ(f.shape, shape + 1) << "shapes numbered along the line, each once";
          EXPECT_EQ(f.hole, Hole::Outer) << "a shape starts with its outer figure";
          shape = f.shape;
        }
        // The rings the union made (a figure that overlaps nothing keeps its curves).
        const bool made = std::none_of(f.points.begin(), f.points.end(),
                                       [](const Point& p) { return (p.type & ~PT_CLOSEFIGURE) == PT_BEZIERTO; });
        if (made) {
          EXPECT_TRUE(isSimpleRing(f)) << figureString(f).substr(0, 200);
        }
      }
    }
  }
}

TEST(Orient, OuterFiguresCounterClockwiseHolesClockwise) {
  struct Case {
    const char* text;
    int outer, inner;  // after orienting, as built / after a union
    int unitedOuter, unitedInner;
    double area, unitedArea;  // font units squared
  } cases[] = {
      {"O8A", 3, 3, 3, 3, 320000.0 + 400000 + 250000, 320000.0 + 400000 + 250000},
      // Two strokes of one glyph crossing, turned the same way: both outer
      // (the overlap counts twice until a union merges them).
      {"X", 2, 0, 1, 0, 320000.0, 280000.0},
  };
  for (const Case& c : cases)
    for (bool unite : {false, true})
      for (bool yUp : {true, false}) {
        SCOPED_TRACE(std::string(c.text) + (unite ? " united " : " ") + (yUp ? "y up" : "y down"));
        Built b = buildInFontUnits("Tressalt Quad", c.text, yUp);
        if (unite) Unite(b.doc, 0);
        Orient(b.doc, 0);
        // Counter-clockwise as seen: positive shoelace area with y up, negative with y down.
        const double seen = yUp ? 1 : -1;
        int outer = 0, inner = 0;
        for (const Figure& f : b.doc.lines[0].figures) {
          const double a = polygonArea(f) * seen;
          (a > 0 ? outer : inner)++;
        }
        EXPECT_EQ(outer, unite ? c.unitedOuter : c.outer);
        EXPECT_EQ(inner, unite ? c.unitedInner : c.inner);
        EXPECT_NEAR(Measure(b.doc).area, unite ? c.unitedArea : c.area, 1);
      }
}

// A counter whose start lies under another stroke of its glyph (as in an
// "Ø" whose slash crosses the counter's corner) is still a hole: the glyph is
// empty inside it along the rest of its outline.
TEST(Orient, ACounterPartlyUnderAStrokeIsAHole) {
  const Figure outer = polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 0);
  const Figure counter = polygon({{70, 70}, {70, 30}, {30, 30}, {30, 70}}, 0);  // turned against the outer one
  const Figure stroke = polygon({{60, 60}, {80, 60}, {80, 80}, {60, 80}}, 0);   // over the counter's start
  for (bool yUp : {true, false}) {
    SCOPED_TRACE(yUp ? "y up" : "y down");
    Document doc;
    doc.em = 100;
    doc.options.yUp = yUp;
    doc.lines.push_back(Line{{outer, counter, stroke}});
    Orient(doc, 0);
    const double seen = yUp ? 1 : -1;  // counter-clockwise as seen: this sign of shoelace area
    const std::vector<Figure>& f = doc.lines[0].figures;
    EXPECT_GT(polygonArea(f[0]) * seen, 0);
    EXPECT_LT(polygonArea(f[1]) * seen, 0);
    EXPECT_GT(polygonArea(f[2]) * seen, 0);
  }
}

// The hole rule read from the engine's point list, as the window has it. In
// DejaVu Sans's "Ø" the slash is drawn with the ring as one outer figure and
// cuts the counter into two figures: both halves of the counter are holes, the
// ring with its slash is outer, and Orient turns each figure that way.
TEST(HoleRule, TheCounterOfASlashedOIsAHole) {
  testing_support::registerTestFonts();
  const CapturedText t = CaptureText(testing_support::testFont("DejaVu Sans", -200), {}, {"\u00D8"});
  const CapturedLine& line = t.lines[0];
  pathform::PathData path;
  path.points = line.points;
  path.types = line.types;
  path.sources = line.sources;
  Input in = InputOf(t);
  in.lines[0].points = line.points.data();
  in.lines[0].types = line.types.data();
  in.lines[0].sources = line.sources;
  Document doc = MakeDocument(in, Options{});  // pixels, y downwards: the engine's own coordinates
  const std::vector<Hole> holes = ClassifyHoles(path, DefaultTolerance(doc));
  std::vector<Figure>& figures = doc.lines[0].figures;
  ASSERT_EQ(holes.size(), figures.size());
  ASSERT_EQ(figures.size(), 3u);
  std::size_t ring = 0;
  for (std::size_t i = 0; i < figures.size(); ++i)
    if (std::fabs(polygonArea(figures[i])) > std::fabs(polygonArea(figures[ring]))) ring = i;
  for (std::size_t i = 0; i < figures.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(holes[i], i == ring ? Hole::Outer : Hole::Hole);
  }
  Orient(doc, 0);
  for (std::size_t i = 0; i < figures.size(); ++i) {
    SCOPED_TRACE(i);
    // Counter-clockwise as seen (y downwards: a negative shoelace area) for an outer figure.
    EXPECT_EQ(polygonArea(figures[i]) > 0, holes[i] == Hole::Hole);
  }
}

// Figures of one glyph in the engine's integer points: a figure is a hole
// where its glyph is empty just inside it and filled just outside, whichever
// way it turns against the glyph's largest; figures outside every source are
// outer.
TEST(HoleRule, AHoleIsWhereTheGlyphIsEmptyInside) {
  using Corners = std::vector<std::pair<LONG, LONG>>;
  const Corners ring = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  const Corners counter = {{30, 30}, {70, 30}, {70, 70}, {30, 70}};  // turned against the ring
  const Corners stroke = {{60, 60}, {60, 80}, {80, 80}, {80, 60}};   // as the ring, over the counter's corner
  const Corners dot = {{40, -40}, {60, -40}, {60, -20}, {40, -20}};  // against the ring, apart: it fills
  struct Case {
    const char* name;
    std::vector<Corners> figures;
    bool sourced;
    const char* want;  // H a hole, o outer, per figure
  } cases[] = {
      {"a ring and its counter", {ring, counter}, true, "oH"},
      {"a stroke over the counter's corner", {ring, counter, stroke}, true, "oHo"},
      {"a dot turned against the stem", {ring, dot}, true, "oo"},
      {"no source", {ring, counter}, false, "oo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pathform::PathData path;
    for (const Corners& corners : c.figures)
      for (std::size_t i = 0; i < corners.size(); ++i) {
        path.points.push_back(TPoint{corners[i].first, corners[i].second});
        path.types.push_back(i == 0 ? PT_MOVETO : i + 1 < corners.size() ? PT_LINETO : PT_LINETO | PT_CLOSEFIGURE);
      }
    if (c.sourced) {
      pathform::PathSource source;
      source.pointCount = static_cast<int>(path.size());
      source.charIndex = 0;
      source.faceId = 0;
      path.sources.push_back(source);
    }
    std::string got;
    for (Hole h : ClassifyHoles(path, 0.05)) got += h == Hole::Hole ? 'H' : h == Hole::Outer ? 'o' : '?';
    EXPECT_EQ(got, c.want);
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
// Numbers: the writers' own printing against the library forms they replace.

// Text, CSV and SVG paths: the value rounded to `decimals` places, printed to
// that many places by the standard library, trailing zeros dropped.
std::string referenceNumber(double v, int decimals) {
  const double s = std::pow(10.0, decimals);
  double r = std::round(v * s) / s;
  if (r == 0) r = 0;
  char buf[400];
  if (r == std::trunc(r) && std::fabs(r) < 9e15) return std::to_string(static_cast<long long>(r));
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, decimals);
  while (p > buf && p[-1] == '0') --p;
  if (p > buf && p[-1] == '.') --p;
  return std::string(buf, p);
}

// JSON: the rounded value as rapidjson writes it (an integer when whole).
std::string referenceJson(double v, int decimals) {
  const double s = std::pow(10.0, decimals);
  double r = std::round(v * s) / s;
  if (r == 0) r = 0;
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
  if (r == std::trunc(r) && std::fabs(r) < 9e15)
    w.Int64(static_cast<std::int64_t>(r));
  else
    w.Double(r);
  return std::string(buffer.GetString(), buffer.GetSize());
}

TEST(Numbers, PrintAsTheLibraryFormsTheyReplace) {
  std::vector<double> values = {0.0,      -0.0,      1,          -1,        0.5,         -0.5,       0.00005,
                                -0.00005, 0.000049,  2.6458,     21.16666,  1e9 - 0.5,   1e9,        -1e9,
                                99999999, 100000000, 123456.78905, 1e11 + 0.3, 9.9e10 + 0.12345, 1e15,  -3e15 - 0.5,
                                1e16 + 2, 1e20,      -1e300,     std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity()};
  // Points of an outline in every unit: pixel coordinates times the scales a
  // document uses, and values spread over every magnitude.
  std::mt19937_64 rng(7);
  const double scales[] = {25.4 / 96, 72.0 / 96, 1.0 / 160, 2048.0 / 160, 1.0 / 3};
  for (int i = 0; i < 20000; ++i) {
    const double px = static_cast<double>(static_cast<std::int64_t>(rng() % 4000001) - 2000000);
    values.push_back(px * scales[i % 5]);
    values.push_back(std::ldexp(static_cast<double>(rng() % 1000000) - 500000, static_cast<int>(rng() % 80) - 50));
  }
  for (int decimals : {4, 6}) {
    for (double v : values) {
      SCOPED_TRACE(std::to_string(v) + " to " + std::to_string(decimals) + " places");
      char buf[exporter::numbers::kMaxBytes + 8];
      const std::string text(buf, exporter::numbers::writeNumber(buf, v, decimals));
      if (std::isfinite(v) && std::fabs(v) < 1e50) {
        EXPECT_EQ(text, referenceNumber(v, decimals));
      }
      const std::string json(buf, exporter::numbers::writeJsonNumber(buf, v, decimals));
      EXPECT_EQ(json, referenceJson(v, decimals));
    }
  }
}

TEST(Numbers, WholeNumbersAtTheDigitBoundaries) {
  std::vector<std::uint64_t> values = {0, std::numeric_limits<std::uint64_t>::max()};
  for (std::uint64_t p = 1; p <= 10000000000000000000ULL; p *= 10) {
    values.push_back(p - 1);
    values.push_back(p);
    values.push_back(p + 1);
    if (p > std::numeric_limits<std::uint64_t>::max() / 10) break;
  }
  for (std::uint64_t v : values) {
    SCOPED_TRACE(v);
    char buf[32], want[32];
    EXPECT_EQ(std::string(buf, exporter::numbers::writeUint(buf, v)),
              std::string(want, std::to_chars(want, want + sizeof want, v).ptr));
    if (v <= static_cast<std::uint64_t>(LLONG_MAX)) {
      const long long n = -static_cast<long long>(v);
      EXPECT_EQ(std::string(buf, exporter::numbers::writeInt(buf, n)), std::to_string(n));
    }
  }
}

// ---------------------------------------------------------------------------
// The view of an Input writes what the Document of it writes.

std::string written(void (*write)(const Document&, std::string&), const Document& doc) {
  std::string out;
  write(doc, out);
  return out;
}

std::string written(void (*write)(const DocumentView&, Output&), const DocumentView& view) {
  std::string out;
  StringOutput o(out);
  write(view, o);
  o.flush();
  return out;
}

TEST(DocumentView, WritesTheSameBytesAsTheDocument) {
  testing_support::registerTestFonts();
  // Two lines of glyphs with holes, curves and a second face's fallback, an
  // empty line, a line whose only fallback character draws nothing (an
  // ideographic space: its face draws no figure), and a line of figures
  // without sources (boxes drawn under OPAQUE and PolyDraw's figures have none).
  const CapturedText quad = CaptureText(testing_support::testFont("Tressalt Quad", -100), {},
                                        {"ABO8 X", "", "O鸞A", "A\u3000A"});
  const CapturedText cubic = CaptureText(testing_support::testFont("Tressalt Cubic", -37), {}, {"AAZ"});
  const TPoint loose[] = {{0, 0}, {5, 0}, {9, 9}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {-7, 3}};
  const BYTE looseTypes[] = {PT_MOVETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE, PT_MOVETO, PT_BEZIERTO,
                             PT_BEZIERTO, PT_BEZIERTO, PT_MOVETO};  // closed, open cubic, a lone move
  struct Case {
    const char* name;
    const CapturedText* text;
    bool loose;  // a line of hand-made figures without sources added
    Units units;
    bool yUp;
    double dpi;
  } cases[] = {
      {"quad px", &quad, false, Units::Px, false, 96},     {"quad mm y-up", &quad, false, Units::Mm, true, 96},
      {"quad pt 300 dpi", &quad, false, Units::Pt, false, 300}, {"quad em", &quad, true, Units::Em, false, 96},
      {"quad font units", &quad, true, Units::Font, false, 96}, {"cubic mm", &cubic, false, Units::Mm, false, 127},
      {"cubic px y-up", &cubic, true, Units::Px, true, 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input in = InputOf(*c.text);
    in.font.emPx = 100;
    in.pxPerBuildPx = 1.3;
    if (c.loose) {
      InputLine l;
      l.points = loose;
      l.types = looseTypes;
      l.count = 8;
      l.advance = 17;
      in.lines.push_back(l);
    }
    Options o;
    o.units = c.units;
    o.yUp = c.yUp;
    o.dpi = c.dpi;
    o.engineVersion = "1.2.3";
    const Document doc = MakeDocument(in, o);
    const DocumentView view(in, o);
    EXPECT_EQ(view.figureCount(), doc.figureCount());
    EXPECT_EQ(view.pointCount(), doc.pointCount());
    EXPECT_EQ(written(WriteText, view), written(WriteText, doc));
    EXPECT_EQ(written(WriteJson, view), written(WriteJson, doc));
    EXPECT_EQ(written(WriteCsv, view), written(WriteCsv, doc));
    EXPECT_EQ(written(WriteSvgPath, view), written(WriteSvgPath, doc));
    const Stats fromView = Measure(view), fromDoc = Measure(doc);
    EXPECT_EQ(fromView.figures, fromDoc.figures);
    EXPECT_EQ(fromView.points, fromDoc.points);
    EXPECT_EQ(fromView.segments, fromDoc.segments);
    EXPECT_EQ(fromView.length, fromDoc.length);
    EXPECT_EQ(fromView.area, fromDoc.area);
    // The clean SVG's paths a line each.
    o.group = Group::Line;
    EXPECT_EQ(written(WriteSvgPath, DocumentView(in, o)), written(WriteSvgPath, MakeDocument(in, o)));
    o.group = Group::Glyph;
    // Lines fetched one at a time, each into the same storage, as a text of
    // many lines is streamed: the same bytes again.
    InputLine current;
    const DocumentView fetched(in, in.lines.size(), [&](std::size_t li) -> const InputLine& {
      current = in.lines[li];
      return current;
    }, o);
    EXPECT_EQ(written(WriteJson, fetched), written(WriteJson, doc));
    EXPECT_EQ(written(WriteSvgPath, fetched), written(WriteSvgPath, doc));
    // Flattening and orienting glyph by glyph as the writers walk gives what
    // the steps on the whole Document give.
    for (const GlyphSteps steps : {GlyphSteps{0.7, false}, GlyphSteps{0, true}, GlyphSteps{0.3, true}}) {
      SCOPED_TRACE(testing::Message() << "flatten " << steps.flatten << (steps.orient ? ", orient" : ""));
      Document stepped = MakeDocument(in, o);
      if (steps.flatten > 0) Flatten(stepped, steps.flatten);
      if (steps.orient) Orient(stepped, steps.flatten);
      const DocumentView steppedView(in, o, steps);
      EXPECT_EQ(steppedView.pointCount(), stepped.pointCount());
      EXPECT_EQ(written(WriteText, steppedView), written(WriteText, stepped));
      EXPECT_EQ(written(WriteJson, steppedView), written(WriteJson, stepped));
      EXPECT_EQ(written(WriteCsv, steppedView), written(WriteCsv, stepped));
      EXPECT_EQ(written(WriteSvgPath, steppedView), written(WriteSvgPath, stepped));
      std::string dxfView, dxfDoc;
      StringOutput viewOut(dxfView), docOut(dxfDoc);
      WriteDxf(steppedView, steps.flatten, viewOut);
      WriteDxf(stepped, steps.flatten, docOut);
      viewOut.flush();
      docOut.flush();
      EXPECT_EQ(dxfView, dxfDoc);
    }
  }
}

TEST(DocumentView, RefusesAListNotInPathForm) {
  const TPoint pts[] = {{0, 0}, {1, 1}, {2, 2}};
  struct Case {
    const char* name;
    BYTE types[3];
  } cases[] = {
      {"no move first", {PT_LINETO, PT_LINETO, PT_LINETO}},
      {"a Bezier pair", {PT_MOVETO, PT_BEZIERTO, PT_BEZIERTO}},
      {"a line after a close", {PT_MOVETO, PT_LINETO | PT_CLOSEFIGURE, PT_LINETO}},
      {"an unknown type", {PT_MOVETO, 0x10, PT_LINETO}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input in;
    InputLine l;
    l.points = pts;
    l.types = c.types;
    l.count = 3;
    in.lines.push_back(l);
    for (int which = 0; which < 2; ++which) {
      try {
        if (which == 0)
          MakeDocument(in, Options{});
        else
          DocumentView(in, Options{});
        ADD_FAILURE() << "accepted";
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the engine's point list is not in path form");
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Output: the buffer in order, and files whole or not at all.

std::string readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The names in a folder but . and ..
std::vector<std::string> folderNames(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

// A new empty folder for one test.
std::string newFolder() {
  std::string name = ::testing::TempDir() + "tressalt-output-XXXXXX";
  EXPECT_NE(mkdtemp(name.data()), nullptr);
  return name;
}

TEST(Output, KeepsTheBytesInOrderAcrossTheBuffer) {
  // Pieces through room/used, put and append, more than two buffers' worth,
  // with appends longer than the buffer.
  std::string want, got;
  {
    StringOutput out(got);
    std::mt19937 rng(5);
    while (want.size() < 3 * Output::kBufferBytes) {
      const std::size_t n = rng() % 3 == 0 ? rng() % (Output::kBufferBytes + 7000) : rng() % 300;
      std::string piece(n, '\0');
      for (char& c : piece) c = static_cast<char>('a' + rng() % 26);
      if (n <= Output::kMaxRoom && rng() % 2) {
        char* q = out.room(n);
        std::copy(piece.begin(), piece.end(), q);
        out.used(q + n);
      } else if (n == 1) {
        out.put(piece[0]);
      } else {
        out.append(piece);
      }
      want += piece;
    }
  }
  EXPECT_EQ(got, want);
}

TEST(Output, AFileIsReplacedWholeOrNotAtAll) {
  const std::string folder = newFolder();
  const std::string target = folder + "/out.json";
  const std::string big(Output::kBufferBytes * 2 + 123, 'x');
  struct Case {
    const char* name;
    bool existing;
    bool finish;
    bool wantNew;  // the target holds the new bytes afterwards
  } cases[] = {
      {"a new file", false, true, true},
      {"an existing file", true, true, true},
      {"abandoned new file", false, false, false},
      {"abandoned over an existing file", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unlink(target.c_str());
    if (c.existing) std::ofstream(target) << "old";
    {
      FileOutput out;
      std::string error;
      ASSERT_TRUE(out.open(target, error)) << error;
      out.append(big);
      if (c.finish) {
        EXPECT_TRUE(out.finish(error)) << error;
      }
    }
    if (c.wantNew)
      EXPECT_EQ(readFile(target), big);
    else if (c.existing)
      EXPECT_EQ(readFile(target), "old");
    else
      EXPECT_NE(access(target.c_str(), F_OK), 0);
    // Nothing but the target stays in the folder.
    EXPECT_EQ(folderNames(folder).size(), access(target.c_str(), F_OK) == 0 ? 1u : 0u);
  }
  unlink(target.c_str());
  rmdir(folder.c_str());
}

TEST(Output, ErrorsNameTheTargetAndTheReason) {
  const std::string folder = newFolder();
  const std::string missing = folder + "/none/x.csv";
  struct Case {
    const char* target;
    bool opens;
    const char* message;
  } cases[] = {
      {"/", false, "cannot write /: Is a directory"},
      {missing.c_str(), false, "No such file or directory"},
      {"/dev/full", true, "cannot write /dev/full: No space left on device"},
      {"/dev/fd/987654", false, "cannot write /dev/fd/987654: Bad file descriptor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    FileOutput out;
    std::string error;
    const bool opened = out.open(c.target, error);
    EXPECT_EQ(opened, c.opens);
    if (opened) {
      out.append(std::string(Output::kBufferBytes + 1, 'x'));
      EXPECT_FALSE(out.finish(error));
    }
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find(c.target), std::string::npos) << error;
  }
  EXPECT_TRUE(folderNames(folder).empty());
  rmdir(folder.c_str());
}

// Removes every name in a folder (files and links only).
void emptyFolder(const std::string& folder) {
  for (const std::string& name : folderNames(folder)) unlink((folder + "/" + name).c_str());
}

TEST(Output, TheProcessOwnDescriptorsAreWrittenInPlace) {
  // A path naming one of the process's descriptors that leads to a regular file
  // (`--output /dev/stdout >> log`) is written through that descriptor, at its
  // offset or appended, never replaced.
  const std::string folder = newFolder();
  const std::string log = folder + "/log";
  struct Case {
    const char* target;  // %d: the descriptor
    int fd;              // the descriptor redirected to the log; -1 for one of its own
    bool append;
    off_t offset;        // where a descriptor without O_APPEND stands
    const char* want;
  } cases[] = {
      {"/dev/stdout", STDOUT_FILENO, true, 0, "old\nnew\n"},
      {"/dev/stderr", STDERR_FILENO, true, 0, "old\nnew\n"},
      {"/dev/fd/%d", -1, true, 0, "old\nnew\n"},
      {"/dev/fd/%d", -1, false, 2, "olnew\n"},
      {"/proc/self/fd/%d", -1, true, 0, "old\nnew\n"},
      {"/proc/self/fd/%d", -1, false, 0, "new\n"},
  };
  for (const Case& c : cases) {
    std::ofstream(log, std::ios::trunc) << "old\n";
    const int file = open(log.c_str(), O_WRONLY | (c.append ? O_APPEND : 0));
    ASSERT_GE(file, 0);
    lseek(file, c.offset, SEEK_SET);
    struct stat before {};
    ASSERT_EQ(fstat(file, &before), 0);
    char target[64];
    std::snprintf(target, sizeof target, c.target, file);
    SCOPED_TRACE(target);
    // Nothing is printed while standard output or error is redirected.
    std::fflush(stdout);
    std::fflush(stderr);
    const int saved = c.fd >= 0 ? dup(c.fd) : -1;
    if (c.fd >= 0) dup2(file, c.fd);
    std::string error;
    bool opened = false, finished = false;
    {
      FileOutput out;
      opened = out.open(target, error);
      out.append("new\n");
      finished = opened && out.finish(error);
    }
    const bool stillOpen = fcntl(c.fd >= 0 ? c.fd : file, F_GETFD) >= 0;
    if (c.fd >= 0) {
      dup2(saved, c.fd);
      close(saved);
    }
    EXPECT_TRUE(opened && finished) << error;
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(readFile(log), c.want);
    struct stat after {};
    ASSERT_EQ(stat(log.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    // The descriptor's own offset moved past the new bytes.
    EXPECT_EQ(lseek(file, 0, SEEK_CUR), c.append ? after.st_size : c.offset + 4);
    close(file);
    EXPECT_EQ(folderNames(folder), std::vector<std::string>{"log"});
  }
  emptyFolder(folder);
  rmdir(folder.c_str());
}

TEST(Output, AReplacedFileKeepsItsPermissions) {
  const std::string folder = newFolder();
  const std::string file = folder + "/out.csv";
  const std::string link = folder + "/link";
  const mode_t oldMask = umask(022);
  struct Case {
    const char* name;
    int mode;     // the existing file's; -1 for none
    bool viaLink;
    mode_t want;
  } cases[] = {
      {"a private file", 0600, false, 0600},
      {"a private file through a link", 0600, true, 0600},
      {"group-writable and executable", 0774, false, 0774},
      {"set-group-id", 02750, false, 02750},
      {"a new file", -1, false, 0644},
      {"a new file through a dangling link", -1, true, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emptyFolder(folder);
    if (c.mode >= 0) {
      std::ofstream(file) << "old";
      chmod(file.c_str(), static_cast<mode_t>(c.mode));
    }
    if (c.viaLink) {
      ASSERT_EQ(symlink("out.csv", link.c_str()), 0);
    }
    FileOutput out;
    std::string error;
    ASSERT_TRUE(out.open(c.viaLink ? link : file, error)) << error;
    out.append("new");
    ASSERT_TRUE(out.finish(error)) << error;
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.want) << std::oct << (st.st_mode & 07777);
    EXPECT_EQ(readFile(file), "new");
    if (c.viaLink) {
      EXPECT_TRUE(lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode));
    }
  }
  umask(oldMask);
  emptyFolder(folder);
  rmdir(folder.c_str());
}

TEST(Output, AFileItsUserMayNotWriteIsRefused) {
  // The folder lets anyone rename over the file, so only the file's own
  // permissions stop the write. Root may write any file, so a child process
  // does the writing as nobody when the test runs as root.
  const std::string folder = newFolder();
  const std::string file = folder + "/read-only.txt";
  const std::string link = folder + "/link";
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  std::ofstream(file) << "old";
  ASSERT_EQ(chmod(file.c_str(), 0400), 0);
  ASSERT_EQ(symlink("read-only.txt", link.c_str()), 0);
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    int failures = 0;
    for (const std::string& target : {file, link}) {
      FileOutput out;
      std::string error;
      if (out.open(target, error)) {
        out.append("new");
        out.finish(error);
        std::fprintf(stderr, "%s was written\n", target.c_str());
        ++failures;
      } else if (error != "cannot write " + target + ": Permission denied") {
        std::fprintf(stderr, "%s: %s\n", target.c_str(), error.c_str());
        ++failures;
      }
    }
    _exit(failures == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(readFile(file), "old");
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0400u);
  EXPECT_TRUE(lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode));
  EXPECT_EQ(folderNames(folder).size(), 2u);
  emptyFolder(folder);
  rmdir(folder.c_str());
}

TEST(Output, NamesUpToTheLongestAFolderTakes) {
  // The temporary file's name must fit too, even when the target's name
  // leaves no room for a suffix.
  const std::string folder = newFolder();
  long nameMax = pathconf(folder.c_str(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = NAME_MAX;
  struct Case {
    long length;
    bool existing;
    const char* error;  // nullptr when the write succeeds
  } cases[] = {
      {nameMax - 7, false, nullptr}, {nameMax - 6, false, nullptr}, {nameMax - 6, true, nullptr},
      {nameMax, false, nullptr},     {nameMax, true, nullptr},      {nameMax + 1, false, "File name too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + (c.existing ? " bytes, existing" : " bytes"));
    emptyFolder(folder);
    const std::string name(static_cast<std::size_t>(c.length), 'n');
    const std::string target = folder + "/" + name;
    if (c.existing) std::ofstream(target) << "old";
    FileOutput out;
    std::string error;
    const bool ok = out.open(target, error) && (out.append("new"), out.finish(error));
    if (c.error) {
      EXPECT_FALSE(ok);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      EXPECT_TRUE(folderNames(folder).empty());
    } else {
      EXPECT_TRUE(ok) << error;
      EXPECT_EQ(readFile(target), "new");
      EXPECT_EQ(folderNames(folder), std::vector<std::string>{name});
    }
  }
  emptyFolder(folder);
  rmdir(folder.c_str());
}

TEST(Output, ASignalThatEndsTheProgramRemovesTheTemporaryFile) {
  const std::string folder = newFolder();
  const std::string target = folder + "/out.json";
  struct Case {
    int sig;
    bool existing;
    bool ignored;    // the program ignores the signal: the write goes on
    bool sizeLimit;  // sent by the system: the file passes the process's size limit
  } cases[] = {
      {SIGTERM, false, false, false}, {SIGTERM, true, false, false}, {SIGINT, false, false, false},
      {SIGHUP, true, false, false},   {SIGPIPE, false, false, false}, {SIGHUP, false, true, false},
      {SIGQUIT, false, false, false}, {SIGALRM, true, false, false},  {SIGXCPU, false, false, false},
      {SIGXFSZ, false, false, true},  {SIGXFSZ, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.sig)) + (c.existing ? ", existing" : "") + (c.ignored ? ", ignored" : ""));
    emptyFolder(folder);
    if (c.existing) std::ofstream(target) << "old";
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);  // several of these signals dump core by default
      signal(c.sig, c.ignored ? SIG_IGN : SIG_DFL);
      if (c.sizeLimit) {
        const rlimit size{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &size);
      }
      FileOutput out;
      std::string error;
      if (!out.open(target, error)) _exit(3);
      out.append(std::string(Output::kBufferBytes + 10, 'x'));  // bytes in the file already
      if (!c.sizeLimit) raise(c.sig);
      _exit(out.finish(error) ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (c.ignored) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
      EXPECT_EQ(readFile(target).size(), Output::kBufferBytes + 10);
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << "status " << status;
      if (c.existing) {
        EXPECT_EQ(readFile(target), "old");
      }
    }
    EXPECT_EQ(folderNames(folder).size(), c.existing || c.ignored ? 1u : 0u);
  }
  // The handlers go once no temporary file is left: finished or abandoned.
  struct sigaction before {}, after {};
  sigaction(SIGTERM, nullptr, &before);
  for (bool finish : {true, false}) {
    {
      FileOutput out;
      std::string error;
      ASSERT_TRUE(out.open(target, error)) << error;
      if (finish) {
        EXPECT_TRUE(out.finish(error)) << error;
      }
    }
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
  }
  emptyFolder(folder);
  rmdir(folder.c_str());
}

TEST(Output, LinksLeadToTheFileWritten) {
  const std::string folder = newFolder();
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // name, what it names
    const char* existing;  // a file there before, or nullptr
    const char* target;    // in the folder
    const char* written;   // the file holding the new bytes, or nullptr
    const char* error;
  } cases[] = {
      {"dangling link, relative to its folder", {{"d", "missing.txt"}}, nullptr, "d", "missing.txt", nullptr},
      {"chain ending nowhere", {{"d", "e"}, {"e", "f.txt"}}, nullptr, "d", "f.txt", nullptr},
      {"absolute dangling link", {{"d", folder + "/abs.txt"}}, nullptr, "d", "abs.txt", nullptr},
      {"link to a file", {{"d", "x.txt"}}, "x.txt", "d", "x.txt", nullptr},
      {"loop", {{"a", "b"}, {"b", "a"}}, nullptr, "a", nullptr, "Too many levels of symbolic links"},
      {"into a missing folder", {{"d", "none/x.txt"}}, nullptr, "d", nullptr, "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    emptyFolder(folder);
    for (const auto& [name, to] : c.links) ASSERT_EQ(symlink(to.c_str(), (folder + "/" + name).c_str()), 0);
    if (c.existing) std::ofstream(folder + "/" + c.existing) << "old";
    const std::string target = folder + "/" + c.target;
    FileOutput out;
    std::string error;
    const bool ok = out.open(target, error) && (out.append("new"), out.finish(error));
    EXPECT_EQ(ok, c.error == nullptr) << error;
    if (c.error) {
      EXPECT_EQ(error, "cannot write " + target + ": " + c.error);
    }
    if (c.written) {
      EXPECT_EQ(readFile(folder + "/" + c.written), "new");
    }
    for (const auto& link : c.links) {
      struct stat st {};
      EXPECT_TRUE(lstat((folder + "/" + link.first).c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << link.first;
    }
    const bool extra = c.written && (!c.existing || std::string(c.existing) != c.written);
    EXPECT_EQ(folderNames(folder).size(), c.links.size() + (c.existing ? 1 : 0) + (extra ? 1 : 0));
  }
  emptyFolder(folder);
  rmdir(folder.c_str());
}

}  // namespace
