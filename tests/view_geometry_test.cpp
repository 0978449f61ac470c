// The outline view's geometry without the toolkit: the zoom-and-pan transform,
// fitting a line, and the indexes that find the point under the mouse, the
// figures and glyph boxes in view, and the figures that are holes.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "PointIndex.h"
#include "ViewTransform.h"

namespace {

// ---------------------------------------------------------------------------
// The transform

TEST(ViewTransform, ZoomAtKeepsTheOutlinePointUnderTheCursor) {
  const struct {
    ViewTransform start;
    double factor;
    double x, y;
    double scale;  // expected, after clamping
  } cases[] = {
      {{1, 0, 0}, 2, 10, 30, 2},
      {{1, 0, 0}, 0.5, 300, 100, 0.5},
      {{4, -120, 35}, 1.5, 655, 198, 6},
      {{0.25, 40, -8}, 1 / 3.0, 0, 0, 1 / 12.0},
      {{1, 0, 0}, 1000, 17, 17, 64},          // clamped at the largest scale
      {{1, 0, 0}, 1e-6, 600, 50, 1.0 / 16},   // and at the smallest
      {{64, 3, 3}, 2, 100, 100, 64},          // already at the top: nothing moves
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.factor) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    ViewTransform t = c.start;
    const double ox = t.ToOutlineX(c.x), oy = t.ToOutlineY(c.y);
    t.ZoomAt(t.Scale * c.factor, c.x, c.y);
    EXPECT_DOUBLE_EQ(t.Scale, c.scale);
    EXPECT_NEAR(t.ToOutlineX(c.x), ox, 1e-9);
    EXPECT_NEAR(t.ToOutlineY(c.y), oy, 1e-9);
  }
}

