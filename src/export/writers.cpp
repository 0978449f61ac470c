// The text formats: the point list as text, JSON, CSV, clean SVG paths, and the
// view's picture as SVG.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include <rapidjson/writer.h>

#include "export/export.h"
#include "export/walk.h"
#include "win32/path.h"

namespace exporter {

namespace {

// ---------------------------------------------------------------------------
// Numbers: whole values as integers, others with at most `decimals` digits after
// the point and no trailing zeros; never "-0".

double rounded(double v, int decimals) {
  static const double scale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  const double s = scale[decimals];
  const double r = std::round(v * s) / s;
  return r == 0 ? 0.0 : r;
}

void appendNumber(std::string& out, double v, int decimals) {
  char buf[64];
  v = rounded(v, decimals);
  if (v == std::trunc(v) && std::fabs(v) < 9e15) {
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
    out.append(buf, p);
    return;
  }
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  while (p > buf && p[-1] == '0') --p;
  if (p > buf && p[-1] == '.') --p;
  out.append(buf, p);
}

void appendInt(std::string& out, long long v) {
  char buf[24];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, p);
}

const char* typeName(BYTE type) {
  switch (type & ~PT_CLOSEFIGURE) {
    case PT_MOVETO: return "move";
    case PT_LINETO: return "line";
    case PT_BEZIERTO: return "bezier";
    default: return "unknown";
  }
}

// Glyph names by face and glyph, looked up once per glyph.
class GlyphNames {
 public:
  const std::string& of(const Figure& f) {
    static const std::string none;
    if (f.faceId < 0) return none;
    auto [it, fresh] = names_.try_emplace({f.faceId, f.glyph});
    if (fresh) it->second = ext::GetGlyphName(f.faceId, f.glyph);
    return it->second;
  }

 private:
  std::map<std::pair<int, std::uint32_t>, std::string> names_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Text: "count N", then "X Y TYPE" per point.

void WriteText(const Document& doc, std::string& out) {
  out += "count ";
  appendInt(out, static_cast<long long>(doc.pointCount()));
  out += '\n';
  out.reserve(out.size() + doc.pointCount() * 16);
  for (const Line& l : doc.lines)
    for (const Figure& f : l.figures)
      for (const Point& p : f.points) {
        appendNumber(out, p.x, doc.decimals);
        out += ' ';
        appendNumber(out, p.y, doc.decimals);
        out += ' ';
        appendInt(out, p.type);
        out += '\n';
      }
}

// ---------------------------------------------------------------------------
// JSON (see doc/outline-points.schema.json): metadata, then per line its figures,
// per figure its source and points.

namespace {

// rapidjson's output stream onto the caller's string, through a small buffer:
// the document is written once, in place, a block at a time.
class AppendStream {
 public:
  using Ch = char;
  explicit AppendStream(std::string& out) : out_(out) {}
  ~AppendStream() { Flush(); }
  AppendStream(const AppendStream&) = delete;
  AppendStream& operator=(const AppendStream&) = delete;
  void Put(char c) {
    if (used_ == sizeof buf_) Flush();
    buf_[used_++] = c;
  }
  void Flush() {
    out_.append(buf_, used_);
    used_ = 0;
  }

