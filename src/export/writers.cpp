// The text formats: the point list as text, JSON, CSV, clean SVG paths, and the
// view's picture as SVG.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <rapidjson/internal/dtoa.h>
#include <rapidjson/writer.h>

#include "export/export.h"
#include "export/figures.h"
#include "export/numbers.h"
#include "export/output.h"
#include "export/walk.h"
#include "win32/path.h"
#include "win32/utf8.h"

namespace exporter {

// ---------------------------------------------------------------------------
// Numbers

namespace numbers {

namespace {

constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
constexpr unsigned long long kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

double rounded(double v, int decimals) {
  const double s = kScale[decimals];
  const double r = std::round(v * s) / s;
  return r == 0 ? 0.0 : r;
}

}  // namespace

char* writeRounded(char* p, double v, int decimals) {
  const double n = std::round(v * kScale[decimals]);
  if (std::fabs(n) < 1e15) {
    // n / 10^decimals printed from the integer n: below 1e15 the double of the
    // quotient lies within a tenth of the last digit of it, so these are the
    // digits that printing that double to `decimals` places gives.
    if (n == 0) {
      *p = '0';
      return p + 1;
    }
    const auto i = static_cast<long long>(n);
    const unsigned long long a = i < 0 ? 0 - static_cast<unsigned long long>(i) : static_cast<unsigned long long>(i);
    if (i < 0) *p++ = '-';
    const unsigned long long unit = kPow10[decimals];
    p = writeUint(p, a / unit);
    unsigned long long frac = a % unit;
    if (frac == 0) return p;
    *p = '.';
    char* last = p + decimals;
    for (char* q = last; q > p; --q, frac /= 10) *q = static_cast<char>('0' + frac % 10);
    while (*last == '0') --last;
    return last + 1;
  }
  // Far out of any outline's range: the value printed to `decimals` places.
  v = rounded(v, decimals);
  if (v == std::trunc(v) && std::fabs(v) < 9e15) return writeInt(p, static_cast<long long>(v));
  char* const start = p;
  auto [end, ec] = std::to_chars(p, p + kMaxBytes, v, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return std::to_chars(p, p + kMaxBytes, v).ptr;
  while (end > start && end[-1] == '0') --end;
  if (end > start && end[-1] == '.') --end;
  return end;
}

char* writeJsonRounded(char* p, double v, int decimals) {
  v = rounded(v, decimals);
  if (v == std::trunc(v) && std::fabs(v) < 9e15) return writeInt(p, static_cast<long long>(v));
  if (!std::isfinite(v)) return p;  // rapidjson writes no value for it
  return rapidjson::internal::dtoa(v, p);
}

}  // namespace numbers

namespace {

using numbers::writeInt;
using numbers::writeUint;
using numbers::writeJsonNumber;
using numbers::writeNumber;

void appendNumber(std::string& out, double v, int decimals) {
  char buf[numbers::kMaxBytes];
  out.append(buf, writeNumber(buf, v, decimals));
}

void appendInt(std::string& out, long long v) {
  char buf[32];
  out.append(buf, writeInt(buf, v));
}

void putNumber(Output& out, double v, int decimals) {
  out.used(writeNumber(out.room(numbers::kMaxBytes), v, decimals));
}

void putInt(Output& out, long long v) { out.used(writeInt(out.room(32), v)); }

// Text from outside (a font's glyph names, a file name) as valid UTF-8, which
// JSON and CSV readers require: each invalid byte becomes U+FFFD, valid text
// stays as it is.
std::string validUtf8(const std::string& s) {
  if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return s;
  std::string out;
  for (char32_t cp : DecodeUtf8(s)) AppendUtf8(out, cp);
  return out;
}

const char* typeName(BYTE type) {
  switch (type & ~PT_CLOSEFIGURE) {
    case PT_MOVETO: return "move";
    case PT_LINETO: return "line";
    case PT_BEZIERTO: return "bezier";
    default: return "unknown";
  }
}

// A figure's glyph name as a format prints it, looked up and encoded once per
// glyph.
template <std::string (*Encode)(const std::string&)>
class GlyphNames {
 public:
  const std::string& of(const FigureInfo& f) {
    const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(f.faceId)) << 32 | f.glyph;
    auto [it, fresh] = names_.try_emplace(key);
    if (fresh) it->second = Encode(ext::GetGlyphName(f.faceId, f.glyph));
    return it->second;
  }

