// The outline view's inspector, offscreen: zoom and pan, hit-testing, the
// read-out's provenance, overlays by pixel colour, saving and copying, the
// pop-up menu and the keys, all through the real form.

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "Inspector.h"
#include "export/export.h"
#include "Unit1.h"
#include "support.h"
#include "vcl/clipbrd.h"

namespace {

constexpr COLORREF kRed = 0x0000FF, kBlue = 0xFF0000, kBlack = 0;

COLORREF pixel(const QImage& img, int x, int y) {
  if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return 0xFFFFFFFF;
  const QRgb c = img.pixel(x, y);
  return COLORREF(qRed(c)) | (COLORREF(qGreen(c)) << 8) | (COLORREF(qBlue(c)) << 16);
}

// Pixels of a colour in a rectangle (right and bottom exclusive).
int countColor(const QImage& img, COLORREF color, int left = 0, int top = 0, int right = INT32_MAX,
               int bottom = INT32_MAX) {
  int n = 0;
  for (int y = std::max(0, top); y < std::min(bottom, img.height()); ++y)
    for (int x = std::max(0, left); x < std::min(right, img.width()); ++x) n += pixel(img, x, y) == color;
  return n;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The window with the test face at a height of -100: a point (x, y) in font
// units lands on pixel (x / 10, 80 - y / 10). "A" is then the square
// M 10,80 L 10,30 L 60,30 L 60,80 Z.
class Inspect : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::registerTestFonts();
    Application->CreateForm(Form1);
    Form1->Show();
    useFont("Tressalt Quad", -100);
    QApplication::processEvents();
  }
  void TearDown() override {
    Free(Form1);
    Form1 = nullptr;
  }
  void useFont(const char* name, int height) {
    TFont* f = Form1->FontDialog1->Font();
    f->SetName(name);
    f->SetHeight(height);
    f->SetCharset(DEFAULT_CHARSET);
  }
  void build(const std::string& text) {
    Form1->Edit1->SetText(text);
    QTest::mouseClick(Form1->BitBtn1->Widget(), Qt::LeftButton);
  }
  TInspector& inspector() { return *Form1->Inspector; }
  QWidget* box() { return Form1->PaintBox3->Widget(); }
  QImage view() { return box()->grab().toImage(); }
  COLORREF face() const { return ColorToRGB(clBtnFace); }
  void wheel(QPoint at, int delta, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QWheelEvent e(QPointF(at), QPointF(box()->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, keys,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(box(), &e);
  }
  void expectMarker(const QImage& img, int x, int y, COLORREF color) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(pixel(img, x + dx, y + dy), color) << "at " << x + dx << "," << y + dy;
  }
};

// ---------------------------------------------------------------------------
// Navigation

// The transform itself, without the window: view_geometry_test.

TEST_F(Inspect, WheelZoomKeepsTheMarkerUnderTheMouseOnItsPixel) {
  build("A");
  // The corner (10, 30) and then (60, 80), zoomed in and out by the wheel:
  // the marker under the mouse stays on the same pixels, the others move.
  const struct {
    QPoint at;
    int delta;
  } cases[] = {{{10, 30}, 480}, {{10, 30}, -480}, {{60, 80}, 960}, {{60, 80}, -1200}, {{10, 30}, 120}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x()) + "," + std::to_string(c.at.y()) + " by " + std::to_string(c.delta));
    inspector().ActualSize();
    wheel(c.at, c.delta);
    EXPECT_NEAR(inspector().Transform().Scale, std::exp2(c.delta / 480.0), 1e-12);
    const QImage img = view();
    expectMarker(img, c.at.x(), c.at.y(), kRed);
  }
  // Zoomed in four times around (10, 30): the top edge's other end (60, 30)
  // now lies 200 pixels right of it.
  inspector().ActualSize();
  wheel({10, 30}, 960);
  const QImage img = view();
  expectMarker(img, 210, 30, kRed);
  EXPECT_EQ(pixel(img, 60, 30), kBlack);
}

