// The hole rule: a figure is a hole when its glyph is empty just inside it and
// filled just outside, asked at places along its outline (hole_rule.h says it
// in full); the classifier of one glyph's flattened figures, and its adaptor
// from the engine's point list.

#include "export/hole_rule.h"

#include <algorithm>
#include <cmath>

#include "export/figures.h"
#include "export/geometry.h"

namespace exporter {

namespace {

// How many times a flattened figure, closed, winds around (x, y): positive
// counter-clockwise as its shoelace area is, 0 outside it.
int windingNumber(double x, double y, const std::vector<Point>& poly) {
  int w = 0;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Point &a = poly[j], &b = poly[i];
    const double side = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);  // > 0: the point left of a to b
    if (a.y <= y) {
      if (b.y > y && side > 0) ++w;
    } else if (b.y <= y && side < 0) {
      --w;
    }
  }
  return w;
}

// A flattened figure with its box, for asking whether a point is inside.
struct Outline {
  const std::vector<Point>* points = nullptr;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

Outline outlineOf(const std::vector<Point>& flat) {
  Outline o;
  o.points = &flat;
  if (flat.empty()) return o;
  o.minX = o.maxX = flat[0].x;
  o.minY = o.maxY = flat[0].y;
  for (const Point& p : flat) {
    o.minX = std::min(o.minX, p.x), o.maxX = std::max(o.maxX, p.x);
    o.minY = std::min(o.minY, p.y), o.maxY = std::max(o.maxY, p.y);
  }
  return o;
}

// The figures of a glyph indexed by their boxes: a grid over the glyph's box
// whose cells list the figures whose box meets them, so that asking whether a
// point is filled looks only at the figures whose box holds it (outside its
// box a figure winds around nothing). A glyph of thousands of small contours
// then costs about its contours, not their square. A figure whose box covers
// many cells is kept in one list asked everywhere instead.
class FigureIndex {
 public:
  explicit FigureIndex(const std::vector<Outline>& glyph) : glyph_(glyph) {
    bool any = false;
    for (const Outline& o : glyph) {
      if (o.points->size() <= 2) continue;
      if (!any) minX_ = o.minX, minY_ = o.minY, maxX_ = o.maxX, maxY_ = o.maxY, any = true;
      minX_ = std::min(minX_, o.minX), minY_ = std::min(minY_, o.minY);
      maxX_ = std::max(maxX_, o.maxX), maxY_ = std::max(maxY_, o.maxY);
    }
    side_ = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(glyph.size()))), 1, 64);
    cellW_ = (maxX_ - minX_) / side_, cellH_ = (maxY_ - minY_) / side_;
    cells_.resize(static_cast<std::size_t>(side_) * static_cast<std::size_t>(side_));
    for (std::size_t i = 0; i < glyph.size(); ++i) {
      const Outline& o = glyph[i];
      if (o.points->size() <= 2) continue;
      const int x0 = cellX(o.minX), x1 = cellX(o.maxX), y0 = cellY(o.minY), y1 = cellY(o.maxY);
      if ((x1 - x0 + 1) * (y1 - y0 + 1) > 16) {
        wide_.push_back(i);
        continue;
      }
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) cells_[static_cast<std::size_t>(y * side_ + x)].push_back(i);
    }
  }

  // Whether the glyph's figures fill (x, y) by the non-zero rule, as glyphs fill.
  bool filledAt(double x, double y) const {
    int w = 0;
    auto add = [&](std::size_t i) {
      const Outline& o = glyph_[i];
      if (x >= o.minX && x <= o.maxX && y >= o.minY && y <= o.maxY) w += windingNumber(x, y, *o.points);
    };
    for (std::size_t i : wide_) add(i);
    if (x >= minX_ && x <= maxX_ && y >= minY_ && y <= maxY_)
      for (std::size_t i : cells_[static_cast<std::size_t>(cellY(y) * side_ + cellX(x))]) add(i);
    return w != 0;
  }

 private:
  int cellOf(double v, double lo, double size) const {
    if (!(size > 0)) return 0;
    return std::clamp(static_cast<int>((v - lo) / size), 0, side_ - 1);
  }
  int cellX(double x) const { return cellOf(x, minX_, cellW_); }
  int cellY(double y) const { return cellOf(y, minY_, cellH_); }

  const std::vector<Outline>& glyph_;
  double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0, cellW_ = 0, cellH_ = 0;
  int side_ = 1;
  std::vector<std::vector<std::size_t>> cells_;
  std::vector<std::size_t> wide_;
};

