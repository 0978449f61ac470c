// Union: the overlapping figures of each line merged into outer figures and
// holes through Clipper, figures that overlap nothing kept with their curves.
//
// Clipper works on integer coordinates: one Clipper unit is tol/64, so
// rounding moves no vertex by more than a small part of the tolerance; a
// tolerance coarser than the default still gets the default's grid, which
// keeps a coarse tolerance from rounding whole glyphs to a point.

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "export/export.h"
#include "export/geometry.h"

namespace exporter {

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;

Path toClipper(const std::vector<Point>& flat, double scale) {
  Path p;
  p.reserve(flat.size());
  for (const Point& q : flat) {
    const IntPoint ip(static_cast<cInt>(std::llround(q.x * scale)), static_cast<cInt>(std::llround(q.y * scale)));
    if (p.empty() || !(p.back() == ip)) p.push_back(ip);
  }
  while (p.size() > 1 && p.front() == p.back()) p.pop_back();
  return p;
}

// A figure's vertex set, to recognise a figure that came through the union unchanged.
std::vector<std::pair<cInt, cInt>> vertexKey(const Path& p) {
  std::vector<std::pair<cInt, cInt>> key;
  key.reserve(p.size());
  for (const IntPoint& q : p) key.emplace_back(q.X, q.Y);
  std::sort(key.begin(), key.end());
  return key;
}

// Unites one cluster of figures (indices into figures) and appends the result.
void uniteCluster(const std::vector<Figure>& figures, const std::vector<std::size_t>& cluster,
                  const std::vector<Path>& paths, double scale, double tol, int& shapes, std::vector<Figure>& out) {
  std::map<std::vector<std::pair<cInt, cInt>>, std::size_t> unchanged;  // vertex set -> figure
  ClipperLib::Clipper clipper;
  clipper.PreserveCollinear(true);
  bool anyArea = false;
  for (std::size_t i : cluster) {
    unchanged.emplace(vertexKey(paths[i]), i);
    // Clipper leaves out a figure without area (a small glyph's points
    // rounded onto one line); with nothing left it has nothing to unite and
    // says it failed, though the union is plainly empty.
    anyArea |= clipper.AddPath(paths[i], ClipperLib::ptSubject, true);
  }
  if (!anyArea) return;
  ClipperLib::PolyTree tree;
  if (!clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero))
    throw std::runtime_error("the union of the figures failed");
  // The tree is walked depth first, so every united shape's figures follow its
  // outer figure (a child of the tree's root) before the next shape begins.
  for (ClipperLib::PolyNode* node = tree.GetFirst(); node; node = node->GetNext()) {
    if (node->Parent == &tree) ++shapes;
    const Path& c = node->Contour;
    if (c.size() < 3) continue;
    Figure f;
    auto it = unchanged.find(vertexKey(c));
    if (it != unchanged.end()) {
      // Overlaps nothing: curves and source kept, turned the way the union
      // turns its contours so that outer figures and holes stay opposed.
      f = figures[it->second];
      double area = 0, length = 0;
      areaAndLength(flattened(f, tol), area, length);
      if ((area > 0) != (ClipperLib::Area(c) > 0)) f.points = reversed(f);
    } else {
      f.points.reserve(c.size());
      for (const IntPoint& q : c)
        f.points.push_back(Point{q.X / scale, q.Y / scale, f.points.empty() ? PT_MOVETO : PT_LINETO});
      f.points.back().type |= PT_CLOSEFIGURE;
    }
    f.source = -1;
    f.hole = node->IsHole() ? Hole::Hole : Hole::Outer;
    f.shape = shapes - 1;
    out.push_back(std::move(f));
  }
}

}  // namespace

void Unite(Document& doc, double tol) {
  if (!(tol > 0)) tol = DefaultTolerance(doc);
  const double scale = 64.0 / std::min(tol, DefaultTolerance(doc));
  for (Line& line : doc.lines) {
    const std::size_t n = line.figures.size();
    std::vector<Path> paths(n);
    std::vector<std::size_t> order;
    std::vector<std::pair<cInt, cInt>> spanX(n);  // each figure's x extent
    for (std::size_t i = 0; i < n; ++i) {
      paths[i] = toClipper(flattened(line.figures[i], tol), scale);
      if (paths[i].size() < 3) continue;
      cInt lo = paths[i][0].X, hi = lo;
      for (const IntPoint& q : paths[i]) lo = std::min(lo, q.X), hi = std::max(hi, q.X);
      spanX[i] = {lo, hi};
      order.push_back(i);
    }
    // Figures whose x extents do not overlap cannot overlap: the line falls
    // into clusters united one by one, which keeps each union small (Clipper
    // slows down more than linearly with the contours of one run).
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return spanX[a] < spanX[b]; });
    std::vector<Figure> merged;
    std::vector<std::size_t> cluster;
    cInt reach = 0;
    int shapes = 0;
    for (std::size_t i : order) {
      if (!cluster.empty() && spanX[i].first > reach) {
        uniteCluster(line.figures, cluster, paths, scale, tol, shapes, merged);
        cluster.clear();
      }
      reach = cluster.empty() ? spanX[i].second : std::max(reach, spanX[i].second);
      cluster.push_back(i);
    }
    if (!cluster.empty()) uniteCluster(line.figures, cluster, paths, scale, tol, shapes, merged);
    line.figures = std::move(merged);
  }
}

}  // namespace exporter