TEST_F(Inspect, MarkersStayThreeByThreeAndTheEdgeOnePixelAtEveryZoom) {
  build("A");
  for (double scale : {1.25, 0.5, 2.0, 8.0}) {
    SCOPED_TRACE(scale);
    // The top-left corner (10, 30) placed on (25, 25).
    inspector().SetTransform({scale, 25 - 10 * scale, 25 - 30 * scale});
    const QImage img = view();
    const int x = 25, y = 25;
    expectMarker(img, x, y, kRed);
    EXPECT_EQ(pixel(img, x - 2, y), face());
    EXPECT_EQ(pixel(img, x, y - 2), face());
    if (scale >= 2) {  // the top edge between the markers: one black pixel high
      const int mid = static_cast<int>(std::floor(25 + 25 * scale + 0.5));
      EXPECT_EQ(pixel(img, mid, y), kBlack);
      EXPECT_EQ(pixel(img, mid, y - 1), face());
      EXPECT_EQ(pixel(img, mid, y + 1), face());
    }
  }
}

TEST_F(Inspect, AtPixelRatioTwoZoomedMarkersAreThreeDevicePixels) {
  build("A");
  auto paintAtRatio2 = [&] {
    QImage img(box()->size() * 2, QImage::Format_RGB32);
    img.setDevicePixelRatio(2);
    box()->render(&img);
    img.setDevicePixelRatio(1);
    return img;
  };
  // Plain, the view keeps its logical pixels: a marker is 6 x 6 device pixels.
  QImage img = paintAtRatio2();
  for (int x = 18; x < 24; ++x) EXPECT_EQ(pixel(img, x, 58), kRed) << x;
  // Zoomed, geometry is in device pixels: (10, 30) at scale 2 lands on device
  // pixel (40, 120), its marker 3 x 3, the edge one device pixel high.
  inspector().SetTransform({2, 0, 0});
  img = paintAtRatio2();
  expectMarker(img, 40, 120, kRed);
  EXPECT_EQ(pixel(img, 38, 120), face());
  EXPECT_EQ(pixel(img, 40, 118), face());
  EXPECT_EQ(pixel(img, 100, 120), kBlack);
  EXPECT_EQ(pixel(img, 100, 119), face());
  EXPECT_EQ(pixel(img, 100, 121), face());
}

TEST_F(Inspect, NavigationRepaintsWithoutRebuilding) {
  build("AB");
  const PointListId list = FontOutLine->ListId();
  inspector().ZoomIn();
  inspector().PanBy(-30, 12);
  inspector().Fit();
  wheel({100, 100}, 240);
  QTest::keyClick(box(), Qt::Key_End);
  EXPECT_TRUE(FontOutLine->ListId() == list);
}

TEST_F(Inspect, ActualSizeAfterZoomingPaintsTheViewAsBefore) {
  build("ABEOD");
  const QImage before = view();
  EXPECT_TRUE(inspector().Plain());
  wheel({200, 50}, 720);
  QTest::mouseMove(box(), {300, 150});
  EXPECT_NE(view(), before);
  QTest::keyClick(box(), Qt::Key_1);
  QTest::keyClick(box(), Qt::Key_Escape);
  EXPECT_TRUE(inspector().Plain());
  EXPECT_EQ(view(), before);
}

TEST_F(Inspect, FitFollowsNewBuildsAndOtherZoomsStay) {
  build("AAAAAAAAAAAAAAAAAAAA");  // 1400 pixels wide, wider than the view
  inspector().Fit();
  const double fitted = inspector().Transform().Scale;
  EXPECT_LT(fitted, 0.5);
  build("A");
  EXPECT_TRUE(inspector().Fitting());
  EXPECT_GT(inspector().Transform().Scale, 1.5);  // one glyph fills the height
  inspector().ZoomOut();
  const ViewTransform kept = inspector().Transform();
  build("AB");
  EXPECT_FALSE(inspector().Fitting());
  EXPECT_EQ(inspector().Transform().Scale, kept.Scale);
  EXPECT_EQ(inspector().Transform().OffsetX, kept.OffsetX);
}

TEST_F(Inspect, DraggingPansAndAClickPins) {
  build("A");
  QTest::mousePress(box(), Qt::LeftButton, {}, {100, 100});
  QTest::mouseMove(box(), {140, 90});
  QTest::mouseRelease(box(), Qt::LeftButton, {}, {140, 90});
  EXPECT_EQ(inspector().Transform().OffsetX, 40);
  EXPECT_EQ(inspector().Transform().OffsetY, -10);
  EXPECT_EQ(inspector().Pinned(), -1);  // a drag pins nothing
  expectMarker(view(), 50, 20, kRed);   // (10, 30) moved by (40, -10)
  QTest::mouseClick(box(), Qt::LeftButton, {}, {101, 21});  // (60, 30) now at (100, 20)
  EXPECT_EQ(inspector().Pinned(), 2);
  QTest::keyClick(box(), Qt::Key_Right);
  EXPECT_EQ(inspector().Pinned(), 3);
  QTest::keyClick(box(), Qt::Key_Left);
  QTest::keyClick(box(), Qt::Key_Left);
  EXPECT_EQ(inspector().Pinned(), 1);
  const QImage img = view();
  // The pinned point's magenta ring, three pixels out from (50, 20).
  EXPECT_EQ(pixel(img, 47, 20), overlay_colors::kPinned);
  EXPECT_EQ(pixel(img, 53, 17), overlay_colors::kPinned);
  QTest::mouseClick(box(), Qt::LeftButton, {}, {300, 150});  // empty space unpins
  EXPECT_EQ(inspector().Pinned(), -1);
}

