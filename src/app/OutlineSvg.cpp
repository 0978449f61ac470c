#include "OutlineSvg.h"

#include <cstdio>
#include <string>

namespace {

std::string hexColor(TColor color) {
  const COLORREF c = ColorToRGB(color);
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return buf;
}

}  // namespace

void WriteOutlineSvg(const TFontOutLine& o, int width, int height, TColor background, std::ostream& out) {
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << width << ' ' << height << "\" shape-rendering=\"crispEdges\">\n"
      << "<rect x=\"0\" y=\"0\" width=\"" << width << "\" height=\"" << height << "\" fill=\""
      << hexColor(background) << "\"/>\n";
  if (o.FCount > 0 && ValidatePath(o.FPoints.get(), o.FTypes.get(), o.FCount)) {
    // Pixel (x, y) of the view is the unit square at (x, y); a one-pixel pen
    // through it runs along its centre, half a pixel further on.
    out << "<path transform=\"translate(0.5 0.5)\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\" d=\"";
    for (int i = 0; i < o.FCount; ++i) {
      const BYTE t = o.FTypes[i];
      const TPoint& p = o.FPoints[i];
      if (t == PT_MOVETO) {
        out << (i ? " M" : "M") << p.X << ' ' << p.Y;
        continue;
      }
      if ((t & ~PT_CLOSEFIGURE) == PT_BEZIERTO) {
        const TPoint& q = o.FPoints[i + 1];
        const TPoint& r = o.FPoints[i + 2];
        out << " C" << p.X << ' ' << p.Y << ' ' << q.X << ' ' << q.Y << ' ' << r.X << ' ' << r.Y;
        i += 2;
      } else {
        out << " L" << p.X << ' ' << p.Y;
      }
      if (o.FTypes[i] & PT_CLOSEFIGURE) out << 'Z';
    }
    out << "\"/>\n";
  }
  // Markers after the outline, in point order, as the view draws them.
  for (int i = 0; i < o.FCount; ++i) {
    TColor color;
    if (!PointMarkColor(o.FTypes[i], color)) continue;
    TRect r;
    PointMarkRect(o.FPoints[i], r);
    out << "<rect x=\"" << r.Left << "\" y=\"" << r.Top << "\" width=\"3\" height=\"3\" fill=\"" << hexColor(color)
        << "\"/>\n";
  }
  out << "</svg>\n";
}
