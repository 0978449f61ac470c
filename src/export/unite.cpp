// Union: the overlapping figures of each line merged into outer figures and
// holes through Clipper, figures that overlap nothing kept with their curves.
//
// Clipper works on integer coordinates, on the grid the output is written on:
// one Clipper unit is a power of ten no coarser than the written decimals and
// no coarser than tol/64, so rounding moves no vertex by more than a small part
// of the tolerance, and a united figure is written with exactly the vertices
// Clipper made simple (rounding after the union could pinch a ring). A
// tolerance coarser than the default still gets the default's grid, which
// keeps a coarse tolerance from rounding whole glyphs to a point.
//
// A cluster of many characters (a line under one underline) is united in
// vertical bands and joined again (export/unite_bands.h), which keeps its cost
// near the text's length; every other cluster is united whole, as before.

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

#include <polyclipping/clipper.hpp>

#include "export/export.h"
#include "export/geometry.h"
#include "export/unite.h"
#include "export/unite_bands.h"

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

// The contour with a vertex added wherever one of its vertices lies on one of
// its edges (a vertex of a glyph the pixel grid has moved onto another edge of
// it), so that such a touch becomes a vertex passed twice.
Path withTouchesAsVertices(const Path& p) {
  const std::size_t n = p.size();
  std::vector<std::size_t> byX(n);
  for (std::size_t i = 0; i < n; ++i) byX[i] = i;
  std::sort(byX.begin(), byX.end(), [&](std::size_t a, std::size_t b) { return p[a].X < p[b].X; });
  Path out;
  out.reserve(n);
  std::vector<std::pair<double, IntPoint>> onEdge;
  for (std::size_t k = 0; k < n; ++k) {
    const IntPoint a = p[k], b = p[(k + 1) % n];
    out.push_back(a);
    const cInt lo = std::min(a.X, b.X), hi = std::max(a.X, b.X);
    const cInt yLo = std::min(a.Y, b.Y), yHi = std::max(a.Y, b.Y);
    onEdge.clear();
    auto it = std::lower_bound(byX.begin(), byX.end(), lo, [&](std::size_t i, cInt x) { return p[i].X < x; });
    for (; it != byX.end() && p[*it].X <= hi; ++it) {
      const IntPoint v = p[*it];
      if (v.Y < yLo || v.Y > yHi || v == a || v == b) continue;
      // Exactly on the line through a and b (integers: no rounding).
      const double cross = static_cast<double>(b.X - a.X) * static_cast<double>(v.Y - a.Y) -
                           static_cast<double>(v.X - a.X) * static_cast<double>(b.Y - a.Y);
      if (cross != 0) continue;
      onEdge.emplace_back(std::abs(static_cast<double>(v.X - a.X)) + std::abs(static_cast<double>(v.Y - a.Y)), v);
    }
    std::sort(onEdge.begin(), onEdge.end(), [](const auto& u, const auto& w) { return u.first < w.first; });
    for (const auto& [d, v] : onEdge)
      if (!(out.back() == v)) out.push_back(v);
  }
  return out;
}

// A contour of the union cut into simple rings at every vertex it passes
// twice. Clipper's contours cross nowhere but may touch themselves at a vertex
// (a glyph whose points the pixel grid has pinched together), which cutters
// and geometry readers refuse: each loop becomes a ring of its own, an outer
// figure or a hole by its own turn. Rings of fewer than three points go.
std::vector<Path> withoutPinches(const Path& contour) {
  std::vector<Path> rings, todo{withTouchesAsVertices(contour)};
  while (!todo.empty()) {
    Path p = std::move(todo.back());
    todo.pop_back();
    std::map<std::pair<cInt, cInt>, std::size_t> seen;
    bool cut = false;
    for (std::size_t j = 0; j < p.size() && !cut; ++j) {
      auto [it, fresh] = seen.emplace(std::pair{p[j].X, p[j].Y}, j);
      if (fresh) continue;
      const auto i = static_cast<std::ptrdiff_t>(it->second), at = static_cast<std::ptrdiff_t>(j);
      Path loop(p.begin() + i, p.begin() + at), rest(p.begin(), p.begin() + i);
      rest.insert(rest.end(), p.begin() + at, p.end());
      todo.push_back(std::move(loop));
      todo.push_back(std::move(rest));
      cut = true;
    }
    if (!cut && p.size() >= 3) rings.push_back(std::move(p));
  }
  return rings;
}

