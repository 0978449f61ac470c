#include "OutlineSvg.h"

#include <cstdio>
#include <string>

#include "win32/path.h"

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
    struct SvgPathData {
      std::ostream& out;
      bool first = true;
      void moveTo(const TPoint& p) {
        out << (first ? "M" : " M") << p.X << ' ' << p.Y;
        first = false;
      }
      void lineTo(const TPoint& p) { out << " L" << p.X << ' ' << p.Y; }
      void cubicTo(const TPoint& c1, const TPoint& c2, const TPoint& p) {
        out << " C" << c1.X << ' ' << c1.Y << ' ' << c2.X << ' ' << c2.Y << ' ' << p.X << ' ' << p.Y;
      }
      void close() { out << 'Z'; }
    };
    pathform::forEachSegment(o.FPoints.get(), o.FTypes.get(), o.FCount, SvgPathData{out});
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