TEST_F(Inspect, TheEndOfATenThousandCharacterLineComesIntoView) {
  build(std::string(10000, 'A'));  // 700,000 pixels wide
  ASSERT_EQ(FontOutLine->FCount, 40000);
  QTest::keyClick(box(), Qt::Key_End);
  const ViewTransform& t = inspector().Transform();
  const TPoint& last = FontOutLine->FPoints[FontOutLine->FCount - 1];  // (699960/10 + ..., 80)
  const int x = static_cast<int>(std::floor(t.ToViewX(last.X) + 0.5)), y = static_cast<int>(std::floor(t.ToViewY(last.Y) + 0.5));
  ASSERT_GT(x, 0);
  ASSERT_LT(x, Form1->PaintBox3->Width());
  expectMarker(view(), x, y, kRed);
  // Page Up walks back a screen at a time; Home returns to the start.
  const double before = t.OffsetX;
  QTest::keyClick(box(), Qt::Key_PageUp);
  EXPECT_NEAR(inspector().Transform().OffsetX - before, 0.9 * Form1->PaintBox3->Width(), 1e-9);
  QTest::keyClick(box(), Qt::Key_Home);
  EXPECT_TRUE(inspector().Plain());
  // The mouse gets there too: the sideways wheel, a quarter view a notch.
  wheel({300, 100}, -120 * 4, Qt::ShiftModifier);
  EXPECT_NEAR(inspector().Transform().OffsetX, -Form1->PaintBox3->Width(), 1e-9);
}

// ---------------------------------------------------------------------------
// Hit-testing

TEST_F(Inspect, HitTestFindsTheNearestPointWithinFivePixels) {
  build("AE");  // E's closing curve ends on its start: two points on one spot
  const struct {
    ViewTransform t;
    int x, y;
    int expected;
  } cases[] = {
      {{1, 0, 0}, 12, 31, 1},    // (10, 30)
      {{1, 0, 0}, 14, 30, 1},    // 4 pixels off
      {{1, 0, 0}, 16, 30, -1},   // 6 pixels off
      {{1, 0, 0}, 10, 55, -1},   // on an edge, far from its points
      {{1, 0, 0}, 59, 79, 3},    // (60, 80)
      {{1, 0, 0}, 70, 81, 8},    // E's start and end: the later point, whose marker is on top
      {{4, 0, 0}, 43, 121, 1},   // (40, 120) at scale 4
      {{4, 0, 0}, 40, 108, -1},  // 12 pixels off at scale 4, 3 units in the outline
      {{0.25, 0, 0}, 3, 8, 1},   // (2.5, 7.5) at a quarter, (2.5, 20) 12 pixels below
      {{0.25, 0, 0}, 3, 19, 0},
      {{2, -100, 10}, 20, 170, 3},  // (60, 80) at (20, 170)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.t.Scale) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    inspector().SetTransform(c.t);
    EXPECT_EQ(inspector().HitTest(c.x, c.y), c.expected);
  }
}

TEST(PointGrid, AgreesWithAScanOfEveryPoint) {
  TFontOutLine o;
  o.SetText("鸞驫の輪郭 outline 0123");
  ASSERT_GT(o.FCount, 300);
  PointGrid grid;
  grid.Build(o.FPoints.get(), o.FCount);
  for (double radius : {0.5, 5.0, 40.0, 300.0}) {
    for (int qy = -20; qy < o.FRect.Bottom + 20; qy += 7) {
      for (int qx = -20; qx < o.FRect.Right + 20; qx += 13) {
        int best = -1;
        double bestD2 = radius * radius;
        for (int i = 0; i < o.FCount; ++i) {
          const double dx = o.FPoints[i].X - qx - 0.25, dy = o.FPoints[i].Y - qy - 0.5, d2 = dx * dx + dy * dy;
          if (d2 < bestD2 || (d2 == bestD2 && i > best)) best = i, bestD2 = d2;
        }
        ASSERT_EQ(grid.Nearest(o.FPoints.get(), qx + 0.25, qy + 0.5, radius), best)
            << qx << "," << qy << " within " << radius;
      }
    }
  }
  grid.Build(nullptr, 0);
  EXPECT_EQ(grid.Nearest(nullptr, 0, 0, 10), -1);
}

