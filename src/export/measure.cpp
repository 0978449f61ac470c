// Measuring: a figure's area and length, and the totals of a document (figures,
// points, segments, cut length, filled area).

#include <cmath>
#include <vector>

#include "export/export.h"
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

Stats Measure(const Document& doc) {
  Stats s;
  const double tol = DefaultTolerance(doc) / 10;
  double area = 0;
  for (const Line& line : doc.lines)
    for (const Figure& f : line.figures) {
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
  s.area = std::fabs(area);
  return s;
}

}  // namespace exporter