// A fitted extent lies inside the view with the edge margin around it, touches
// the margin on its tighter side and is centred on the other; one too wide for
// the smallest scale starts at the margin; a point-sized one takes the largest.
TEST(ViewTransform, FitExtentShowsTheWholeExtentWithItsMargin) {
  const struct {
    const char* name;
    double l, t, r, b, w, h;
    double scale;
    bool centredX;
  } cases[] = {
      {"wide line", 0, 0, 984, 100, 1000, 200, 1, true},
      {"tall glyph", 10, -50, 60, 134, 400, 200, 1, true},
      {"small glyph grows", 0, 0, 10, 10, 116, 116, 10, true},
      {"offset extent", -500, 20, 500, 120, 516, 400, 0.5, true},
      {"too wide even at 1/16", 0, 0, 100000, 80, 656, 200, 1.0 / 16, false},
      {"a single point", 5, 5, 5, 5, 100, 100, 64, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ViewTransform t = FitExtent(c.l, c.t, c.r, c.b, c.w, c.h);
    EXPECT_DOUBLE_EQ(t.Scale, c.scale);
    // Vertically always centred.
    EXPECT_NEAR(t.ToViewY(c.t) + t.ToViewY(c.b), c.h, 1e-9);
    if (c.centredX) {
      EXPECT_NEAR(t.ToViewX(c.l) + t.ToViewX(c.r), c.w, 1e-9);
      EXPECT_GE(t.ToViewX(c.l), kEdgeMargin - 1e-9);
      EXPECT_LE(t.ToViewX(c.r), c.w - kEdgeMargin + 1e-9);
    } else {
      EXPECT_NEAR(t.ToViewX(c.l), kEdgeMargin, 1e-9);
    }
  }
}

// ---------------------------------------------------------------------------
// The nearest point

TEST(PointGrid, FindsTheNearestPointWithinTheRadius) {
  // Two points on one spot (4 and 5), one far away, one at the 32-bit edge.
  const std::vector<TPoint> points = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {100, 50}, {100, 50}, {INT_MAX, INT_MIN}};
  PointGrid grid;
  grid.Build(points.data(), static_cast<int>(points.size()));
  const struct {
    const char* name;
    double x, y, radius;
    int expected;
  } cases[] = {
      {"on a point", 10, 10, 5, 2},
      {"nearer of two", 6, 0, 5, 1},
      {"just inside", 0, 4.99, 5, 0},
      {"exactly at the radius", 0, 5, 5, 3},  // the later of two at equal distance
      {"just outside", 15.01, 10, 5, -1},
      {"radius zero on a point", 0, 10, 0, 3},
      {"radius zero beside it", 0, 10.5, 0, -1},
      {"two on one spot: the later", 100, 50, 3, 5},
      {"far outside the grid", -1000, -1000, 5, -1},
      {"negative radius", 0, 0, -1, -1},
      {"NaN radius", 0, 0, std::nan(""), -1},
      {"at the 32-bit corner", 2147483647.0, -2147483648.0, 1, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(grid.Nearest(points.data(), c.x, c.y, c.radius), c.expected);
  }
  grid.Build(nullptr, 0);
  EXPECT_EQ(grid.Nearest(nullptr, 0, 0, 10), -1);
}

// ---------------------------------------------------------------------------
// Figures

// Two squares side by side, the second with a square counter turning the other
// way, and a tail that is not in path form.
struct Squares {
  std::vector<TPoint> p = {
      {0, 0},   {10, 0},  {10, 10}, {0, 10},                  // 0: outer, 0..10
      {20, 0},  {40, 0},  {40, 20}, {20, 20},                 // 1: outer, 20..40
      {25, 5},  {25, 15}, {35, 15}, {35, 5},                  // 2: its counter
      {60, 60}, {70, 70},                                     // 3: a tail (line points without a move)
  };
  std::vector<BYTE> t = {
      PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE,
      PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE,
      PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE,
      PT_LINETO, PT_LINETO,
  };
  int count() const { return static_cast<int>(p.size()); }
};

TEST(FigureIndex, FindsFiguresByRectangleAndByPoint) {
  const Squares s;
  FigureIndex index;
  index.Build(s.p.data(), s.t.data(), s.count());
  ASSERT_EQ(index.Figures().size(), 4u);
  EXPECT_EQ(index.Figures()[3].first, 12);
  EXPECT_EQ(index.Figures()[3].count, 2);
  const struct {
    const char* name;
    double l, t, r, b;
    std::vector<int> expected;
  } queries[] = {
      {"everything", -100, -100, 100, 100, {0, 1, 2, 3}},
      {"touching the first's right edge", 10, 0, 15, 5, {0}},
      {"just past it", 10.5, 0, 19.5, 5, {}},
      {"inside the counter", 30, 10, 31, 11, {1, 2}},
      {"below everything", -100, 71, 100, 100, {}},
      {"the tail's corner", 70, 70, 70, 70, {3}},
  };
  for (const auto& q : queries) {
    SCOPED_TRACE(q.name);
    std::vector<int> out;
    index.Query(q.l, q.t, q.r, q.b, out);
    EXPECT_EQ(out, q.expected);
  }
  const std::pair<int, int> ofPoint[] = {{-1, -1}, {0, 0}, {3, 0}, {4, 1}, {11, 2}, {12, 3}, {13, 3}, {14, -1}};
  for (const auto& [point, figure] : ofPoint) EXPECT_EQ(index.FigureOfPoint(point), figure) << point;
  index.Build(nullptr, nullptr, 0);
  EXPECT_TRUE(index.Figures().empty());
  EXPECT_EQ(index.FigureOfPoint(0), -1);
}

TEST(FigureHoles, ACounterTurningAgainstTheFigureAroundItIsAHole) {
  const Squares s;
  FigureIndex index;
  index.Build(s.p.data(), s.t.data(), 12);  // the three closed figures
  // As one list: the second square is the largest, and the counter turns
  // against it.
  EXPECT_EQ(FigureHoles(s.p.data(), s.t.data(), 12, index.Figures(), {}), (std::vector<bool>{false, false, true}));
  // As two glyphs; and the counter alone as a glyph of its own, its own largest.
  pathform::PathSource first, second, third;
  first.firstPoint = 0, first.pointCount = 4;
  second.firstPoint = 4, second.pointCount = 8;
  EXPECT_EQ(FigureHoles(s.p.data(), s.t.data(), 12, index.Figures(), {first, second}),
            (std::vector<bool>{false, false, true}));
  second.pointCount = 4;
  third.firstPoint = 8, third.pointCount = 4;
  EXPECT_EQ(FigureHoles(s.p.data(), s.t.data(), 12, index.Figures(), {first, second, third}),
            (std::vector<bool>{false, false, false}));
}

// The overlay colours figures by the rule --orient turns them by: a figure
// that turns against its glyph's largest one but fills (a dot drawn the other
// way round beside a ring) is an outer figure, not a hole, and a tail that
// breaks path form stays outer.
TEST(FigureHoles, AFigureThatFillsIsOuterWhicheverWayItTurns) {
  const std::vector<TPoint> p = {
      {20, 0},  {40, 0},  {40, 20}, {20, 20},  // a ring's outside
      {25, 5},  {25, 15}, {35, 15}, {35, 5},   // its counter, turned against it
      {50, 0},  {50, 4},  {54, 4},  {54, 0},   // a dot beside it, also turned against it
      {60, 60}, {70, 70},                      // a tail (line points without a move)
  };
  const std::vector<BYTE> t = {
      PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE,
      PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE,
      PT_MOVETO, PT_LINETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE,
      PT_LINETO, PT_LINETO,
  };
  const int n = static_cast<int>(p.size());
  FigureIndex index;
  index.Build(p.data(), t.data(), n);
  ASSERT_EQ(index.Figures().size(), 4u);
  pathform::PathSource glyph;
  glyph.firstPoint = 0, glyph.pointCount = 12;
  EXPECT_EQ(FigureHoles(p.data(), t.data(), n, index.Figures(), {glyph}),
            (std::vector<bool>{false, true, false, false}));
}

// ---------------------------------------------------------------------------
// Glyph boxes

TEST(GlyphBoxIndex, VisitsTheBoxesMeetingARange) {
  auto glyph = [](LONG pen, LONG advance, int charIndex = 0) {
    pathform::PathSource s;
    s.charIndex = charIndex, s.penX = pen, s.advance = advance;
    return s;
  };
  GlyphBoxIndex boxes;
  // 0..70, 70..140, a mark (no advance), a drawn box (no character), and one
  // whose advance runs past 32 bits.
  boxes.Build({glyph(0, 70), glyph(70, 70), glyph(100, 0), glyph(200, 50, -1), glyph(INT_MAX - 10, 100)});
  const struct {
    const char* name;
    double left, right;
    std::vector<LONG> lefts;  // right to left
  } cases[] = {
      {"all", -1000, 3.0e9, {INT_MAX - 10, 70, 0}},
      {"inside the first", 10, 20, {0}},
      {"a unit past the first's right", 71, 80, {70, 0}},
      {"two units past it", 72, 80, {70}},
      {"a unit before the second", 20, 69, {70, 0}},
      {"between the second and the last", 142, 1000, {}},
      {"at the 32-bit edge", 2147483647.0, 2147483647.0, {INT_MAX - 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<LONG> lefts;
    boxes.ForEachMeeting(c.left, c.right, [&](const GlyphBox& b) { lefts.push_back(b.left); });
    EXPECT_EQ(lefts, c.lefts);
  }
}

}  // namespace