TEST_F(Inspect, HoveringShowsTheReadOutBesideThePoint) {
  build("A");
  const QImage plain = view();
  QTest::mouseMove(box(), {11, 31});
  EXPECT_EQ(inspector().Hovered(), 1);
  QImage img = view();
  EXPECT_GT(countColor(img, overlay_colors::kReadoutBack), 400);
  EXPECT_EQ(pixel(img, 7, 30), overlay_colors::kHovered);  // the ring around (10, 30)
  // Away from every point the view is plain again.
  QTest::mouseMove(box(), {300, 150});
  EXPECT_EQ(inspector().Hovered(), -1);
  EXPECT_EQ(view(), plain);
  // A new build forgets the hovered point: typing never shows a read-out.
  QTest::mouseMove(box(), {11, 31});
  build("AB");
  EXPECT_EQ(inspector().Hovered(), -1);
  EXPECT_TRUE(inspector().Plain());
}

// ---------------------------------------------------------------------------
// Provenance in the read-out

TEST_F(Inspect, ReadOutNamesEachPointsCharacterGlyphAndFace) {
  const struct {
    const char* family;
    const char* text;
    int point;  // index in the list
    std::vector<std::string> lines;  // what each line holds; empty: not checked
  } cases[] = {
      {"Tressalt Quad", "A B", 5,
       {"#5  figure 1  Bézier control", "x 120  y 40", "U+0042 B  character 2", "glyph 3 B  Tressalt Quad Regular"}},
      {"Tressalt Quad", "A", 3,
       {"#3  figure 0  line, closes the figure", "x 60  y 80", "U+0041 A  character 0",
        "glyph 2 A  Tressalt Quad Regular"}},
      // "Z" is not in the test face: it comes from the fallback face.
      {"Tressalt Quad", "AZ", 4, {"#4  figure 1  move", "", "U+005A Z  character 1", " Z  DejaVu Sans"}},
      // A base letter and a combining accent: one cluster, starting at the e.
      {"DejaVu Sans", "e\xCC\x81x", 0, {"#0  figure 0  move", "", "U+0065 e  character 0", " eacute  DejaVu Sans"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " " + c.text);
    useFont(c.family, -100);
    build(c.text);
    ASSERT_GT(FontOutLine->FCount, c.point);
    const std::vector<std::string> lines = PointReadout(*FontOutLine, inspector().FigureOfPoint(c.point), c.point);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (c.lines[k].empty()) continue;
      EXPECT_NE(lines[k].find(c.lines[k]), std::string::npos) << lines[k];
    }
    const ext::PathSource* s = FontOutLine->SourceOfPoint(c.point);
    ASSERT_NE(s, nullptr);
    ext::FaceInfo info;
    ASSERT_TRUE(ext::GetFaceInfo(s->faceId, info));
    if (std::string(c.text) == "AZ") {
      EXPECT_NE(info.family, "Tressalt Quad");
    }
  }
  // Every glyph of the accented e's cluster names the e; the x after it names
  // its own index, past the accent.
  useFont("DejaVu Sans", -100);
  build("e\xCC\x81x");
  for (std::size_t k = 0; k + 1 < FontOutLine->Sources().size(); ++k) EXPECT_EQ(FontOutLine->Sources()[k].charIndex, 0);
  EXPECT_EQ(FontOutLine->Sources().back().charIndex, 2);  // x: after e and the accent
  EXPECT_EQ(FontOutLine->Sources().back().codePoint, U'x');
}

// ---------------------------------------------------------------------------
// Overlays

