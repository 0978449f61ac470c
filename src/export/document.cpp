// The model: the names of formats and units, the Document and its totals, how
// output units relate to pixels, and the point list in output units, as a
// Document (MakeDocument) or seen through a DocumentView. The fabrication steps
// on a Document's figures are in flatten.cpp, unite.cpp, orient.cpp and
// measure.cpp.

#include <algorithm>
#include <stdexcept>

#include "export/export.h"
#include "export/figures.h"
#include "export/geometry.h"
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

// Everything of the Document but its figures, and each line's map; advance(i)
// gives line i's advance in build pixels.
template <class Advance>
Document documentHeader(const Input& in, std::size_t lineCount, Advance advance, const Options& options,
                        std::vector<LineMap>& maps) {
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
  doc.lines.reserve(lineCount);
  maps.clear();
  maps.reserve(lineCount);
  for (std::size_t li = 0; li < lineCount; ++li) {
    // The line's top in build pixels, and the map from build pixels to output.
    const double top = static_cast<double>(li) * in.lineSpacing;
    Line line;
    line.originX = 0;
    line.originY = up ? -top * k : (top + in.ascent) * k;
    line.advance = static_cast<double>(advance(li)) * k;
    doc.lines.push_back(std::move(line));
    maps.push_back(LineMap{k, in.ascent, top, up});
  }
  return doc;
}

Document documentHeader(const Input& in, const Options& options, std::vector<LineMap>& maps) {
  return documentHeader(in, in.lines.size(), [&](std::size_t li) { return in.lines[li].advance; }, options, maps);
}

[[noreturn]] void notInPathForm() { throw std::runtime_error("the engine's point list is not in path form"); }

}  // namespace

Document MakeDocument(const Input& in, const Options& options) {
  std::vector<LineMap> maps;
  Document doc = documentHeader(in, options, maps);
  for (std::size_t li = 0; li < in.lines.size(); ++li) {
    const InputLine& src = in.lines[li];
    // The engine's list becomes figures through the one segment walker.
    FigureMaker figures{src.points, src.sources, maps[li], doc.lines[li].figures};
    if (src.count > 0 && pathform::forEachSegment(src.points, src.types, src.count, figures) != src.count)
      notInPathForm();
  }
  return doc;
}

double OutputEm(const Input& in, const Options& options) { return in.font.emPx * unitsPerPx(options, in.font); }

DocumentView::DocumentView(const Input& in, const Options& options, GlyphSteps steps)
    : fetch_([&in](std::size_t li) -> const InputLine& { return in.lines[li]; }), steps_(steps) {
  scan(in, in.lines.size(), options);
}

DocumentView::DocumentView(const Input& in, std::size_t lineCount, LineFetch fetch, const Options& options,
                           GlyphSteps steps)
    : fetch_(std::move(fetch)), steps_(steps) {
  scan(in, lineCount, options);
}

void DocumentView::forEachGlyph(const InputLine& src, std::size_t li,
                                const std::function<void(std::span<Figure>)>& each) const {
  glyphs(src, li, each, nullptr);
}