// Whether figure `self` of a glyph is a hole: along its outline, the glyph is
// filled just outside it and empty just inside. Up to 16 places along it are
// asked (the midpoints of evenly spread segments), a hair's breadth each way;
// places where both sides are filled (under another stroke) or both empty say
// nothing. When no place says anything, a figure turned against the glyph's
// largest is a hole, as fonts turn them.
bool isHole(std::size_t self, const std::vector<Outline>& glyph, const FigureIndex& index,
            const std::vector<double>& areas, std::size_t largest, double hair) {
  const std::vector<Point>& p = *glyph[self].points;
  const double inward = areas[self] > 0 ? 1 : -1;  // interior on the left of a positive figure
  const std::size_t n = p.size();
  const std::size_t step = std::max<std::size_t>(1, n / 16);
  int votes = 0;
  for (std::size_t k = 0; k < n; k += step) {
    const Point& a = p[k];
    const Point& b = p[(k + 1) % n];
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    if (!(length > 0)) continue;
    const double d = std::min(hair, length / 4);
    const double nx = -dy / length * inward * d, ny = dx / length * inward * d;
    const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    const bool in = index.filledAt(mx + nx, my + ny), out = index.filledAt(mx - nx, my - ny);
    votes += (!in && out) - (in && !out);
  }
  if (votes != 0) return votes > 0;
  const std::size_t big = std::fabs(areas[self]) >= std::fabs(areas[largest]) ? self : largest;
  return (areas[self] > 0) != (areas[big] > 0);
}

}  // namespace

std::vector<Hole> ClassifyGlyph(std::span<const std::vector<Point>> figures, double hair) {
  const std::size_t n = figures.size();
  std::vector<Outline> glyph;
  std::vector<double> areas(n);
  glyph.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    glyph.push_back(outlineOf(figures[i]));
    double length = 0;
    areaAndLength(figures[i], areas[i], length);
  }
  const FigureIndex index(glyph);
  std::size_t largest = 0;
  for (std::size_t j = 0; j < n; ++j)
    if (std::fabs(areas[j]) > std::fabs(areas[largest])) largest = j;
  std::vector<Hole> result(n, Hole::Outer);
  for (std::size_t i = 0; i < n; ++i)
    if (areas[i] != 0 && figures[i].size() > 2 && isHole(i, glyph, index, areas, largest, hair))
      result[i] = Hole::Hole;
  return result;
}

std::vector<Hole> ClassifyHoles(const TPoint* points, const BYTE* types, int count,
                                std::span<const pathform::PathSource> sources, double tol) {
  // The figures in the points' own units, each with its source; one glyph's
  // figures are consecutive (sources come in point order).
  std::vector<Figure> figures;
  const LineMap same;  // output units are the points' own
  if (count > 0 && points && types)
    pathform::forEachSegment(points, types, count, FigureMaker{points, sources, same, figures});
  std::vector<Hole> result(figures.size(), Hole::Outer);
  for (std::size_t first = 0; first < figures.size();) {
    std::size_t end = first + 1;
    while (end < figures.size() && figures[end].source == figures[first].source) ++end;
    if (figures[first].source >= 0) {
      std::vector<std::vector<Point>> glyph;
      glyph.reserve(end - first);
      for (std::size_t i = first; i < end; ++i) glyph.push_back(flattened(figures[i], tol));
      const std::vector<Hole> holes = ClassifyGlyph(glyph, tol / 4);
      std::copy(holes.begin(), holes.end(), result.begin() + static_cast<std::ptrdiff_t>(first));
    }
    first = end;
  }
  return result;
}

std::vector<Hole> ClassifyHoles(const pathform::PathData& path, double tol) {
  return ClassifyHoles(path.points.data(), path.types.data(), static_cast<int>(path.size()), path.sources, tol);
}

}  // namespace exporter
