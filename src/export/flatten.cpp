// Flattening: every Bézier segment of a figure replaced by chords within a
// tolerance, and the default tolerance of the fabrication steps.
//
// A cubic Bézier sampled at n equal parameter steps stays within
//   (3 * 2 / 8) * M / n^2,  M = max |P[i] - 2 P[i+1] + P[i+2]|  (Wang's bound)
// of its chords, so n = ceil(sqrt(0.75 * M / tol)) keeps every chord within tol.

#include <algorithm>
#include <cmath>
#include <vector>

#include "export/export.h"
#include "export/geometry.h"
#include "export/walk.h"

namespace exporter {

namespace {

constexpr int kMaxSteps = 1 << 16;

int stepsFor(const Point& p0, const Point& p1, const Point& p2, const Point& p3, double tol) {
  const double ax = p0.x - 2 * p1.x + p2.x, ay = p0.y - 2 * p1.y + p2.y;
  const double bx = p1.x - 2 * p2.x + p3.x, by = p1.y - 2 * p2.y + p3.y;
  const double m = std::sqrt(std::max(ax * ax + ay * ay, bx * bx + by * by));
  if (!(m > 0)) return 1;
  const double n = std::ceil(std::sqrt(0.75 * m / tol));
  return n >= kMaxSteps || !std::isfinite(n) ? kMaxSteps : std::max(1, static_cast<int>(n));
}

Point cubicAt(const Point& p0, const Point& p1, const Point& p2, const Point& p3, double t) {
  const double s = 1 - t;
  const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
  return Point{a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y, PT_LINETO};
}

}  // namespace

std::vector<Point> flattened(const Figure& f, double tol) {
  struct Chords {
    std::vector<Point>& out;
    double tol;
    void moveTo(const Point& p) { out.push_back(p); }
    void lineTo(const Point& p) { out.push_back(Point{p.x, p.y, PT_LINETO}); }
    void cubicTo(const Point& c1, const Point& c2, const Point& p) {
      const Point p0 = out.back();
      const int n = stepsFor(p0, c1, c2, p, tol);
      for (int j = 1; j < n; ++j) out.push_back(cubicAt(p0, c1, c2, p, static_cast<double>(j) / n));
      out.push_back(Point{p.x, p.y, PT_LINETO});
    }
    void close() { out.back().type |= PT_CLOSEFIGURE; }
  };
  std::vector<Point> out;
  out.reserve(f.points.size());
  forEachSegment(f, Chords{out, tol});
  return out;
}

double DefaultTolerance(const Document& doc) { return doc.em > 0 ? doc.em / 2000 : 0.01; }

void Flatten(Document& doc, double tol) {
  if (!(tol > 0)) tol = DefaultTolerance(doc);
  for (Line& l : doc.lines)
    for (Figure& f : l.figures) f.points = flattened(f, tol);
}

}  // namespace exporter
