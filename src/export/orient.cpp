// Orientation: outer figures turned counter-clockwise and holes clockwise, as
// the picture is seen, and the reversal of a figure that turns one.

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "export/export.h"
#include "export/geometry.h"
#include "export/walk.h"

namespace exporter {

// The figure run backwards from the same start point. Segments, the closing
// line included, are reversed in order and each in itself; a closing line of
// zero length is no segment.
std::vector<Point> reversed(const Figure& f) {
  const std::vector<Point>& pts = f.points;
  if (pts.size() < 2) return pts;
  struct Seg {
    Point a, c1, c2, b;
    bool curve;
  };
  struct Segments {
    std::vector<Seg>& segs;
    Point at;
    void moveTo(const Point& p) { at = p; }
    void lineTo(const Point& p) {
      segs.push_back(Seg{at, {}, {}, p, false});
      at = p;
    }
    void cubicTo(const Point& c1, const Point& c2, const Point& p) {
      segs.push_back(Seg{at, c1, c2, p, true});
      at = p;
    }
    void close() {}
  };
  std::vector<Seg> segs;
  forEachSegment(f, Segments{segs, {}});
  const bool closed = f.closed();
  const Point& start = pts.front();
  const Point& last = pts.back();
  if (closed && (last.x != start.x || last.y != start.y)) segs.push_back(Seg{last, {}, {}, start, false});
  std::vector<Point> out;
  out.reserve(pts.size() + 1);
  out.push_back(Point{closed ? start.x : last.x, closed ? start.y : last.y, PT_MOVETO});
  for (auto it = segs.rbegin(); it != segs.rend(); ++it) {
    if (it->curve) {
      out.push_back(Point{it->c2.x, it->c2.y, PT_BEZIERTO});
      out.push_back(Point{it->c1.x, it->c1.y, PT_BEZIERTO});
      out.push_back(Point{it->a.x, it->a.y, PT_BEZIERTO});
    } else {
      out.push_back(Point{it->a.x, it->a.y, PT_LINETO});
    }
  }
  if (closed) {
    // The last segment ends where the figure starts: a line there is what the
    // close flag draws, so it goes; a curve stays and carries the flag.
    if ((out.back().type & ~PT_CLOSEFIGURE) == PT_LINETO && out.size() > 2) out.pop_back();
    out.back().type |= PT_CLOSEFIGURE;
  }
  return out;
}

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

// Whether a glyph's figures fill (x, y) by the non-zero rule, as glyphs fill.
bool filledAt(double x, double y, const std::vector<Outline>& glyph) {
  int w = 0;
  for (const Outline& o : glyph)
    if (o.points->size() > 2 && y >= o.minY && y <= o.maxY && x <= o.maxX) w += windingNumber(x, y, *o.points);
  return w != 0;
}

// Whether figure `self` of a glyph is a hole: along its outline, the glyph is
// filled just outside it and empty just inside. Up to 16 places along it are
// asked (the midpoints of evenly spread segments), a hair's breadth each way;
// places where both sides are filled (under another stroke) or both empty say
// nothing. When no place says anything, a figure turned against the glyph's
// largest is a hole, as fonts turn them.
bool isHole(std::size_t self, const std::vector<Outline>& glyph, const std::vector<double>& areas, double hair) {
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
    const bool in = filledAt(mx + nx, my + ny, glyph), out = filledAt(mx - nx, my - ny, glyph);
    votes += (!in && out) - (in && !out);
  }
  if (votes != 0) return votes > 0;
  std::size_t largest = self;
  for (std::size_t j = 0; j < areas.size(); ++j)
    if (std::fabs(areas[j]) > std::fabs(areas[largest])) largest = j;
  return (areas[self] > 0) != (areas[largest] > 0);
}

}  // namespace

void Orient(Document& doc, double tol) {
  if (!(tol > 0)) tol = DefaultTolerance(doc);
  // Counter-clockwise as seen: a positive shoelace area when y runs upwards, a
  // negative one when it runs downwards.
  const double outerSign = doc.options.yUp ? 1 : -1;
  for (Line& line : doc.lines) {
    const std::size_t n = line.figures.size();
    std::vector<std::vector<Point>> flat(n);
    std::vector<double> areas(n);
    for (std::size_t i = 0; i < n; ++i) {
      flat[i] = flattened(line.figures[i], tol);
      double length = 0;
      areaAndLength(flat[i], areas[i], length);
    }
    // Which figures are holes is decided before any is turned. Figures of one
    // glyph are weighed against each other; a glyph has few.
    std::vector<char> hole(n);
    std::unordered_map<int, std::vector<std::size_t>> bySource;
    for (std::size_t i = 0; i < n; ++i) {
      hole[i] = line.figures[i].hole == Hole::Hole;
      if (line.figures[i].hole == Hole::Unknown && line.figures[i].source >= 0) bySource[line.figures[i].source].push_back(i);
    }
    for (const auto& [source, members] : bySource) {
      std::vector<Outline> glyph;
      std::vector<double> glyphAreas;
      for (std::size_t i : members) glyph.push_back(outlineOf(flat[i])), glyphAreas.push_back(areas[i]);
      for (std::size_t k = 0; k < members.size(); ++k) {
        const std::size_t i = members[k];
        if (areas[i] != 0 && flat[i].size() > 2) hole[i] = isHole(k, glyph, glyphAreas, tol / 4);
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      const double want = hole[i] ? -outerSign : outerSign;
      if (areas[i] * want < 0) line.figures[i].points = reversed(line.figures[i]);
    }
  }
}

}  // namespace exporter