TEST_F(Inspect, PointNumbersSitBesideTheirPointsAndGiveWayWhenCrowded) {
  build("A");  // M 10,80 L 10,30 L 60,30 L 60,80 Z
  inspector().SetOverlay(ovPointNumbers, true);
  // A number stands 3 pixels right of and above its point, and only where it
  // plainly labels it: no marker under it, no other point's marker and no
  // other number in the 4-pixel cells around it. Zooming in shows more.
  const struct {
    const char* name;
    ViewTransform at;
    std::vector<int> labelled;
  } cases[] = {
      {"actual size: every point apart", {1, 0, 0}, {0, 1, 2, 3}},
      // 12 pixels apart: the numbers of 0, 1 and 3 would each have a
      // neighbour's marker in the cells around them (0 and 3 the markers of
      // 1 and 2 above them, 1 the marker of 2 beside it); 2's is clear.
      {"a quarter: only the clear one", {0.25, 100, 100}, {2}},
      {"a sixteenth: all within 4 pixels", {1.0 / 16, 100, 100}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    inspector().SetTransform(c.at);
    const QImage img = view();
    std::vector<int> labelled;
    for (int i = 0; i < FontOutLine->FCount; ++i) {
      const TPoint p = FontOutLine->FPoints[i];
      const int x = static_cast<int>(std::floor(p.X * c.at.Scale + c.at.OffsetX + 0.5));
      const int y = static_cast<int>(std::floor(p.Y * c.at.Scale + c.at.OffsetY + 0.5));
      if (countColor(img, overlay_colors::kNumber, x + 3, y - 8, x + 6, y - 3) > 0) labelled.push_back(i);
    }
    EXPECT_EQ(labelled, c.labelled);
    if (c.labelled.empty()) {
      EXPECT_EQ(countColor(img, overlay_colors::kNumber), 0);
    }
  }
  // The digit 1 beside (10, 30): a column of five pixels at x = 15.
  inspector().ActualSize();
  const QImage img = view();
  for (int y = 22; y <= 26; ++y) EXPECT_EQ(pixel(img, 15, y), overlay_colors::kNumber) << y;
  EXPECT_EQ(countColor(img, overlay_colors::kNumber, 13, 22, 15, 27), 0);
}

TEST_F(Inspect, FigureStartsShowOneArrowPerFigureOuterAndInnerApart) {
  build("AO");  // A: one outer figure; O: an outer square with an inner one
  inspector().SetOverlay(ovFigureStarts, true);
  const QImage img = view();
  int outer = 0, inner = 0;
  const auto& figures = std::vector<int>{0, 4, 8};
  for (int first : figures) {
    const TPoint p = FontOutLine->FPoints[first];
    outer += countColor(img, overlay_colors::kOuterStart, p.X - 16, p.Y - 16, p.X + 17, p.Y + 17) > 0;
    inner += countColor(img, overlay_colors::kInnerStart, p.X - 16, p.Y - 16, p.X + 17, p.Y + 17) > 0;
  }
  EXPECT_EQ(outer, 2);
  EXPECT_EQ(inner, 1);
  // A's arrow runs up its left edge from (10, 80) towards (10, 30).
  EXPECT_EQ(pixel(img, 10, 72), overlay_colors::kOuterStart);
  EXPECT_EQ(countColor(img, overlay_colors::kOuterStart, 0, 81, 656, 199), 0);
}

TEST_F(Inspect, HandlesJoinOnCurvePointsToTheirControlPoints) {
  build("B");  // M 0,80 C 20,40 40,40 60,80 Z
  inspector().SetOverlay(ovHandles, true);
  const QImage img = view();
  // Halfway along each handle: (0,80)-(20,40) and (60,80)-(40,40).
  EXPECT_EQ(pixel(img, 10, 60), overlay_colors::kHandle);
  EXPECT_EQ(pixel(img, 50, 60), overlay_colors::kHandle);
  EXPECT_EQ(countColor(img, overlay_colors::kHandle, 0, 0, 656, 38), 0);  // nothing above the control points
  inspector().SetOverlay(ovHandles, false);
  EXPECT_EQ(countColor(view(), overlay_colors::kHandle), 0);
}

TEST_F(Inspect, LevelAndUprightHandlesAreWholeOnePixelLines) {
  build("D");  // a round figure; a curve from (30, 80) by (50, 80) and (60, 70) to (60, 50)
  ASSERT_GE(FontOutLine->FCount, 7);
  ASSERT_EQ(FontOutLine->FPoints[3].X, 30);
  ASSERT_EQ(FontOutLine->FPoints[4].X, 50);
  ASSERT_EQ(FontOutLine->FPoints[5].Y, 70);
  inspector().SetOverlay(ovHandles, true);
  const QImage img = view();
  // The level handle (30, 80)-(50, 80) and the upright one (60, 50)-(60, 70),
  // between the markers at their ends; one pixel thick.
  for (int x = 32; x <= 48; ++x) EXPECT_EQ(pixel(img, x, 80), overlay_colors::kHandle) << x;
  for (int y = 52; y <= 68; ++y) EXPECT_EQ(pixel(img, 60, y), overlay_colors::kHandle) << y;
  EXPECT_EQ(countColor(img, overlay_colors::kHandle, 32, 81, 49, 82), 0);
  EXPECT_EQ(countColor(img, overlay_colors::kHandle, 61, 52, 62, 69), 0);
}

TEST_F(Inspect, MetricLinesAndGlyphBoxes) {
  build("A A");
  inspector().SetOverlay(ovMetrics, true);
  const QImage img = view();
  // Ascent 80 and descent 20: lines at 0, 80 (baseline) and 100.
  EXPECT_EQ(pixel(img, 400, 0), overlay_colors::kAscentDescent);
  EXPECT_EQ(pixel(img, 400, 80), overlay_colors::kBaseline);
  EXPECT_EQ(pixel(img, 400, 100), overlay_colors::kAscentDescent);
  // Each A's box spans its advance (70 pixels; its ink is 10 to 60) from
  // ascent to descent; the space (30 pixels) has no points and no box.
  for (int x : {0, 70, 100, 170}) EXPECT_EQ(pixel(img, x, 15), overlay_colors::kGlyphBox) << x;
  for (int x : {10, 60, 110, 160}) EXPECT_NE(pixel(img, x, 15), overlay_colors::kGlyphBox) << x;
  EXPECT_EQ(countColor(img, overlay_colors::kGlyphBox, 71, 1, 100, 80), 0);
}

TEST_F(Inspect, SafeMarkersDifferInShape) {
  build("AB");  // A's start (10, 80) and corner (10, 30); B's control point (90, 40)
  inspector().SetOverlay(ovSafeMarkers, true);
  const QImage img = view();
  using namespace overlay_colors;
  // The start: a hollow 5 x 5 square.
  for (auto [x, y] : {std::pair{8, 78}, {12, 78}, {8, 82}, {12, 82}}) EXPECT_EQ(pixel(img, x, y), kSafeMove);
  EXPECT_EQ(pixel(img, 9, 79), face());
  // A line point: a filled 3 x 3 square.
  expectMarker(img, 10, 30, kSafeLine);
  // A Bezier point: a 5 x 5 cross, its corners empty.
  for (auto [x, y] : {std::pair{88, 40}, {92, 40}, {90, 38}, {90, 42}}) EXPECT_EQ(pixel(img, x, y), kSafeBezier);
  EXPECT_EQ(pixel(img, 89, 39), face());
  EXPECT_EQ(countColor(img, kRed) + countColor(img, kBlue), 0);
}

TEST_F(Inspect, SafeMarkersTellOnCurveBezierPointsFromControlPoints) {
  build("AB");
  inspector().SetOverlay(ovSafeMarkers, true);
  const QImage img = view();
  // The third of each triple of Bezier points is on the curve: a filled
  // diamond, whose diagonal neighbours a control point's cross leaves empty.
  int run = 0, onCurve = -1, control = -1;
  for (int i = 0; i < FontOutLine->FCount; ++i) {
    run = (FontOutLine->FTypes[i] & ~PT_CLOSEFIGURE) == PT_BEZIERTO ? run + 1 : 0;
    if (run > 0 && run % 3 == 0 && onCurve < 0) onCurve = i;
    if (run == 1 && control < 0) control = i;
  }
  ASSERT_GE(onCurve, 0);
  const TPoint on = FontOutLine->FPoints[onCurve], c = FontOutLine->FPoints[control];
  using namespace overlay_colors;
  for (auto [dx, dy] : {std::pair{0, 0}, {1, 1}, {-1, -1}, {2, 0}, {0, -2}})
    EXPECT_EQ(pixel(img, on.X + dx, on.Y + dy), kSafeBezier) << dx << "," << dy;
  EXPECT_EQ(pixel(img, c.X, c.Y), kSafeBezier);
  EXPECT_NE(pixel(img, c.X + 1, c.Y + 1), kSafeBezier);
}

// ---------------------------------------------------------------------------
// Saving, copying and the menu

TEST_F(Inspect, SavedSvgIsThePlainViewsPicture) {
  build("ABEOD");
  inspector().SetOverlay(ovHandles, true);
  inspector().ZoomIn();  // what is saved does not depend on the view's zoom
  const std::string file = testing_support::writeTempFile("view.svg", "");
  inspector().SaveSvg(file);
  std::string today;
  exporter::WriteViewSvg(FontOutLine->FPoints.get(), FontOutLine->FTypes.get(), FontOutLine->FCount,
                         Form1->PaintBox3->Width(), Form1->PaintBox3->Height(), ColorToRGB(clBtnFace), today);
  EXPECT_EQ(readFile(file), today);
  EXPECT_THROW(inspector().SaveSvg("/nonexistent-folder/view.svg"), Exception);
}

// outline-points' output for a text in the test face at the view test's size.
std::string outlinePoints(const std::string& format, const std::string& text) {
  const std::string command = std::string("'") + OUTLINE_POINTS + "' --font-file '" + TEST_FONT_DIR +
                              "/TressaltTest-Quad.ttf' --face 'Tressalt Quad' --height -100 --charset 1 --format " +
                              format + " '" + text + "'";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << command;
  }
  return out;
}