// The figures of one cluster, and how to recognise one of them that came
// through the union unchanged.
struct Cluster {
  const std::vector<Figure>& figures;
  const std::vector<Path>& paths;
  double scale, tol;
  std::map<std::vector<std::pair<cInt, cInt>>, std::size_t> unchanged;  // vertex set -> figure
};

// A ring of the union as a figure of the given shape.
Figure unitedFigure(const Cluster& cl, const Path& c, int shape) {
  Figure f;
  auto it = cl.unchanged.find(vertexKey(c));
  if (it != cl.unchanged.end()) {
    // Overlaps nothing: curves and source kept, turned the way the union
    // turns its contours so that outer figures and holes stay opposed.
    f = cl.figures[it->second];
    double area = 0, length = 0;
    areaAndLength(flattened(f, cl.tol), area, length);
    if ((area > 0) != (ClipperLib::Area(c) > 0)) f.points = reversed(f);
  } else {
    f.points.reserve(c.size());
    for (const IntPoint& q : c)
      f.points.push_back(Point{q.X / cl.scale, q.Y / cl.scale, f.points.empty() ? PT_MOVETO : PT_LINETO});
    f.points.back().type |= PT_CLOSEFIGURE;
  }
  f.source = -1;
  // The union turns outer contours positive and holes negative; a loop cut
  // off a contour keeps the turn of what it encloses.
  f.hole = ClipperLib::Area(c) < 0 ? Hole::Hole : Hole::Outer;
  f.shape = shape;
  return f;
}

// Rings of a union that cross nowhere, grouped into shapes by what encloses
// what and appended: each shape an outer ring, then depth first what lies in
// it, as Clipper's tree gives a whole union; outer rings at even depths, holes
// at odd ones, shapes and siblings by their left edge. False, with nothing
// added, when a ring's turn disagrees with its depth.
bool appendShapes(const Cluster& cl, const std::vector<Path>& joined, int& shapes, std::vector<Figure>& out) {
  std::vector<Path> rings;
  for (const Path& r : joined)
    for (Path& c : withoutPinches(r)) rings.push_back(std::move(c));
  const std::vector<std::ptrdiff_t> parent = bands::enclosingRings(rings);
  const std::size_t n = rings.size();
  std::vector<std::vector<std::size_t>> inside(n);
  std::vector<std::size_t> roots;
  for (std::size_t r = 0; r < n; ++r)
    (parent[r] < 0 ? roots : inside[static_cast<std::size_t>(parent[r])]).push_back(r);
  std::vector<cInt> left(n);
  for (std::size_t r = 0; r < n; ++r) {
    left[r] = rings[r][0].X;
    for (const IntPoint& q : rings[r]) left[r] = std::min(left[r], q.X);
  }
  auto byLeft = [&](std::size_t a, std::size_t b) { return std::pair{left[a], a} < std::pair{left[b], b}; };
  std::sort(roots.begin(), roots.end(), byLeft);
  std::vector<Figure> made;
  made.reserve(n);
  int shape = shapes;
  std::vector<std::pair<std::size_t, int>> todo;  // ring, depth
  for (std::size_t root : roots) {
    todo.emplace_back(root, 0);
    while (!todo.empty()) {
      const auto [r, depth] = todo.back();
      todo.pop_back();
      if ((ClipperLib::Area(rings[r]) < 0) != (depth % 2 == 1)) return false;
      made.push_back(unitedFigure(cl, rings[r], shape));
      std::vector<std::size_t>& kids = inside[r];
      std::sort(kids.begin(), kids.end(), byLeft);
      for (auto k = kids.rbegin(); k != kids.rend(); ++k) todo.emplace_back(*k, depth + 1);
    }
    ++shape;
  }
  shapes = shape;
  for (Figure& f : made) out.push_back(std::move(f));
  return true;
}

// The union of a cluster in bands (export/unite_bands.h), its rings grouped
// into shapes; false, with nothing added, when the bands do not meet or a
// ring's turn disagrees with its depth.
bool uniteInBands(const Cluster& cl, const std::vector<std::size_t>& cluster, std::size_t figuresPerBand,
                  int& shapes, std::vector<Figure>& out) {
  std::vector<const Path*> paths;
  paths.reserve(cluster.size());
  for (std::size_t i : cluster) paths.push_back(&cl.paths[i]);
  const std::vector<cInt> seams = bands::seams(paths, figuresPerBand);
  std::vector<Path> joined;
  if (seams.empty() || !bands::unite(paths, seams, joined)) return false;
  return appendShapes(cl, joined, shapes, out);
}