void DocumentView::glyphs(const InputLine& src, std::size_t li, const std::function<void(std::span<Figure>)>& each,
                          std::vector<bool>* decide) const {
  // One glyph's figures are consecutive in the engine's list and share its
  // source; they are made into figures together, as MakeDocument makes them.
  std::vector<Figure> figures;
  SourceCursor cursor(src.sources);
  FigureMaker maker{src.points, src.sources, maps_[li], figures};
  std::size_t turn = li < firstFigure_.size() ? firstFigure_[li] : 0;
  for (int i = 0; i < src.count;) {
    const int source = cursor.find(i);
    const int stretchEnd = source < 0 ? 0
                                      : src.sources[static_cast<std::size_t>(source)].firstPoint +
                                            src.sources[static_cast<std::size_t>(source)].pointCount;
    int end = i;
    do end = pathform::nextFigureStart(src.types, end, src.count);
    while (end < stretchEnd && end < src.count);
    figures.clear();
    pathform::forEachSegment(src.points + i, src.types + i, end - i, maker);
    if (steps_.flatten > 0)
      for (Figure& f : figures) f.points = flattened(f, steps_.flatten);
    if (steps_.orient) {
      // Decided in the first pass; the writers' pass turns the same figures.
      if (decide) {
        const std::vector<bool> turns = GlyphTurns(figures, orientTol_, header_.options.yUp);
        for (std::size_t k = 0; k < figures.size(); ++k) {
          decide->push_back(turns[k]);
          if (turns[k]) figures[k].points = reversed(figures[k]);
        }
      } else {
        for (std::size_t k = 0; k < figures.size(); ++k, ++turn)
          if (turn < turns_.size() && turns_[turn]) figures[k].points = reversed(figures[k]);
      }
    }
    each(figures);
    i = end;
  }
}

void DocumentView::scan(const Input& in, std::size_t lineCount, const Options& options) {
  // The header and the maps first (a line's advance is filled in as it is
  // reached), then one fetch of each line checks the form, counts the figures,
  // notes the faces and finds the bounds.
  header_ = documentHeader(in, lineCount, [](std::size_t) { return std::int64_t{0}; }, options, maps_);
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
  };
  const auto addBounds = [this](double lx, double hx, double ly, double hy) {
    if (!any_) {
      minX_ = lx, maxX_ = hx, minY_ = ly, maxY_ = hy;
      any_ = true;
      return;
    }
    minX_ = std::min(minX_, lx), maxX_ = std::max(maxX_, hx);
    minY_ = std::min(minY_, ly), maxY_ = std::max(maxY_, hy);
  };
  if (stepped()) {
    orientTol_ = steps_.flatten > 0 ? steps_.flatten : DefaultTolerance(header_);
    firstFigure_.assign(steps_.orient ? lineCount : 0, 0);
  }
  int lastFace = -1;
  for (std::size_t li = 0; li < lineCount; ++li) {
    const InputLine& src = fetch_(li);
    const LineMap& m = maps_[li];
    header_.lines[li].advance = static_cast<double>(src.advance) * m.k;
    if (steps_.orient) firstFigure_[li] = turns_.size();
    if (src.count <= 0) continue;
    Extent extent;
    if (pathform::forEachSegment(src.points, src.types, src.count, extent) != src.count) notInPathForm();
    figures_ += extent.figures;
    // As the Document sees them: only sources that drew points make figures.
    for (const ext::PathSource& s : src.sources) {
      if (s.pointCount <= 0 || s.faceId < 0 || s.faceId == lastFace) continue;
      lastFace = s.faceId;
      if (std::find(faceIds_.begin(), faceIds_.end(), s.faceId) == faceIds_.end()) faceIds_.push_back(s.faceId);
    }
    if (stepped()) {
      // The steps change the points: the totals and bounds are those of the
      // figures they give, glyph by glyph.
      glyphs(src, li, [&](std::span<Figure> figures) {
        for (const Figure& f : figures) {
          points_ += f.points.size();
          for (const Point& p : f.points) addBounds(p.x, p.x, p.y, p.y);
        }
      }, steps_.orient ? &turns_ : nullptr);
      continue;
    }
    points_ += static_cast<std::size_t>(src.count);
    // The map is monotonic in each axis, so the extremes in output units are
    // the mapped ones, the same doubles as the Document's.
    const Point a = m.at(TPoint{extent.x0, extent.y0}, 0), b = m.at(TPoint{extent.x1, extent.y1}, 0);
    addBounds(std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y));
  }
}

bool DocumentView::bounds(double& minX, double& minY, double& maxX, double& maxY) const {
  if (!any_) return false;
  minX = minX_, minY = minY_, maxX = maxX_, maxY = maxY_;
  return true;
}

}  // namespace exporter
