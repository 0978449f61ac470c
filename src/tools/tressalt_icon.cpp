// tressalt-icon: draws the application icon with the program's own engine. One
// character is recorded as a path exactly as the window records text (a memory
// context, a logical font, DrawTextExA inside BeginPath/EndPath, GetPath), then
// drawn as the view draws it: the outline with a square on every point (black
// where a figure starts, red on line points, blue on Bezier points), here on a
// rounded tile. Writes the scalable icon as SVG and the fixed sizes as PNG
// (cairo), laid out as an icon theme's folders:
//   tressalt-icon [--face NAME] [--weight N] [--text TEXT] OUTDIR ICONNAME
// gives OUTDIR/scalable/apps/ICONNAME.svg and OUTDIR/NxN/apps/ICONNAME.png.

#include <cairo.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "export/svg.h"
#include "win32/gdi.h"
#include "win32/marker_style.h"
#include "win32/path.h"

namespace {

const char kUsage[] =
    "usage: tressalt-icon [--face NAME] [--weight N] [--text TEXT] OUTDIR ICONNAME\n"
    "writes OUTDIR/scalable/apps/ICONNAME.svg and OUTDIR/NxN/apps/ICONNAME.png\n"
    "for N = 16, 32, 48, 64, 128, 256\n";

constexpr int kPngSizes[] = {16, 32, 48, 64, 128, 256};

// The icon is designed on a 256-unit square; every size is this drawing scaled.
constexpr double kCanvas = 256;
constexpr double kTileInset = 12;   // the tile leaves this margin on each side
constexpr double kTileRadius = 44;
constexpr double kGlyphBox = 168;   // the character fits a centred square this large

struct Colour {
  double r, g, b;
  const char* hex;
};
constexpr Colour kTileFill{0.957, 0.953, 0.937, "#F4F3EF"};
constexpr Colour kTileEdge{0.494, 0.525, 0.580, "#7E8694"};
constexpr Colour kGlyphFill{0.812, 0.863, 0.941, "#CFDCF0"};
constexpr Colour kOutline{0, 0, 0, "#000000"};

struct Point {
  double x, y;
};

// The character's path in icon units: the engine's points and types, already
// placed in the glyph box.
struct Outline {
  std::vector<Point> points;
  std::vector<BYTE> types;
};

bool parseInt(std::string_view s, int& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "tressalt-icon: %s\n", message.c_str());
  return 2;
}

// Records TEXT in the face as the window does and returns the point list in
// pixels of a large font, so the integer points lose nothing at icon size.
bool recordText(const std::string& face, int weight, const std::string& text, std::vector<TPoint>& points,
                std::vector<BYTE>& types) {
  LOGFONTA lf;
  lf.lfHeight = -1024;
  lf.lfWeight = weight;
  lf.lfFaceName = face;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return false;
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  DRAWTEXTPARAMS params{};
  params.cbSize = sizeof(DRAWTEXTPARAMS);
  TRect rect{0, 0, 0, 0};
  bool ok = DrawTextExA(dc, text.c_str(), -1, &rect, DT_CALCRECT | DT_SINGLELINE, &params) != 0;
  if (ok) {
    BeginPath(dc);
    SetBkMode(dc, TRANSPARENT);
    DrawTextExA(dc, text.c_str(), -1, &rect, DT_SINGLELINE, &params);
    EndPath(dc);
    const int n = GetPath(dc, nullptr, nullptr, 0);
    ok = n > 0;
    if (ok) {
      points.resize(static_cast<std::size_t>(n));
      types.resize(static_cast<std::size_t>(n));
      ok = GetPath(dc, points.data(), types.data(), n) == n && ValidatePath(points.data(), types.data(), n);
    }
  }
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return ok;
}

// Scales the recorded points into the glyph box, centred on the ink (not on the
// advance), keeping the aspect ratio.
Outline placeInBox(const std::vector<TPoint>& points, const std::vector<BYTE>& types) {
  const auto [minX, minY, maxX, maxY] = pathform::boundsOf(points.data(), points.size());
  const double w = std::max<LONG>(1, maxX - minX), h = std::max<LONG>(1, maxY - minY);
  const double scale = kGlyphBox / std::max(w, h);
  const double left = (kCanvas - w * scale) / 2, top = (kCanvas - h * scale) / 2;
  Outline out;
  out.types = types;
  for (const TPoint& p : points) out.points.push_back({left + (p.X - minX) * scale, top + (p.Y - minY) * scale});
  return out;
}

// A point's marker colour, as the view draws it (the plain marker set).
struct MarkColour {
  double r, g, b;
  char hex[8];
};
MarkColour markColour(BYTE type) {
  const COLORREF c = MarkerOf(type, false).color;
  const unsigned red = c & 0xFF, green = (c >> 8) & 0xFF, blue = (c >> 16) & 0xFF;
  MarkColour m{red / 255.0, green / 255.0, blue / 255.0, {}};
  std::snprintf(m.hex, sizeof m.hex, "#%02X%02X%02X", red, green, blue);
  return m;
}

// Line and marker sizes in icon units for an icon drawn SIZE pixels wide: a
// fixed share of the icon, but never thinner than a pixel (markers never smaller
// than a pixel and a half), so the small sizes keep a visible outline and points.
double outlineWidth(double size) { return std::max(5.0, kCanvas / size); }
double markSide(double size) { return std::max(13.0, 1.5 * kCanvas / size); }

// Below this size the two control points of each Bezier triple are left
// unmarked: they would cover the outline; the points on it keep their squares.
// Below the second size only the figure starts are marked.
constexpr int kAllMarksFrom = 48;
constexpr int kOnCurveMarksFrom = 32;