// The union of a cluster as rings, grouped into shapes here; false, with
// nothing added, when Clipper fails or a ring's turn disagrees with its depth.
bool uniteAsRings(const Cluster& cl, const std::vector<std::size_t>& cluster, int& shapes, std::vector<Figure>& out) {
  ClipperLib::Clipper clipper;
  clipper.PreserveCollinear(true);
  for (std::size_t i : cluster) clipper.AddPath(cl.paths[i], ClipperLib::ptSubject, true);
  std::vector<Path> joined;
  if (!clipper.Execute(ClipperLib::ctUnion, joined, ClipperLib::pftNonZero, ClipperLib::pftNonZero)) return false;
  return appendShapes(cl, joined, shapes, out);
}

// Unites one cluster of figures (indices into figures) and appends the
// result; true when it was united in bands.
bool uniteCluster(const std::vector<Figure>& figures, const std::vector<std::size_t>& cluster,
                  const std::vector<Path>& paths, double scale, double tol, const BandRule& rule, int& shapes,
                  std::vector<Figure>& out) {
  Cluster cl{figures, paths, scale, tol, {}};
  for (std::size_t i : cluster) cl.unchanged.emplace(vertexKey(paths[i]), i);
  // A cluster of many characters (one figure under the whole line, or glyphs
  // drawn into each other) is united in bands; the whole union is the way
  // back should the bands not meet.
  std::vector<int> chars;
  for (std::size_t i : cluster)
    if (figures[i].charIndex >= 0) chars.push_back(figures[i].charIndex);
  std::sort(chars.begin(), chars.end());
  if (static_cast<std::size_t>(std::unique(chars.begin(), chars.end()) - chars.begin()) >= rule.minChars &&
      uniteInBands(cl, cluster, rule.figuresPerBand, shapes, out))
    return true;
  std::size_t vertices = 0;
  for (std::size_t i : cluster) vertices += paths[i].size();
  // (Glyphs built at a few pixels and written in font units at a fine
  // tolerance took 32 s for 21 figures through the tree.)
  if (vertices > rule.treeVertexLimit && uniteAsRings(cl, cluster, shapes, out)) return false;
  ClipperLib::Clipper clipper;
  clipper.PreserveCollinear(true);
  bool anyArea = false;
  for (std::size_t i : cluster) {
    // Clipper leaves out a figure without area (a small glyph's points
    // rounded onto one line); with nothing left it has nothing to unite and
    // says it failed, though the union is plainly empty.
    anyArea |= clipper.AddPath(paths[i], ClipperLib::ptSubject, true);
  }
  if (!anyArea) return false;
  ClipperLib::PolyTree tree;
  if (!clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero))
    throw std::runtime_error("the union of the figures failed");
  // The tree is walked depth first, so every united shape's figures follow its
  // outer figure (a child of the tree's root) before the next shape begins.
  for (ClipperLib::PolyNode* node = tree.GetFirst(); node; node = node->GetNext()) {
    if (node->Parent == &tree) ++shapes;
    for (const Path& c : withoutPinches(node->Contour)) out.push_back(unitedFigure(cl, c, shapes - 1));
  }
  return false;
}

}  // namespace

void Unite(Document& doc, double tol) { Unite(doc, tol, BandRule{}); }

std::size_t Unite(Document& doc, double tol, const BandRule& rule) {
  std::size_t banded = 0;
  if (!(tol > 0)) tol = DefaultTolerance(doc);
  const double fine = 64.0 / std::min(tol, DefaultTolerance(doc));
  const double scale = std::pow(10.0, std::min<double>(doc.decimals, std::ceil(std::log10(fine))));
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
        banded += uniteCluster(line.figures, cluster, paths, scale, tol, rule, shapes, merged);
        cluster.clear();
      }
      reach = cluster.empty() ? spanX[i].second : std::max(reach, spanX[i].second);
      cluster.push_back(i);
    }
    if (!cluster.empty()) banded += uniteCluster(line.figures, cluster, paths, scale, tol, rule, shapes, merged);
    line.figures = std::move(merged);
  }
  return banded;
}

}  // namespace exporter
