// The picture the window's view shows, as SVG: the background, the outline
// with a one-pixel black pen, then the point markers.

#include <cstdio>
#include <string>

#include "export/export.h"
#include "export/numbers.h"
#include "export/svg.h"
#include "win32/marker_style.h"
#include "win32/path.h"

namespace exporter {

namespace {

using numbers::appendInt;

std::string hexColor(COLORREF c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return buf;
}

}  // namespace

void WriteViewSvg(const TPoint* points, const BYTE* types, int count, int width, int height, COLORREF background,
                  std::string& out) {
  auto num = [&](long long v) { appendInt(out, v); };
  std::string w, h;
  appendInt(w, width);
  appendInt(h, height);
  appendSvgStart(out, w, h, "0 0 " + w + ' ' + h, " shape-rendering=\"crispEdges\"");
  out += "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"" + hexColor(background) + "\"/>\n";
  if (count > 0 && pathform::isValidPath(points, types, count)) {
    // Pixel (x, y) of the view is the unit square at (x, y); a one-pixel pen
    // through it runs along its centre, half a pixel further on.
    out += "<path transform=\"translate(0.5 0.5)\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\" d=\"";
    auto xy = [](std::string& s, const TPoint& p) {
      appendInt(s, p.X);
      s += ' ';
      appendInt(s, p.Y);
    };
    pathform::forEachSegment(points, types, count, SvgPathData<decltype(xy)>{out, xy, true});
    out += "\"/>\n";
  }
  // Markers after the outline, in point order, as the view draws them: 3 x 3
  // centred on the point.
  for (int i = 0; i < count; ++i) {
    const MarkerStyle marker = MarkerOf(types[i], false);
    if (marker.shape == MarkerShape::None) continue;
    const COLORREF c = marker.color;
    out += "<rect x=\"";
    num(static_cast<long long>(points[i].X) - 1);
    out += "\" y=\"";
    num(static_cast<long long>(points[i].Y) - 1);
    out += "\" width=\"3\" height=\"3\" fill=\"" + hexColor(c) + "\"/>\n";
  }
  out += "</svg>\n";
}

}  // namespace exporter
