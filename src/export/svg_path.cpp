// The clean SVG: filled outlines, one path per glyph or per line, no markers.
// With y upwards the picture is turned back upright by one transform on the
// group.

#include <string>

#include "export/export.h"
#include "export/numbers.h"
#include "export/svg.h"
#include "export/walk.h"

namespace exporter {

namespace {

using numbers::appendInt;
using numbers::appendNumber;

void appendPathData(std::string& d, const Figure& f, int decimals) {
  auto xy = [decimals](std::string& s, const Point& p) {
    appendNumber(s, p.x, decimals);
    s += ' ';
    appendNumber(s, p.y, decimals);
  };
  forEachSegment(f, SvgPathData<decltype(xy)>{d, xy, d.empty()});
}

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

}  // namespace

void WriteSvgPath(const Document& doc, std::string& out) {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!doc.bounds(x0, y0, x1, y1)) x0 = y0 = x1 = y1 = 0;
  // The picture's box: the outline's bounds, as the picture is seen. Without
  // ink (an empty text, a line of spaces) it is one unit each way, as readers
  // refuse a picture without size.
  const bool up = doc.options.yUp;
  const double top = up ? -y1 : y0;
  const double w = x1 > x0 ? x1 - x0 : 1, h = y1 > y0 ? y1 - y0 : 1;
  std::string box;
  appendNumber(box, x0, doc.decimals);
  box += ' ';
  appendNumber(box, top, doc.decimals);
  box += ' ';
  appendNumber(box, w, doc.decimals);
  box += ' ';
  appendNumber(box, h, doc.decimals);
  appendSvgStart(out, svgLength(doc, w), svgLength(doc, h), box);
  out += up ? "<g transform=\"scale(1 -1)\" fill=\"#000000\" fill-rule=\"nonzero\">\n"
            : "<g fill=\"#000000\" fill-rule=\"nonzero\">\n";
  std::string d;
  auto flush = [&](const char* id, std::size_t n) {
    if (d.empty()) return;
    out += "<path id=\"";
    out += id;
    appendInt(out, static_cast<long long>(n));
    out += "\" d=\"";
    out += d;
    out += "\"/>\n";
    d.clear();
  };
  std::size_t glyphs = 0;
  for (std::size_t li = 0; li < doc.lines.size(); ++li) {
    const Line& l = doc.lines[li];
    for (std::size_t i = 0; i < l.figures.size(); ++i) {
      const Figure& f = l.figures[i];
      appendPathData(d, f, doc.decimals);
      // One glyph's figures are consecutive and share its source; after a
      // union, one united shape's figures (outer, holes and what lies in them)
      // are consecutive and share their shape, and must stay in one path for
      // its holes to show.
      const Figure* next = i + 1 < l.figures.size() ? &l.figures[i + 1] : nullptr;
      const bool glyphEnds = !next || (f.source >= 0 ? next->source != f.source
                                                     : f.shape < 0 || next->source >= 0 || next->shape != f.shape);
      if (doc.options.group == Group::Glyph && glyphEnds) flush("glyph", glyphs++);
    }
    flush("line", li);
  }
  out += "</g>\n</svg>\n";
}

}  // namespace exporter