 private:
  std::unordered_map<std::uint64_t, std::string> names_;
};

// A short run of bytes kept in a block of fixed size, so that copying it is a
// fixed move whatever its length (the buffer always has the room).
struct Piece {
  static constexpr std::size_t kMax = 64;
  char bytes[kMax] = {};
  std::size_t size = 0;
  // False (and nothing kept) when s is longer than kMax.
  bool assign(std::string_view s) {
    if (s.size() > kMax) return false;
    std::memcpy(bytes, s.data(), s.size());
    size = s.size();
    return true;
  }
  char* copyTo(char* q) const {
    std::memcpy(q, bytes, kMax);
    return q + size;
  }
};

// The running index of points and figures, counted in decimal digits.
class Counter {
 public:
  char* copyTo(char* q) const {
    std::memcpy(q, digits_, sizeof digits_);
    return q + size_;
  }
  void next() {
    for (std::size_t i = size_; i-- > 0;) {
      if (digits_[i] != '9') {
        ++digits_[i];
        return;
      }
      digits_[i] = '0';
    }
    // All nines: one digit more.
    std::memmove(digits_ + 1, digits_, size_);
    digits_[0] = '1';
    ++size_;
  }

 private:
  char digits_[24] = {'0'};
  std::size_t size_ = 1;
};

// The headers of the two sources of figures.
const Document& headerOf(const Document& doc) { return doc; }
const Document& headerOf(const DocumentView& view) { return view.header(); }

}  // namespace

// ---------------------------------------------------------------------------
// Text: "count N", then "X Y TYPE" per point.

namespace {

template <class Source>
void writeText(const Source& src, Output& out) {
  out.append("count ");
  putInt(out, static_cast<long long>(src.pointCount()));
  out.put('\n');
  struct Points {
    Output& out;
    int decimals;
    void line(std::size_t, const Line&) {}
    void figure(const FigureInfo&) {}
    void point(const Point& p) {
      char* q = out.room(3 * numbers::kMaxBytes);
      q = writeNumber(q, p.x, decimals);
      *q++ = ' ';
      q = writeNumber(q, p.y, decimals);
      *q++ = ' ';
      q = writeUint(q, p.type);
      *q++ = '\n';
      out.used(q);
    }
    void endFigure() {}
    void endLine() {}
  } points{out, headerOf(src).decimals};
  walkFigures(src, points);
}

}  // namespace

void WriteText(const Document& doc, Output& out) { writeText(doc, out); }
void WriteText(const DocumentView& view, Output& out) { writeText(view, out); }
void WriteText(const Document& doc, std::string& out) {
  StringOutput o(out);
  writeText(doc, o);
}

// ---------------------------------------------------------------------------
// JSON (see doc/outline-points.schema.json): metadata, then per line its figures,
// per figure its source and points. The layout is rapidjson's compact one; the
// fixed keys and punctuation are written as they stand, strings go through
// rapidjson's escaping.

namespace {

// rapidjson's writer putting its characters straight into a string. Its own
// string buffer is not used: that buffer's first reservation offsets a null
// pointer (undefined behaviour that clang's sanitizer reports).
struct StringStream {
  using Ch = char;
  std::string& s;
  void Put(char c) { s += c; }
  void Flush() {}
};

std::string jsonString(const std::string& text) {
  const std::string s = validUtf8(text);
  std::string out;
  out.reserve(s.size() + 2);
  StringStream stream{out};
  rapidjson::Writer<StringStream> w(stream);
  w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
  return out;
}

void putJsonNumber(Output& out, double v, int decimals) {
  out.used(writeJsonNumber(out.room(numbers::kMaxBytes), v, decimals));
}

void putJsonString(Output& out, const std::string& s) { out.append(jsonString(s)); }

// A point's type and close flag with the keys around them, made once per type byte.
const Piece& jsonType(BYTE type) {
  static const std::vector<Piece> table = [] {
    std::vector<Piece> t(256);
    for (int i = 0; i < 256; ++i)
      t[static_cast<std::size_t>(i)].assign(
          std::string(R"(,"type":")") + typeName(static_cast<BYTE>(i)) +
          ((i & PT_CLOSEFIGURE) ? R"(","closes":true,"x":)" : R"(","closes":false,"x":)"));
    return t;
  }();
  return table[type];
}

// The faces the figures were drawn from (the font's own and any that stood in
// for characters it lacks), each once, in the order of first use.
class Faces {
 public:
  explicit Faces(const Document& doc) {
    for (const Line& l : doc.lines)
      for (const Figure& f : l.figures) add(f.faceId);
  }
  explicit Faces(const DocumentView& view) {
    // As the Document sees them: only sources that drew points make figures.
    for (const InputLine& l : view.input().lines)
      for (const ext::PathSource& s : l.sources)
        if (s.pointCount > 0) add(s.faceId);
  }
  const std::vector<int>& ids() const { return ids_; }
  // The face's place in ids(); -1 for none.
  int indexOf(int faceId) const {
    if (faceId < 0) return -1;
    const auto it = std::find(ids_.begin(), ids_.end(), faceId);
    return it == ids_.end() ? -1 : static_cast<int>(it - ids_.begin());
  }

