// The picture the window's view shows, as SVG: the background, the outline
// with a one-pixel black pen, then the point markers. Written into an Output as
// it goes, so that a picture of any size takes no more memory than its points.

#include <cstdio>
#include <string>

#include "export/export.h"
#include "export/numbers.h"
#include "export/output.h"
#include "export/svg.h"
#include "win32/marker_style.h"
#include "win32/path.h"

namespace exporter {

namespace {

using numbers::appendInt;
using numbers::putInt;

void putColor(Output& out, COLORREF c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  out.append(buf);
}

}  // namespace

void WriteViewSvg(std::span<const ViewLine> lines, int width, int height, COLORREF background, Output& out) {
  std::string w, h, start;
  appendInt(w, width);
  appendInt(h, height);
  appendSvgStart(start, w, h, "0 0 " + w + ' ' + h, " shape-rendering=\"crispEdges\"");
  out.append(start);
  out.append("<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"");
  putColor(out, background);
  out.append("\"/>\n");
  bool any = false, valid = true;
  for (const ViewLine& l : lines) {
    any = any || l.count > 0;
    valid = valid && pathform::isValidPath(l.points, l.types, l.count);
  }
  if (any && valid) {
    // Pixel (x, y) of the view is the unit square at (x, y); a one-pixel pen
    // through it runs along its centre, half a pixel further on.
    out.append("<path transform=\"translate(0.5 0.5)\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\" d=\"");
    LONG dy = 0;
    auto xy = [&dy](Output& o, const TPoint& p) {
      putInt(o, p.X);
      o.put(' ');
      putInt(o, static_cast<long long>(p.Y) + dy);
    };
    SvgPathData<decltype(xy), Output> data{out, xy, true};
    for (const ViewLine& l : lines) {
      dy = l.dy;
      pathform::forEachSegment(l.points, l.types, l.count, data);
    }
    out.append("\"/>\n");
  }
  // Markers after the outline, in point order, as the view draws them: 3 x 3
  // centred on the point.
  for (const ViewLine& l : lines)
    for (int i = 0; i < l.count; ++i) {
      const MarkerStyle marker = MarkerOf(l.types[i], false);
      if (marker.shape == MarkerShape::None) continue;
      out.append("<rect x=\"");
      putInt(out, static_cast<long long>(l.points[i].X) - 1);
      out.append("\" y=\"");
      putInt(out, static_cast<long long>(l.points[i].Y) + l.dy - 1);
      out.append("\" width=\"3\" height=\"3\" fill=\"");
      putColor(out, marker.color);
      out.append("\"/>\n");
    }
  out.append("</svg>\n");
}

void WriteViewSvg(const TPoint* points, const BYTE* types, int count, int width, int height, COLORREF background,
                  std::string& out) {
  StringOutput o(out);
  const ViewLine line{points, types, count, 0};
  WriteViewSvg(std::span<const ViewLine>(&line, 1), width, height, background, o);
}

}  // namespace exporter
