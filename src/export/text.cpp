// The text format: "count N", then "X Y TYPE" per point.

#include "export/export.h"
#include "export/figures.h"
#include "export/numbers.h"
#include "export/output.h"
#include "export/writer_parts.h"

namespace exporter {

namespace {

using numbers::writeNumber;
using numbers::writeUint;

template <class Source>
void writeText(const Source& src, Output& out) {
  // The count goes out before any point is seen, so pointCount() has to agree with the number of
  // points the walk delivers.
  out.append("count ");
  numbers::putInt(out, static_cast<long long>(src.pointCount()));
  out.put('\n');
  struct Points {
    Output& out;
    int decimals;
    void line(std::size_t, const Line&) {}
    void figure(const FigureHeader&) {}
    void point(const Point& p) {
      // One reservation serves the whole line. Nothing else may go to out before used(q), because
      // the buffer's own position stays at the line's start until then.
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
// Text is added after whatever out already holds; the last buffered bytes arrive when o is
// destroyed on return.
void WriteText(const Document& doc, std::string& out) {
  StringOutput o(out);
  writeText(doc, o);
}

}  // namespace exporter