TEST_F(Inspect, SavedJsonIsTheCommandLinesJson) {
  // Letters of the test face only: a character it lacks falls back to a face
  // ranked for the family, which fontconfig ranks differently in this process
  // (the face registered by name) and in outline-points (the face from its file).
  for (const char* text : {"ABEOD", "A B", "O.C"}) {
    SCOPED_TRACE(text);
    build(text);
    const std::string file = testing_support::writeTempFile("points.json", "");
    inspector().SaveJson(file);
    const std::string saved = readFile(file);
    EXPECT_EQ(saved, outlinePoints("json", text));
    EXPECT_NE(saved.find("\"codePoint\""), std::string::npos) << saved.substr(0, 400);
  }
  // The view's SVG as the command line draws it, too (the picture as large as
  // the text there, as large as the view here).
  build("AB");
  EXPECT_NE(outlinePoints("svg", "AB").find("<path"), std::string::npos);
}

TEST_F(Inspect, SavedPngIsTheViewAtTheChosenScale) {
  build("A");
  inspector().SetOverlay(ovHandles, true);  // any non-plain view
  const std::string file = testing_support::writeTempFile("view.png", "");
  inspector().SavePng(file, 2);
  const QImage img(QString::fromStdString(file));
  ASSERT_EQ(img.width(), 656 * 2);
  ASSERT_EQ(img.height(), 199 * 2);
  // Twice the geometry, markers still 3 x 3 pixels, the edge one pixel wide.
  expectMarker(img, 20, 60, kRed);
  EXPECT_EQ(pixel(img, 18, 60), face());
  EXPECT_EQ(pixel(img, 60, 60), kBlack);
  EXPECT_EQ(pixel(img, 60, 59), face());
}

