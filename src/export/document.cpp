// The point list in output units, and the fabrication steps on its figures.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <unordered_map>

#include <polyclipping/clipper.hpp>

#include "export/export.h"
#include "export/figures.h"
#include "export/walk.h"
#include "win32/path.h"
#include "win32/screen_units.h"

namespace exporter {

namespace {

struct NamedFormat {
  Format format;
  std::string_view name;
};
constexpr NamedFormat kFormats[] = {{Format::Text, "text"},         {Format::Json, "json"}, {Format::Csv, "csv"},
                                    {Format::Svg, "svg"},           {Format::SvgPath, "svg-path"},
                                    {Format::Dxf, "dxf"},           {Format::Pdf, "pdf"}};
struct NamedUnits {
  Units units;
  std::string_view name;
};
constexpr NamedUnits kUnits[] = {
    {Units::Px, "px"}, {Units::Pt, "pt"}, {Units::Mm, "mm"}, {Units::Em, "em"}, {Units::Font, "font"}};

}  // namespace

std::string_view FormatName(Format format) {
  for (const auto& f : kFormats)
    if (f.format == format) return f.name;
  return {};
}
std::string_view UnitsName(Units units) {
  for (const auto& u : kUnits)
    if (u.units == units) return u.name;
  return {};
}
bool ParseFormat(std::string_view name, Format& format) {
  for (const auto& f : kFormats)
    if (f.name == name) return format = f.format, true;
  return false;
}
bool ParseUnits(std::string_view name, Units& units) {
  for (const auto& u : kUnits)
    if (u.name == name) return units = u.units, true;
  return false;
}

std::size_t Document::figureCount() const {
  std::size_t n = 0;
  for (const Line& l : lines) n += l.figures.size();
  return n;
}

std::size_t Document::pointCount() const {
  std::size_t n = 0;
  for (const Line& l : lines)
    for (const Figure& f : l.figures) n += f.points.size();
  return n;
}

bool Document::bounds(double& minX, double& minY, double& maxX, double& maxY) const {
  bool any = false;
  for (const Line& l : lines)
    for (const Figure& f : l.figures)
      for (const Point& p : f.points) {
        if (!any) {
          minX = maxX = p.x;
          minY = maxY = p.y;
          any = true;
          continue;
        }
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
      }
  return any;
}

// ---------------------------------------------------------------------------
// Units
//
// Output pixels are device pixels at the output's dpi. One point is 1/72 inch,
// so a pixel is 72/dpi points and 25.4/dpi millimetres, exactly; an em is emPx
// pixels; a font unit is emPx/unitsPerEm pixels. Worked example: a 1000-unit em
// at 72 pt and 96 dpi is 96 pixels, 96 x 25.4/96 = 25.4 mm, and one font unit
// 0.0254 mm.

namespace {

constexpr double kMillimetresPerInch = 25.4;

double unitsPerPx(const Options& o, const FontMetrics& font) {
  switch (o.units) {
    case Units::Px: return 1;
    case Units::Pt: return kPointsPerInch / o.dpi;
    case Units::Mm: return kMillimetresPerInch / o.dpi;
    case Units::Em: return font.emPx > 0 ? 1.0 / font.emPx : 1;
    case Units::Font: return font.emPx > 0 && font.unitsPerEm > 0 ? font.unitsPerEm / font.emPx : 1;
  }
  return 1;
}

}  // namespace

namespace {

// Everything of the Document but its figures, and each line's map.
Document documentHeader(const Input& in, const Options& options, std::vector<LineMap>& maps) {
  Document doc;
  doc.options = options;
  doc.font = in.font;
  if (options.units == Units::Font) doc.options.yUp = true;  // design coordinates run upwards
  doc.decimals = options.units == Units::Em ? 6 : 4;
  const double u = unitsPerPx(options, in.font);
  const double k = in.pxPerBuildPx * u;  // output units per build pixel
  doc.ascent = in.ascent * k;
  doc.descent = in.descent * k;
  doc.lineSpacing = in.lineSpacing * k;
  doc.unitsPerPt = options.dpi / kPointsPerInch * u;
  doc.em = in.font.emPx * u;
  const bool up = doc.options.yUp;
  doc.lines.reserve(in.lines.size());
  maps.clear();
  maps.reserve(in.lines.size());
  for (std::size_t li = 0; li < in.lines.size(); ++li) {
    // The line's top in build pixels, and the map from build pixels to output.
    const double top = static_cast<double>(li) * in.lineSpacing;
    Line line;
    line.originX = 0;
    line.originY = up ? -top * k : (top + in.ascent) * k;
    line.advance = static_cast<double>(in.lines[li].advance) * k;
    doc.lines.push_back(std::move(line));
    maps.push_back(LineMap{k, in.ascent, top, up});
  }
  return doc;
}

[[noreturn]] void notInPathForm() { throw std::runtime_error("the engine's point list is not in path form"); }

}  // namespace

Document MakeDocument(const Input& in, const Options& options) {
  std::vector<LineMap> maps;
  Document doc = documentHeader(in, options, maps);
  for (std::size_t li = 0; li < in.lines.size(); ++li) {
    const InputLine& src = in.lines[li];
    // The engine's list becomes figures through the one segment walker.
    struct Figures {
      const InputLine& src;
      Line& line;
      const LineMap& map;
      SourceCursor sources;
      void moveTo(const TPoint& p) {
        Figure f;
        const int s = sources.find(static_cast<int>(&p - src.points));
        if (s >= 0) {
          const ext::PathSource& ps = src.sources[static_cast<std::size_t>(s)];
          f.charIndex = ps.charIndex;
          f.codePoint = ps.codePoint;
          f.glyph = ps.glyph;
          f.faceId = ps.faceId;
          f.source = s;
        }
        f.points.push_back(map.at(p, PT_MOVETO));
        line.figures.push_back(std::move(f));
      }
      void lineTo(const TPoint& p) { line.figures.back().points.push_back(map.at(p, PT_LINETO)); }
      void cubicTo(const TPoint& c1, const TPoint& c2, const TPoint& p) {
        std::vector<Point>& pts = line.figures.back().points;
        pts.push_back(map.at(c1, PT_BEZIERTO));
        pts.push_back(map.at(c2, PT_BEZIERTO));
        pts.push_back(map.at(p, PT_BEZIERTO));
      }
      void close() { line.figures.back().points.back().type |= PT_CLOSEFIGURE; }
    } figures{src, doc.lines[li], maps[li], SourceCursor(src.sources)};
    if (src.count > 0 && pathform::forEachSegment(src.points, src.types, src.count, figures) != src.count)
      notInPathForm();
  }
  return doc;
}

DocumentView::DocumentView(const Input& in, const Options& options) : in_(in) {
  header_ = documentHeader(in, options, maps_);
  for (std::size_t li = 0; li < in.lines.size(); ++li) {
    const InputLine& src = in.lines[li];
    if (src.count <= 0) continue;
    // One pass checks the form, counts the figures and finds the extremes in
    // build pixels; the map is monotonic in each axis, so the extremes in
    // output units are the mapped ones, the same doubles as the Document's.
    struct Extent {
      std::size_t figures = 0;
      LONG x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      bool any = false;
      void add(const TPoint& p) {
        if (!any) {
          x0 = x1 = p.X;
          y0 = y1 = p.Y;
          any = true;
          return;
        }
        x0 = std::min(x0, p.X), x1 = std::max(x1, p.X);
        y0 = std::min(y0, p.Y), y1 = std::max(y1, p.Y);
      }
      void moveTo(const TPoint& p) { ++figures, add(p); }
      void lineTo(const TPoint& p) { add(p); }
      void cubicTo(const TPoint& c1, const TPoint& c2, const TPoint& p) { add(c1), add(c2), add(p); }
      void close() {}
    } extent;
    if (pathform::forEachSegment(src.points, src.types, src.count, extent) != src.count) notInPathForm();
    figures_ += extent.figures;
    points_ += static_cast<std::size_t>(src.count);
    const LineMap& m = maps_[li];
    const Point a = m.at(TPoint{extent.x0, extent.y0}, 0), b = m.at(TPoint{extent.x1, extent.y1}, 0);
    const double lx = std::min(a.x, b.x), hx = std::max(a.x, b.x);
    const double ly = std::min(a.y, b.y), hy = std::max(a.y, b.y);
    if (!any_) {
      minX_ = lx, maxX_ = hx, minY_ = ly, maxY_ = hy;
      any_ = true;
      continue;
    }
    minX_ = std::min(minX_, lx), maxX_ = std::max(maxX_, hx);
    minY_ = std::min(minY_, ly), maxY_ = std::max(maxY_, hy);
  }
}

bool DocumentView::bounds(double& minX, double& minY, double& maxX, double& maxY) const {
  if (!any_) return false;
  minX = minX_, minY = minY_, maxX = maxX_, maxY = maxY_;
  return true;
}

// ---------------------------------------------------------------------------
// Flattening
//
// A cubic Bézier sampled at n equal parameter steps stays within
//   (3 * 2 / 8) * M / n^2,  M = max |P[i] - 2 P[i+1] + P[i+2]|  (Wang's bound)
// of its chords, so n = ceil(sqrt(0.75 * M / tol)) keeps every chord within tol.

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

// The figure with every Bézier segment replaced by chords within tol.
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

// Shoelace area of a flattened closed figure (positive counter-clockwise when y
// runs upwards) and its perimeter.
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

}  // namespace

double DefaultTolerance(const Document& doc) { return doc.em > 0 ? doc.em / 2000 : 0.01; }

void Flatten(Document& doc, double tol) {
  if (!(tol > 0)) tol = DefaultTolerance(doc);
  for (Line& l : doc.lines)
    for (Figure& f : l.figures) f.points = flattened(f, tol);
}

// ---------------------------------------------------------------------------
// Union, through Clipper on integer coordinates: one Clipper unit is tol/64, so
// rounding moves no vertex by more than a small part of the tolerance; a
// tolerance coarser than the default still gets the default's grid, which
// keeps a coarse tolerance from rounding whole glyphs to a point.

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

}  // namespace

namespace {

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
    f.hole = node->IsHole() ? 1 : 0;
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

// ---------------------------------------------------------------------------
// Orientation

namespace {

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
      hole[i] = line.figures[i].hole == 1;
      if (line.figures[i].hole < 0 && line.figures[i].source >= 0) bySource[line.figures[i].source].push_back(i);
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
