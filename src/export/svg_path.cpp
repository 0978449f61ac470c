// The clean SVG: filled outlines, one path per glyph or per line, no markers.
// With y upwards the picture is turned back upright by one transform on the
// group. Written into an Output figure by figure: a path is opened at its
// first figure and closed after its last, so no path is held whole.

#include <string>

#include "export/export.h"
#include "export/figures.h"
#include "export/numbers.h"
#include "export/output.h"
#include "export/svg.h"
#include "export/walk.h"

namespace exporter {

namespace {

using numbers::appendNumber;
using numbers::putInt;
using numbers::putNumber;

std::string svgLength(const Document& doc, double v) {
  std::string s;
  appendNumber(s, v, doc.decimals);
  switch (doc.options.units) {
    case Units::Pt: s += "pt"; break;
    case Units::Mm: s += "mm"; break;
    default: break;  // pixels, ems and font units are user units
  }
  return s;
}

// The writer's state between figures: which path is open and how many glyph
// paths were written. `header` gives the options, the decimals and the units.
class PathWriter {
 public:
  PathWriter(const Document& header, Output& out) : h_(header), out_(out) {}

  // The prologue, from the outline's bounds (false: no ink).
  void start(bool any, double x0, double y0, double x1, double y1) {
    if (!any) x0 = y0 = x1 = y1 = 0;
    // The picture's box: the outline's bounds, as the picture is seen. Without
    // ink (an empty text, a line of spaces) it is one unit each way, as readers
    // refuse a picture without size.
    const bool up = h_.options.yUp;
    const double top = up ? -y1 : y0;
    const double w = x1 > x0 ? x1 - x0 : 1, h = y1 > y0 ? y1 - y0 : 1;
    std::string box, start;
    appendNumber(box, x0, h_.decimals);
    box += ' ';
    appendNumber(box, top, h_.decimals);
    box += ' ';
    appendNumber(box, w, h_.decimals);
    box += ' ';
    appendNumber(box, h, h_.decimals);
    appendSvgStart(start, svgLength(h_, w), svgLength(h_, h), box);
    out_.append(start);
    out_.append(up ? "<g transform=\"scale(1 -1)\" fill=\"#000000\" fill-rule=\"nonzero\">\n"
                   : "<g fill=\"#000000\" fill-rule=\"nonzero\">\n");
  }

  // A figure of line li starts; `newGlyph`: it does not belong with the
  // figure before it in the line. Returns whether it starts a path's data.
  bool figure(std::size_t li, bool newGlyph) {
    if (h_.options.group == Group::Glyph && newGlyph) closePath();
    if (open_) return false;
    out_.append("<path id=\"");
    const bool glyph = h_.options.group == Group::Glyph;
    out_.append(glyph ? "glyph" : "line");
    putInt(out_, static_cast<long long>(glyph ? glyphs_ : li));
    out_.append("\" d=\"");
    open_ = true;
    return true;
  }
  void endLine() { closePath(); }
  void finish() { out_.append("</g>\n</svg>\n"); }

  // A point's "x y", for the path data.
  void xy(double x, double y) {
    putNumber(out_, x, h_.decimals);
    out_.put(' ');
    putNumber(out_, y, h_.decimals);
  }
  Output& out() { return out_; }

 private:
  void closePath() {
    if (!open_) return;
    out_.append("\"/>\n");
    open_ = false;
    if (h_.options.group == Group::Glyph) ++glyphs_;
  }
  const Document& h_;
  Output& out_;
  bool open_ = false;
  std::size_t glyphs_ = 0;
};

}  // namespace

void WriteSvgPath(const Document& doc, Output& out) {
  PathWriter w(doc, out);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  const bool any = doc.bounds(x0, y0, x1, y1);
  w.start(any, x0, y0, x1, y1);
  auto xy = [&w](Output&, const Point& p) { w.xy(p.x, p.y); };
  for (std::size_t li = 0; li < doc.lines.size(); ++li) {
    const Line& l = doc.lines[li];
    for (std::size_t i = 0; i < l.figures.size(); ++i) {
      const Figure& f = l.figures[i];
      // One glyph's figures are consecutive and share its source; after a
      // union, one united shape's figures (outer, holes and what lies in them)
      // are consecutive and share their shape, and must stay in one path for
      // its holes to show.
      const Figure* prev = i > 0 ? &l.figures[i - 1] : nullptr;
      const bool newGlyph = !prev || (prev->source >= 0 ? f.source != prev->source
                                                        : prev->shape < 0 || f.source >= 0 || f.shape != prev->shape);
      const bool first = w.figure(li, newGlyph);
      forEachSegment(f, SvgPathData<decltype(xy), Output>{out, xy, first});
    }
    w.endLine();
  }
  w.finish();
}

void WriteSvgPath(const DocumentView& view, Output& out) {
  PathWriter w(view.header(), out);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  const bool any = view.bounds(x0, y0, x1, y1);
  w.start(any, x0, y0, x1, y1);
  for (std::size_t li = 0; li < view.lineCount(); ++li) {
    const InputLine& src = view.line(li);
    if (view.stepped()) {
      // Figures made and stepped glyph by glyph; a glyph's are one path.
      auto figureXy = [&w](Output&, const Point& p) { w.xy(p.x, p.y); };
      view.forEachGlyph(src, li, [&](std::span<Figure> figures) {
        for (std::size_t k = 0; k < figures.size(); ++k) {
          const bool first = w.figure(li, k == 0);
          forEachSegment(figures[k], SvgPathData<decltype(figureXy), Output>{out, figureXy, first});
        }
      });
      w.endLine();
      continue;
    }
    const LineMap& map = view.map(li);
    auto xy = [&w, &map](Output&, const TPoint& p) {
      const Point q = map.at(p, PT_LINETO);
      w.xy(q.x, q.y);
    };
    SourceCursor cursor(src.sources);
    int prevSource = -1;
    // A figure runs from a move to the next one (the view has checked the
    // path form); without a union each glyph's figures share their source.
    for (int i = 0; i < src.count;) {
      const int end = pathform::nextFigureStart(src.types, i, src.count);
      const int source = cursor.find(i);
      const bool first = w.figure(li, i == 0 || prevSource < 0 || source != prevSource);
      pathform::forEachSegment(src.points + i, src.types + i, end - i,
                               SvgPathData<decltype(xy), Output>{out, xy, first});
      prevSource = source;
      i = end;
    }
    w.endLine();
  }
  w.finish();
}

void WriteSvgPath(const Document& doc, std::string& out) {
  StringOutput o(out);
  WriteSvgPath(doc, o);
}

}  // namespace exporter