 private:
  void add(int faceId) {
    if (faceId < 0 || faceId == last_) return;
    last_ = faceId;
    if (std::find(ids_.begin(), ids_.end(), faceId) == ids_.end()) ids_.push_back(faceId);
  }
  std::vector<int> ids_;
  int last_ = -1;
};

// The members naming a face, as the font and each of the faces have them.
void putFaceMembers(Output& out, const std::string& file, int faceIndex, const std::string& family,
                    const std::string& style) {
  out.append(R"("file":)");
  putJsonString(out, file);
  out.append(R"(,"faceIndex":)");
  putInt(out, faceIndex);
  out.append(R"(,"family":)");
  putJsonString(out, family);
  out.append(R"(,"style":)");
  putJsonString(out, style);
}

template <class Source>
void writeJson(const Source& src, Output& out) {
  const Document& doc = headerOf(src);
  const int d = doc.decimals;
  const Faces faces(src);
  out.append(R"({"format":"tressalt-outline","formatVersion":1,"engine":{"name":"Tressalt","version":)");
  putJsonString(out, doc.options.engineVersion);
  out.append(R"(},"font":{)");
  putFaceMembers(out, doc.font.file, doc.font.faceIndex, doc.font.family, doc.font.style);
  out.append(R"(,"unitsPerEm":)");
  putInt(out, doc.font.unitsPerEm);
  out.append(R"(,"size":)");
  putJsonNumber(out, doc.em, d);
  out.append(R"(,"ascent":)");
  putJsonNumber(out, doc.ascent, d);
  out.append(R"(,"descent":)");
  putJsonNumber(out, doc.descent, d);
  out.append(R"(,"lineSpacing":)");
  putJsonNumber(out, doc.lineSpacing, d);
  out.append(R"(},"faces":[)");
  for (std::size_t i = 0; i < faces.ids().size(); ++i) {
    ext::FaceInfo info;
    ext::GetFaceInfo(faces.ids()[i], info);
    out.append(i == 0 ? "{" : ",{");
    putFaceMembers(out, info.file, info.index, info.family, info.style);
    out.append(R"(,"variation":)");
    putJsonString(out, info.variation);
    out.put('}');
  }
  out.append(R"(],"units":")");
  out.append(UnitsName(doc.options.units));
  out.append(R"(","dpi":)");
  putJsonNumber(out, doc.options.dpi, 6);
  out.append(doc.options.yUp ? R"(,"yUp":true)" : R"(,"yUp":false)");
  double advance = 0;
  for (const Line& l : doc.lines) advance = std::max(advance, l.advance);
  out.append(R"(,"advance":)");
  putJsonNumber(out, advance, d);
  out.append(R"(,"bbox":)");
  double x0, y0, x1, y1;
  if (src.bounds(x0, y0, x1, y1)) {
    out.put('[');
    putJsonNumber(out, x0, d);
    out.put(',');
    putJsonNumber(out, y0, d);
    out.put(',');
    putJsonNumber(out, x1, d);
    out.put(',');
    putJsonNumber(out, y1, d);
    out.put(']');
  } else {
    out.append("null");
  }
  out.append(R"(,"figureCount":)");
  putInt(out, static_cast<long long>(src.figureCount()));
  out.append(R"(,"pointCount":)");
  putInt(out, static_cast<long long>(src.pointCount()));
  out.append(R"(,"lines":[)");
  struct Figures {
    Output& out;
    int d;
    const Faces& faces;
    std::size_t figures = 0;
    Counter points{};
    bool firstFigure = true, firstPoint = true;
    GlyphNames<jsonString> names{};
    std::string head{};  // a figure's members up to its points
    void line(std::size_t index, const Line& l) {
      if (index > 0) out.put(',');
      out.append(R"({"index":)");
      putInt(out, static_cast<long long>(index));
      out.append(R"(,"origin":[)");
      putJsonNumber(out, l.originX, d);
      out.put(',');
      putJsonNumber(out, l.originY, d);
      out.append(R"(],"advance":)");
      putJsonNumber(out, l.advance, d);
      out.append(R"(,"figures":[)");
      firstFigure = true;
    }
    void figure(const FigureInfo& f) {
      head.assign(firstFigure ? R"({"index":)" : R"(,{"index":)");
      appendInt(head, static_cast<long long>(figures++));
      head += R"(,"charIndex":)";
      if (f.charIndex >= 0) {
        appendInt(head, f.charIndex);
        head += R"(,"codePoint":)";
        appendInt(head, static_cast<long long>(f.codePoint));
      } else {
        head += R"(null,"codePoint":null)";
      }
      head += R"(,"face":)";
      if (const int face = faces.indexOf(f.faceId); face >= 0)
        appendInt(head, face);
      else
        head += "null";
      head += R"(,"glyph":)";
      if (f.faceId >= 0) {
        appendInt(head, f.glyph);
        head += R"(,"glyphName":)";
        head += names.of(f);
      } else {
        head += R"(null,"glyphName":null)";
      }
      head += f.closed ? R"(,"closed":true,"points":[)" : R"(,"closed":false,"points":[)";
      out.append(head);
      firstFigure = false;
      firstPoint = true;
    }
    void point(const Point& p) {
      static constexpr char kOpen[Piece::kMax] = R"(,{"index":)";
      char* q = out.room(3 * Piece::kMax + 2 * numbers::kMaxBytes + 8);
      std::memcpy(q, kOpen + firstPoint, 16);  // the comma only between points
      q = points.copyTo(q + 10 - firstPoint);
      points.next();
      q = jsonType(p.type).copyTo(q);
      q = writeJsonNumber(q, p.x, d);
      std::memcpy(q, R"(,"y":)", 5);
      q = writeJsonNumber(q + 5, p.y, d);
      *q++ = '}';
      out.used(q);
      firstPoint = false;
    }
    void endFigure() { out.append("]}"); }
    void endLine() { out.append("]}"); }
  } figures{out, d, faces};
  walkFigures(src, figures);
  out.append("]}\n");
}

}  // namespace

void WriteJson(const Document& doc, Output& out) { writeJson(doc, out); }
void WriteJson(const DocumentView& view, Output& out) { writeJson(view, out); }
void WriteJson(const Document& doc, std::string& out) {
  StringOutput o(out);
  writeJson(doc, o);
}

// ---------------------------------------------------------------------------
// CSV (RFC 4180): a header, then one row per point with its figure's source.

namespace {

std::string csvField(const std::string& text) {
  const std::string s = validUtf8(text);
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

// A point's type and close flag as columns, with the commas around them, made
// once per type byte.
const Piece& csvType(BYTE type) {
  static const std::vector<Piece> table = [] {
    std::vector<Piece> t(256);
    for (int i = 0; i < 256; ++i)
      t[static_cast<std::size_t>(i)].assign(std::string(",") + typeName(static_cast<BYTE>(i)) +
                                            ((i & PT_CLOSEFIGURE) ? ",1," : ",0,"));
    return t;
  }();
  return table[type];
}

template <class Source>
void writeCsv(const Source& src, Output& out) {
  out.append("index,line,figure,type,closes,x,y,char_index,code_point,glyph,glyph_name\r\n");
  struct Rows {
    Output& out;
    int d;
    std::size_t lineIndex = 0, figures = 0;
    Counter points{};
    GlyphNames<csvField> names{};
    Piece where{};          // ",LINE,FIGURE": the columns after a row's index
    std::string source{};   // ",CHAR,CODE,GLYPH,NAME\r\n": the columns a figure's rows end with
    Piece shortSource{};    // the same when it fits a piece
    bool sourceFits = true;
    void line(std::size_t index, const Line&) { lineIndex = index; }
    void figure(const FigureInfo& f) {
      char buf[64];
      char* q = buf;
      *q++ = ',';
      q = writeUint(q, lineIndex);
      *q++ = ',';
      q = writeUint(q, figures++);
      where.assign(std::string_view(buf, static_cast<std::size_t>(q - buf)));
      source.assign(1, ',');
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
        source += names.of(f);
      } else {
        source += ',';
      }
      source += "\r\n";
      sourceFits = shortSource.assign(source);
    }
    void point(const Point& p) {
      if (!sourceFits) return longPoint(p);
      char* q = points.copyTo(out.room(4 * Piece::kMax + 2 * numbers::kMaxBytes + 8));
      points.next();
      q = where.copyTo(q);
      q = csvType(p.type).copyTo(q);
      q = writeNumber(q, p.x, d);
      *q++ = ',';
      q = writeNumber(q, p.y, d);
      out.used(shortSource.copyTo(q));
    }
    // A row whose source columns are too long for a piece (a long glyph name).
    void longPoint(const Point& p) {
      out.used(points.copyTo(out.room(Piece::kMax)));
      points.next();
      out.used(where.copyTo(out.room(Piece::kMax)));
      out.used(csvType(p.type).copyTo(out.room(Piece::kMax)));
      putNumber(out, p.x, d);
      out.put(',');
      putNumber(out, p.y, d);
      out.append(source);
    }
    void endFigure() {}
    void endLine() {}
  } rows{out, headerOf(src).decimals};
  walkFigures(src, rows);
}

}  // namespace

void WriteCsv(const Document& doc, Output& out) { writeCsv(doc, out); }
void WriteCsv(const DocumentView& view, Output& out) { writeCsv(view, out); }
void WriteCsv(const Document& doc, std::string& out) {
  StringOutput o(out);
  writeCsv(doc, o);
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