TEST_F(Inspect, CopyPutsThePointListAndTheSvgOnTheClipboard) {
  build("A");
  QTest::keyClick(box(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(Clipboard()->AsText(), "count 4\n10 80 6\n10 30 2\n60 30 2\n60 80 3\n");
  EXPECT_EQ(Clipboard()->Data("image/svg+xml"), inspector().ViewSvg());
}

TEST_F(Inspect, RightClickOpensTheMenuAndItsItemsToggleOverlays) {
  build("A");
  TPopupMenu* menu = inspector().Menu();
  ASSERT_EQ(Form1->PaintBox3->PopupMenu, menu);
  bool shown = false;
  QTimer::singleShot(0, [&] {
    shown = menu->Showing();
    menu->CloseUp();
  });
  QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(100, 100), box()->mapToGlobal(QPoint(100, 100)));
  QApplication::sendEvent(box(), &e);
  EXPECT_TRUE(shown);
  // From the keyboard: Shift+F10 and the Menu key.
  for (auto [key, keys] : {std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)},
                           {Qt::Key_Menu, Qt::KeyboardModifiers(Qt::NoModifier)}}) {
    shown = false;
    QTimer::singleShot(0, [&] {
      shown = menu->Showing();
      menu->CloseUp();
    });
    if (key == Qt::Key_Menu) {  // the platform sends the Menu key as a context-menu event
      QContextMenuEvent k(QContextMenuEvent::Keyboard, QPoint(8, 8), box()->mapToGlobal(QPoint(8, 8)));
      QApplication::sendEvent(box(), &k);
    } else {
      QTest::keyClick(box(), key, keys);
    }
    EXPECT_TRUE(shown) << key;
  }
  const struct {
    const char* caption;
    TOverlay overlay;
  } items[] = {{"点の番号", ovPointNumbers}, {"図形の始点と向き", ovFigureStarts}, {"ベジェのハンドル", ovHandles},
               {"基準線とグリフの枠", ovMetrics}, {"色覚に配慮したマーカー", ovSafeMarkers}};
  for (const auto& it : items) {
    SCOPED_TRACE(it.caption);
    TMenuItem* item = menu->Items()->Find(it.caption);
    ASSERT_NE(item, nullptr);
    item->Click();
    EXPECT_TRUE(inspector().Overlays() & it.overlay);
    item->Click();
    EXPECT_FALSE(inspector().Overlays() & it.overlay);
  }
  menu->Items()->Find("拡大")->Click();
  EXPECT_NEAR(inspector().Transform().Scale, std::sqrt(2.0), 1e-12);
  menu->Items()->Find("等倍")->Click();
  EXPECT_TRUE(inspector().Plain());
  for (const char* caption : {"SVG で保存...", "PNG で保存", "JSON で保存...", "コピー", "行全体を表示", "行頭へ", "行末へ"})
    EXPECT_NE(menu->Items()->Find(caption), nullptr) << caption;
}