 private:
  std::string& out_;
  char buf_[1 << 14];
  std::size_t used_ = 0;
};

using JsonWriter = rapidjson::Writer<AppendStream>;

void jsonNumber(JsonWriter& w, double v, int decimals) {
  v = rounded(v, decimals);
  if (v == std::trunc(v) && std::fabs(v) < 9e15)
    w.Int64(static_cast<std::int64_t>(v));
  else
    w.Double(v);
}

void jsonString(JsonWriter& w, const std::string& s) { w.String(s.data(), static_cast<rapidjson::SizeType>(s.size())); }

}  // namespace

void WriteJson(const Document& doc, std::string& out) {
  out.reserve(out.size() + 1024 + doc.pointCount() * 72);
  AppendStream stream(out);
  JsonWriter w(stream);
  const int d = doc.decimals;
  GlyphNames names;
  w.StartObject();
  w.Key("format");
  w.String("tressalt-outline");
  w.Key("formatVersion");
  w.Int(1);
  w.Key("engine");
  w.StartObject();
  w.Key("name");
  w.String("Tressalt");
  w.Key("version");
  jsonString(w, doc.options.engineVersion);
  w.EndObject();
  w.Key("font");
  w.StartObject();
  w.Key("file");
  jsonString(w, doc.font.file);
  w.Key("faceIndex");
  w.Int(doc.font.faceIndex);
  w.Key("family");
  jsonString(w, doc.font.family);
  w.Key("style");
  jsonString(w, doc.font.style);
  w.Key("unitsPerEm");
  w.Int(doc.font.unitsPerEm);
  w.Key("size");
  jsonNumber(w, doc.em, d);
  w.Key("ascent");
  jsonNumber(w, doc.ascent, d);
  w.Key("descent");
  jsonNumber(w, doc.descent, d);
  w.Key("lineSpacing");
  jsonNumber(w, doc.lineSpacing, d);
  w.EndObject();
  w.Key("units");
  w.String(UnitsName(doc.options.units).data());
  w.Key("dpi");
  jsonNumber(w, doc.options.dpi, 6);
  w.Key("yUp");
  w.Bool(doc.options.yUp);
  double advance = 0;
  for (const Line& l : doc.lines) advance = std::max(advance, l.advance);
  w.Key("advance");
  jsonNumber(w, advance, d);
  w.Key("bbox");
  double x0, y0, x1, y1;
  if (doc.bounds(x0, y0, x1, y1)) {
    w.StartArray();
    jsonNumber(w, x0, d);
    jsonNumber(w, y0, d);
    jsonNumber(w, x1, d);
    jsonNumber(w, y1, d);
    w.EndArray();
  } else {
    w.Null();
  }
  w.Key("figureCount");
  w.Uint64(doc.figureCount());
  w.Key("pointCount");
  w.Uint64(doc.pointCount());
  w.Key("lines");
  w.StartArray();
  std::size_t figure = 0, point = 0;
  for (std::size_t li = 0; li < doc.lines.size(); ++li) {
    const Line& l = doc.lines[li];
    w.StartObject();
    w.Key("index");
    w.Uint64(li);
    w.Key("origin");
    w.StartArray();
    jsonNumber(w, l.originX, d);
    jsonNumber(w, l.originY, d);
    w.EndArray();
    w.Key("advance");
    jsonNumber(w, l.advance, d);
    w.Key("figures");
    w.StartArray();
    for (const Figure& f : l.figures) {
      w.StartObject();
      w.Key("index");
      w.Uint64(figure++);
      w.Key("charIndex");
      f.charIndex >= 0 ? w.Int(f.charIndex) : w.Null();
      w.Key("codePoint");
      f.charIndex >= 0 ? w.Uint(static_cast<unsigned>(f.codePoint)) : w.Null();
      w.Key("glyph");
      f.faceId >= 0 ? w.Uint(f.glyph) : w.Null();
      w.Key("glyphName");
      if (f.faceId >= 0)
        jsonString(w, names.of(f));
      else
        w.Null();
      w.Key("closed");
      w.Bool(f.closed());
      w.Key("points");
      w.StartArray();
      for (const Point& p : f.points) {
        w.StartObject();
        w.Key("index");
        w.Uint64(point++);
        w.Key("type");
        w.String(typeName(p.type));
        w.Key("closes");
        w.Bool(p.type & PT_CLOSEFIGURE);
        w.Key("x");
        jsonNumber(w, p.x, d);
        w.Key("y");
        jsonNumber(w, p.y, d);
        w.EndObject();
      }
      w.EndArray();
      w.EndObject();
    }
    w.EndArray();
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  stream.Flush();
  out += '\n';
}

// ---------------------------------------------------------------------------
// CSV (RFC 4180): a header, then one row per point with its figure's source.

namespace {

void csvField(std::string& out, const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) {
    out += s;
    return;
  }
  out += '"';
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

void WriteCsv(const Document& doc, std::string& out) {
  out += "index,line,figure,type,closes,x,y,char_index,code_point,glyph,glyph_name\r\n";
  out.reserve(out.size() + doc.pointCount() * 40);
  GlyphNames names;
  std::size_t figure = 0, point = 0;
  std::string source;  // the columns a figure's points share
  for (std::size_t li = 0; li < doc.lines.size(); ++li)
    for (const Figure& f : doc.lines[li].figures) {
      source.clear();
      if (f.charIndex >= 0) {
        appendInt(source, f.charIndex);
        source += ',';
        appendInt(source, static_cast<long long>(f.codePoint));
      } else {
        source += ',';
      }
      source += ',';
      if (f.faceId >= 0) {
        appendInt(source, f.glyph);
        source += ',';
        csvField(source, names.of(f));
      } else {
        source += ',';
      }
      for (const Point& p : f.points) {
        appendInt(out, static_cast<long long>(point++));
        out += ',';
        appendInt(out, static_cast<long long>(li));
        out += ',';
        appendInt(out, static_cast<long long>(figure));
        out += ',';
        out += typeName(p.type);
        out += (p.type & PT_CLOSEFIGURE) ? ",1," : ",0,";
        appendNumber(out, p.x, doc.decimals);
        out += ',';
        appendNumber(out, p.y, doc.decimals);
        out += ',';
        out += source;
        out += "\r\n";
      }
      ++figure;
    }
}

// ---------------------------------------------------------------------------
// SVG paths: filled outlines, one path per glyph or per line, no markers. With y
// upwards the picture is turned back upright by one transform on the group.

namespace {

void appendPathData(std::string& d, const Figure& f, int decimals) {
  struct PathData {
    std::string& d;
    int decimals;
    void point(const Point& p) {
      appendNumber(d, p.x, decimals);
      d += ' ';
      appendNumber(d, p.y, decimals);
    }
    void op(char c) {
      if (!d.empty()) d += ' ';
      d += c;
    }
    void moveTo(const Point& p) { op('M'), point(p); }
    void lineTo(const Point& p) { op('L'), point(p); }
    void cubicTo(const Point& c1, const Point& c2, const Point& p) {
      op('C');
      point(c1);
      d += ' ';
      point(c2);
      d += ' ';
      point(p);
    }
    void close() { d += 'Z'; }
  };
  forEachSegment(f, PathData{d, decimals});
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
  // The picture's box: the outline's bounds, as the picture is seen.
  const bool up = doc.options.yUp;
  const double top = up ? -y1 : y0;
  const double w = x1 - x0, h = y1 - y0;
  std::string box;
  appendNumber(box, x0, doc.decimals);
  box += ' ';
  appendNumber(box, top, doc.decimals);
  box += ' ';
  appendNumber(box, w, doc.decimals);
  box += ' ';
  appendNumber(box, h, doc.decimals);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  out += svgLength(doc, w);
  out += "\" height=\"";
  out += svgLength(doc, h);
  out += "\" viewBox=\"" + box + "\">\n";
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
      // One glyph's figures are consecutive and share its source.
      const bool glyphEnds = i + 1 == l.figures.size() || f.source < 0 || l.figures[i + 1].source != f.source;
      if (doc.options.group == Group::Glyph && glyphEnds) flush("glyph", glyphs++);
    }
    flush("line", li);
  }
  out += "</g>\n</svg>\n";
}

// ---------------------------------------------------------------------------
// The view's picture.

namespace {

std::string hexColor(COLORREF c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return buf;
}

// The view's marker colours: black for a figure's start, red for a line point,
// blue for a Bézier point; other types have no marker.
bool markColor(BYTE type, COLORREF& c) {
  switch (type & ~PT_CLOSEFIGURE) {
    case PT_MOVETO: c = 0x000000; return true;
    case PT_LINETO: c = 0x0000FF; return true;
    case PT_BEZIERTO: c = 0xFF0000; return true;
    default: return false;
  }
}

}  // namespace

void WriteViewSvg(const TPoint* points, const BYTE* types, int count, int width, int height, COLORREF background,
                  std::string& out) {
  auto num = [&](long long v) { appendInt(out, v); };
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  num(width);
  out += "\" height=\"";
  num(height);
  out += "\" viewBox=\"0 0 ";
  num(width);
  out += ' ';
  num(height);
  out += "\" shape-rendering=\"crispEdges\">\n<rect x=\"0\" y=\"0\" width=\"";
  num(width);
  out += "\" height=\"";
  num(height);
  out += "\" fill=\"" + hexColor(background) + "\"/>\n";
  if (count > 0 && pathform::isValidPath(points, types, count)) {
    // Pixel (x, y) of the view is the unit square at (x, y); a one-pixel pen
    // through it runs along its centre, half a pixel further on.
    out += "<path transform=\"translate(0.5 0.5)\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\" d=\"";
    struct SvgPathData {
      std::string& out;
      bool first = true;
      void point(const TPoint& p) {
        appendInt(out, p.X);
        out += ' ';
        appendInt(out, p.Y);
      }
      void moveTo(const TPoint& p) {
        out += first ? "M" : " M";
        first = false;
        point(p);
      }
      void lineTo(const TPoint& p) {
        out += " L";
        point(p);
      }
      void cubicTo(const TPoint& c1, const TPoint& c2, const TPoint& p) {
        out += " C";
        point(c1);
        out += ' ';
        point(c2);
        out += ' ';
        point(p);
      }
      void close() { out += 'Z'; }
    };
    pathform::forEachSegment(points, types, count, SvgPathData{out});
    out += "\"/>\n";
  }
  // Markers after the outline, in point order, as the view draws them: 3 x 3
  // centred on the point.
  for (int i = 0; i < count; ++i) {
    COLORREF c;
    if (!markColor(types[i], c)) continue;
    out += "<rect x=\"";
    num(static_cast<long long>(points[i].X) - 1);
    out += "\" y=\"";
    num(static_cast<long long>(points[i].Y) - 1);
    out += "\" width=\"3\" height=\"3\" fill=\"" + hexColor(c) + "\"/>\n";
  }
  out += "</svg>\n";
}

}  // namespace exporter
