// The JSON format (see doc/outline-points.schema.json): metadata, then per line
// its figures, per figure its source and points. The layout is rapidjson's
// compact one; the fixed keys and punctuation are written as they stand, strings
// go through rapidjson's escaping.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/writer.h>

#include "export/export.h"
#include "export/figures.h"
#include "export/numbers.h"
#include "export/output.h"
#include "export/writer_parts.h"

namespace exporter {

namespace {

using numbers::appendInt;
using numbers::putInt;
using numbers::putJsonNumber;
using numbers::writeJsonNumber;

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
  // Text from outside (a glyph name, a file name) as the readers require it.
  const std::string s = ValidUtf8(text);
  std::string out;
  out.reserve(s.size() + 2);
  StringStream stream{out};
  rapidjson::Writer<StringStream> w(stream);
  w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
  return out;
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
  explicit Faces(const DocumentView& view) : ids_(view.faceIds()) {}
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
  out.append(R"(,"language":)");
  putJsonString(out, doc.font.language);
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
    void figure(const FigureHeader& f) {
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

}  // namespace exporter