TEST_F(Inspect, OverlayKeysToggleAndTheDefaultStaysPlain) {
  build("A");
  EXPECT_TRUE(inspector().Plain());
  EXPECT_EQ(inspector().Overlays(), 0u);
  const struct {
    Qt::Key key;
    TOverlay overlay;
  } keys[] = {{Qt::Key_N, ovPointNumbers}, {Qt::Key_D, ovFigureStarts}, {Qt::Key_H, ovHandles},
              {Qt::Key_M, ovMetrics},      {Qt::Key_B, ovSafeMarkers}};
  for (const auto& k : keys) {
    QTest::keyClick(box(), k.key);
    EXPECT_TRUE(inspector().Overlays() & k.overlay);
  }
  for (const auto& k : keys) QTest::keyClick(box(), k.key);
  EXPECT_TRUE(inspector().Plain());
}

TEST_F(Inspect, ARebuildInTheSameArraysIsIndexedAgain) {
  build("AB");  // A: (10, 80) (10, 30) (60, 30) (60, 80); B from (70, 80)
  const PointListId before = FontOutLine->ListId();
  EXPECT_EQ(inspector().HitTest(10, 30), 1);
  EXPECT_EQ(inspector().HitTest(130, 30), -1);
  // The same count again in the same arrays, and only the read tells the
  // lists apart: a build takes over the arrays the line was recorded into and
  // hands the list's to the next recording, so the second build after this
  // one is back in these arrays, with no look between. B now comes first; A's
  // top-left corner is point 5 at (80, 30).
  build("BA");
  build("BA");
  ASSERT_EQ(FontOutLine->ListId().points, before.points);
  ASSERT_EQ(FontOutLine->ListId().count, before.count);
  EXPECT_FALSE(FontOutLine->ListId() == before);
  EXPECT_EQ(inspector().HitTest(10, 30), -1);
  EXPECT_EQ(inspector().HitTest(130, 30), 6);
  EXPECT_EQ(inspector().HitTest(80, 30), 5);
}

TEST_F(Inspect, AChangedListIsIndexedAgainBeforeItIsPainted) {
  build("AB");
  inspector().SetOverlay(ovHandles, true);
  (void)view();
  // The list replaced behind the view's back, as the hostile tests do.
  FontOutLine->FCount = 1;
  FontOutLine->FPoints = std::make_unique<TPoint[]>(1);
  FontOutLine->FTypes = std::make_unique<BYTE[]>(1);
  FontOutLine->FPoints[0] = {5, 5};
  FontOutLine->FTypes[0] = PT_MOVETO;
  inspector().ZoomIn();
  EXPECT_EQ(inspector().FigureOfPoint(0), 0);
  EXPECT_EQ(inspector().FigureOfPoint(1), -1);
  inspector().ActualSize();
  EXPECT_EQ(inspector().HitTest(6, 6), 0);
  // A count without arrays, and a failed query's list: nothing to find,
  // pin or paint.
  for (int count : {5, -1}) {
    SCOPED_TRACE(count);
    FontOutLine->FCount = count;
    FontOutLine->FPoints.reset();
    FontOutLine->FTypes.reset();
    EXPECT_EQ(inspector().HitTest(6, 6), -1);
    inspector().Pin(0);
    EXPECT_EQ(inspector().Pinned(), -1);
    QTest::keyClick(box(), Qt::Key_Right);
    EXPECT_EQ(inspector().Pinned(), -1);
    expectMarker(view(), 1, 1, face());
  }
}

}  // namespace
