// The CSV format (RFC 4180): a header, then one row per point with its
// figure's source.

#include <string>
#include <string_view>
#include <vector>

#include "export/export.h"
#include "export/figures.h"
#include "export/numbers.h"
#include "export/output.h"
#include "export/writer_parts.h"

namespace exporter {

namespace {

using numbers::appendInt;
using numbers::putNumber;
using numbers::writeNumber;
using numbers::writeUint;

std::string csvField(const std::string& text) {
  // Text from outside (a glyph name, a file name) as the readers require it.
  const std::string s = ValidUtf8(text);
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
    void figure(const FigureHeader& f) {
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

}  // namespace exporter