// Whether point I is a Bezier control point (the first or second of its triple).
// Bezier points come in threes after the point that starts them.
std::vector<bool> controlPoints(const Outline& o) {
  std::vector<bool> control(o.points.size(), false);
  for (std::size_t i = 0; i < o.points.size(); ++i) {
    if ((o.types[i] & ~PT_CLOSEFIGURE) == PT_BEZIERTO) {
      control[i] = control[i + 1] = true;
      i += 2;
    }
  }
  return control;
}

// ---------------------------------------------------------------------------
// SVG

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// The path as SVG path data, written by the exporters' path data visitor.
std::string svgPathData(const Outline& o) {
  struct Coordinates {
    void operator()(std::string& d, const Point& p) const {
      d += num(p.x);
      d += ',';
      d += num(p.y);
    }
  };
  std::string d;
  pathform::forEachSegment(o.points.data(), o.types.data(), static_cast<int>(o.points.size()),
                           exporter::SvgPathData<Coordinates>{d, {}});
  return d;
}

bool writeSvg(const Outline& o, const std::filesystem::path& file) {
  const double side = markSide(kCanvas);
  std::ofstream out(file, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
      << "<rect x=\"" << num(kTileInset) << "\" y=\"" << num(kTileInset) << "\" width=\""
      << num(kCanvas - 2 * kTileInset) << "\" height=\"" << num(kCanvas - 2 * kTileInset) << "\" rx=\""
      << num(kTileRadius) << "\" fill=\"" << kTileFill.hex << "\" stroke=\"" << kTileEdge.hex
      << "\" stroke-width=\"4\"/>\n"
      << "<path d=\"" << svgPathData(o) << "\" fill=\"" << kGlyphFill.hex << "\" stroke=\"" << kOutline.hex
      << "\" stroke-width=\"" << num(outlineWidth(kCanvas)) << "\" stroke-linejoin=\"round\"/>\n";
  for (std::size_t i = 0; i < o.points.size(); ++i)
    out << "<rect x=\"" << num(o.points[i].x - side / 2) << "\" y=\"" << num(o.points[i].y - side / 2)
        << "\" width=\"" << num(side) << "\" height=\"" << num(side) << "\" fill=\"" << markColour(o.types[i]).hex
        << "\"/>\n";
  out << "</svg>\n";
  out.close();
  return static_cast<bool>(out);
}

// ---------------------------------------------------------------------------
// PNG

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

bool writePng(const Outline& o, int size, const std::filesystem::path& file) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, size / kCanvas, size / kCanvas);

  roundedRect(cr, kTileInset, kTileInset, kCanvas - 2 * kTileInset, kCanvas - 2 * kTileInset, kTileRadius);
  cairo_set_source_rgb(cr, kTileFill.r, kTileFill.g, kTileFill.b);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, kTileEdge.r, kTileEdge.g, kTileEdge.b);
  cairo_set_line_width(cr, std::max(4.0, kCanvas / size));
  cairo_stroke(cr);

  struct CairoPath {
    cairo_t* cr;
    void moveTo(const Point& p) { cairo_move_to(cr, p.x, p.y); }
    void lineTo(const Point& p) { cairo_line_to(cr, p.x, p.y); }
    void cubicTo(const Point& c1, const Point& c2, const Point& p) {
      cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, p.x, p.y);
    }
    void close() { cairo_close_path(cr); }
  };
  pathform::forEachSegment(o.points.data(), o.types.data(), static_cast<int>(o.points.size()), CairoPath{cr});
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_source_rgb(cr, kGlyphFill.r, kGlyphFill.g, kGlyphFill.b);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, kOutline.r, kOutline.g, kOutline.b);
  cairo_set_line_width(cr, outlineWidth(size));
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);

  const double side = markSide(size);
  const std::vector<bool> control = controlPoints(o);
  for (std::size_t i = 0; i < o.points.size(); ++i) {
    if (size < kAllMarksFrom && control[i]) continue;
    if (size < kOnCurveMarksFrom && (o.types[i] & ~PT_CLOSEFIGURE) != PT_MOVETO) continue;
    const MarkColour c = markColour(o.types[i]);
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
    cairo_rectangle(cr, o.points[i].x - side / 2, o.points[i].y - side / 2, side, side);
    cairo_fill(cr);
  }

  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string face = "DejaVu Sans";
  int weight = FW_BOLD;
  std::string text = "t";
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--face" || arg == "--text") {
      if (!value || !*value) return fail(std::string(arg) + " needs a value");
      (arg == "--face" ? face : text) = value;
      ++i;
    } else if (arg == "--weight") {
      if (!value || !parseInt(value, weight) || weight < 0 || weight > 1000)
        return fail("--weight needs a whole number from 0 to 1000");
      ++i;
    } else if (arg.starts_with("--")) {
      return fail("unknown option " + std::string(arg));
    } else {
      positional.emplace_back(arg);
    }
  }
  if (positional.size() != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::filesystem::path outDir = positional[0];
  const std::string& name = positional[1];

  std::vector<TPoint> points;
  std::vector<BYTE> types;
  if (!recordText(face, weight, text, points, types)) return fail("no outline for \"" + text + "\" in " + face);
  const Outline outline = placeInBox(points, types);

  std::error_code ec;
  const std::filesystem::path svgDir = outDir / "scalable" / "apps";
  std::filesystem::create_directories(svgDir, ec);
  if (ec || !writeSvg(outline, svgDir / (name + ".svg"))) return fail("cannot write " + (svgDir / (name + ".svg")).string());
  for (int size : kPngSizes) {
    const std::string sizeDir = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path dir = outDir / sizeDir / "apps";
    std::filesystem::create_directories(dir, ec);
    if (ec || !writePng(outline, size, dir / (name + ".png"))) return fail("cannot write " + (dir / (name + ".png")).string());
  }
  return 0;
}
