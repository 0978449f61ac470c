// Orientation: outer figures turned counter-clockwise and holes clockwise, as
// the picture is seen (which figures are holes: hole_rule.cpp), and the
// reversal of a figure that turns one.

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "export/export.h"
#include "export/geometry.h"
#include "export/hole_rule.h"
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

// Counter-clockwise as seen: a positive shoelace area when y runs upwards, a
// negative one when it runs downwards.
double outerSignOf(bool yUp) { return yUp ? 1 : -1; }

// Whether a figure's flattened chords run against what it is (an outer figure
// counter-clockwise, a hole clockwise, as seen).
bool runsAgainst(const std::vector<Point>& flat, bool hole, double outerSign) {
  double area = 0, length = 0;
  areaAndLength(flat, area, length);
  return area * (hole ? -outerSign : outerSign) < 0;
}

}  // namespace

void Orient(Document& doc, double tol) {
  if (!(tol > 0)) tol = DefaultTolerance(doc);
  const double outerSign = outerSignOf(doc.options.yUp);
  for (Line& line : doc.lines) {
    const std::size_t n = line.figures.size();
    std::vector<std::vector<Point>> flat(n);
    for (std::size_t i = 0; i < n; ++i) flat[i] = flattened(line.figures[i], tol);
    // Which figures are holes is decided before any is turned. Figures of one
    // glyph are weighed against each other; a glyph has few.
    std::vector<char> hole(n);
    std::unordered_map<int, std::vector<std::size_t>> bySource;
    for (std::size_t i = 0; i < n; ++i) {
      const Figure& f = line.figures[i];
      hole[i] = f.hole == Hole::Hole;
      if (f.hole == Hole::Unknown && f.source >= 0) bySource[f.source].push_back(i);
    }
    for (const auto& [source, members] : bySource) {
      std::vector<std::vector<Point>> glyph;
      glyph.reserve(members.size());
      for (std::size_t i : members) glyph.push_back(flat[i]);
      const std::vector<Hole> holes = ClassifyGlyph(glyph, tol / 4);
      for (std::size_t k = 0; k < members.size(); ++k) hole[members[k]] = holes[k] == Hole::Hole;
    }
    for (std::size_t i = 0; i < n; ++i)
      if (runsAgainst(flat[i], hole[i], outerSign)) line.figures[i].points = reversed(line.figures[i]);
  }
}

std::vector<bool> GlyphTurns(std::span<const Figure> figures, double tol, bool yUp) {
  std::vector<bool> turns(figures.size());
  if (figures.empty()) return turns;
  std::vector<std::vector<Point>> flat;
  flat.reserve(figures.size());
  for (const Figure& f : figures) flat.push_back(flattened(f, tol));
  // Figures from no glyph are outer figures, as Orient leaves them.
  std::vector<Hole> holes(figures.size(), Hole::Outer);
  if (figures.front().source >= 0) holes = ClassifyGlyph(flat, tol / 4);
  for (std::size_t i = 0; i < figures.size(); ++i) turns[i] = runsAgainst(flat[i], holes[i] == Hole::Hole, outerSignOf(yUp));
  return turns;
}

}  // namespace exporter
