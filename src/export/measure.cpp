// Measuring: a figure's area and length, and the totals of a document (figures,
// points, segments, cut length, filled area).

#include <cmath>
#include <vector>

#include "export/export.h"
#include "export/figures.h"
#include "export/geometry.h"
#include "export/walk.h"

namespace exporter {

void areaAndLength(const std::vector<Point>& flat, double& area, double& length) {
  area = length = 0;
  const std::size_t n = flat.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Point& a = flat[i];
    const Point& b = flat[(i + 1) % n];
    if (i + 1 == n && !(a.type & PT_CLOSEFIGURE)) break;  // an open figure has no closing segment
    area += a.x * b.y - b.x * a.y;
    length += std::hypot(b.x - a.x, b.y - a.y);
  }
  area /= 2;
}

namespace {

// Adds one figure to the totals: its points and segments, its length and its
// signed area (into `area`).
void measureFigure(const Figure& f, double tol, Stats& s, double& area) {
  ++s.figures;
  s.points += f.points.size();
  struct Count {
    std::size_t& n;
    void moveTo(const Point&) {}
    void lineTo(const Point&) { ++n; }
    void cubicTo(const Point&, const Point&, const Point&) { ++n; }
    void close() {}
  };
  forEachSegment(f, Count{s.segments});
  if (f.closed() && f.points.size() > 1 &&
      (f.points.back().x != f.points.front().x || f.points.back().y != f.points.front().y))
    ++s.segments;
  double a = 0, len = 0;
  areaAndLength(flattened(f, tol), a, len);
  area += a;
  s.length += len;
}

}  // namespace

Stats Measure(const Document& doc) {
  Stats s;
  const double tol = DefaultTolerance(doc) / 10;
  double area = 0;
  for (const Line& line : doc.lines)
    for (const Figure& f : line.figures) measureFigure(f, tol, s, area);
  s.area = std::fabs(area);
  return s;
}

Stats Measure(const DocumentView& view) {
  // One figure at a time in output units, as MakeDocument would make it.
  struct Walk {
    const double tol;
    Stats s;
    double area = 0;
    Figure f;
    void line(std::size_t, const Line&) {}
    void figure(const FigureHeader&) { f.points.clear(); }
    void point(const Point& p) { f.points.push_back(p); }
    void endFigure() { measureFigure(f, tol, s, area); }
    void endLine() {}
  } walk{DefaultTolerance(view.header()) / 10, {}, 0, {}};
  walkFigures(view, walk);
  walk.s.area = std::fabs(walk.area);
  return walk.s;
}

}  // namespace exporter
