// DXF through dxflib: an AutoCAD 2000 drawing with one closed LWPOLYLINE per
// figure on layer OUTLINE, curves flattened within the tolerance, written
// figure by figure as they come.

#include <dxflib/dl_dxf.h>
#include <dxflib/dl_writer_ascii.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "export/export.h"
#include "export/figures.h"
#include "export/geometry.h"
#include "export/output.h"
#include "export/writer_parts.h"

namespace exporter {

namespace {

// dxflib's writers take its file writer; this one hands the group codes on to
// an Output as they come (the file it opens is /dev/null and stays unused), or
// keeps them in a string while a part is captured to be mended.
class GroupWriter final : public DL_WriterA {
 public:
  explicit GroupWriter(Output& out) : DL_WriterA("/dev/null", DL_Codes::AC1015), out_(out) {}
  // From now on the groups go to `into` (nullptr: to the Output again).
  void capture(std::string* into) { capture_ = into; }
  void dxfReal(int gc, double value) const override {
    // Twelve significant digits: more than any unit here needs (a micrometre
    // over a metre of text), and what dxflib's own writer writes.
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "%.12g\n", value);
    code(gc);
    write(std::string_view(buf, static_cast<std::size_t>(n)));
  }
  void dxfInt(int gc, int value) const override {
    code(gc);
    write(std::to_string(value));
    write("\n");
  }
  void dxfHex(int gc, int value) const override {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0X", value);
    dxfString(gc, buf);
  }
  void dxfString(int gc, const char* value) const override {
    code(gc);
    write(value);
    write("\n");
  }
  void dxfString(int gc, const std::string& value) const override { dxfString(gc, value.c_str()); }
  // Bytes as they are.
  void write(std::string_view s) const {
    if (capture_)
      capture_->append(s);
    else
      out_.append(s);
  }

 private:
  void code(int gc) const {
    // Group codes right-aligned in three columns, as AutoCAD writes them.
    char buf[16];
    const int n = std::snprintf(buf, sizeof buf, "%3d\n", gc);
    write(std::string_view(buf, static_cast<std::size_t>(n)));
  }
  Output& out_;
  std::string* capture_ = nullptr;
};

// $INSUNITS: 4 millimetres; points, pixels, ems and font units have no DXF unit.
int insUnits(Units u) { return u == Units::Mm ? 4 : 0; }

// The OBJECTS section as dxflib writes it, with each object's owner added: a
// strict reader wants every object owned (group 330 after its handle) by the
// dictionary that names it (350), the root dictionary by nothing (0), and
// dxflib writes no owners.
std::string withOwners(const std::string& objects) {
  std::vector<std::pair<std::string, std::string>> groups;  // (code, value), as written
  for (std::size_t at = 0; at < objects.size();) {
    const std::size_t codeEnd = objects.find('\n', at);
    if (codeEnd == std::string::npos) break;
    const std::size_t valueEnd = objects.find('\n', codeEnd + 1);
    if (valueEnd == std::string::npos) break;
    groups.emplace_back(objects.substr(at, codeEnd - at), objects.substr(codeEnd + 1, valueEnd - codeEnd - 1));
    at = valueEnd + 1;
  }
  auto codeOf = [](const std::string& c) { return std::atoi(c.c_str()); };
  std::unordered_map<std::string, std::string> owner;  // object handle -> its dictionary's
  std::string current;
  for (const auto& [c, v] : groups) {
    const int code = codeOf(c);
    if (code == 0) current.clear();
    else if (code == 5 && current.empty()) current = v;
    else if ((code == 350 || code == 360) && !current.empty()) owner.emplace(v, current);
  }
  std::string out;
  out.reserve(objects.size() + 16 * owner.size());
  bool inObject = false;
  for (const auto& [c, v] : groups) {
    const int code = codeOf(c);
    out += c + '\n' + v + '\n';
    if (code == 0) inObject = v != "SECTION" && v != "ENDSEC";
    if (code == 5 && inObject) {
      auto it = owner.find(v);
      out += "330\n" + (it == owner.end() ? std::string("0") : it->second) + '\n';
      inObject = false;
    }
  }
  return out;
}

// Each figure of either source flattened, handed to `each` with whether it
// closes: one figure's points at a time.
template <class Source, class Each>
void forEachFlatFigure(const Source& source, double tol, Each&& each) {
  struct Visitor {
    double tol;
    Each& each;
    Figure f;
    void line(std::size_t, const Line&) {}
    void figure(const FigureHeader&) { f.points.clear(); }
    void point(const Point& p) { f.points.push_back(p); }
    void endFigure() { each(flattened(f, tol), f.closed()); }
    void endLine() {}
  } v{tol, each, {}};
  walkFigures(source, v);
}

template <class Source>
void writeDxf(const Source& source, double tol, Output& out) {
  const Document& doc = headerOf(source);
  if (!(tol > 0)) tol = DefaultTolerance(doc);
  // The extents are those of the flattened figures, found in a first walk.
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  forEachFlatFigure(source, tol, [&](const std::vector<Point>& flat, bool) {
    for (const Point& p : flat) {
      if (!any) x0 = x1 = p.x, y0 = y1 = p.y, any = true;
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
  });

  DL_Dxf dxf;
  GroupWriter dw(out);
  const DL_Attributes layer0("0", 7, 0x00000000, -1, "CONTINUOUS");

  dxf.writeHeader(dw);
  dw.dxfString(9, "$INSUNITS");
  dw.dxfInt(70, insUnits(doc.options.units));
  dw.dxfString(9, "$EXTMIN");
  dw.dxfReal(10, x0);
  dw.dxfReal(20, y0);
  dw.dxfReal(30, 0);
  dw.dxfString(9, "$EXTMAX");
  dw.dxfReal(10, x1);
  dw.dxfReal(20, y1);
  dw.dxfReal(30, 0);
  dw.sectionEnd();

  dw.sectionTables();
  dxf.writeVPort(dw);
  dw.tableLinetypes(3);
  dxf.writeLinetype(dw, DL_LinetypeData("BYBLOCK", "BYBLOCK", 0, 0, 0.0));
  dxf.writeLinetype(dw, DL_LinetypeData("BYLAYER", "BYLAYER", 0, 0, 0.0));
  dxf.writeLinetype(dw, DL_LinetypeData("CONTINUOUS", "Continuous", 0, 0, 0.0));
  dw.tableEnd();
  dw.tableLayers(2);
  dxf.writeLayer(dw, DL_LayerData("0", 0), layer0);
  dxf.writeLayer(dw, DL_LayerData("OUTLINE", 0), DL_Attributes("OUTLINE", 7, 0x00000000, -1, "CONTINUOUS"));
  dw.tableEnd();
  dw.tableStyle(1);
  dxf.writeStyle(dw, DL_StyleData("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
  dw.tableEnd();
  dxf.writeView(dw);
  dxf.writeUcs(dw);
  dw.tableAppid(1);
  dxf.writeAppid(dw, "ACAD");
  dw.tableEnd();
  dxf.writeDimStyle(dw, 1, 1, 1, 1, 1);
  dxf.writeBlockRecord(dw);
  dw.tableEnd();
  dw.sectionEnd();

  dw.sectionBlocks();
  dxf.writeBlock(dw, DL_BlockData("*Model_Space", 0, 0.0, 0.0, 0.0));
  dxf.writeEndBlock(dw, "*Model_Space");
  dxf.writeBlock(dw, DL_BlockData("*Paper_Space", 0, 0.0, 0.0, 0.0));
  dxf.writeEndBlock(dw, "*Paper_Space");
  dxf.writeBlock(dw, DL_BlockData("*Paper_Space0", 0, 0.0, 0.0, 0.0));
  dxf.writeEndBlock(dw, "*Paper_Space0");
  dw.sectionEnd();

  // The polylines, figure by figure as the walk reaches them.
  dw.sectionEntities();
  const DL_Attributes outline("OUTLINE", 256, 0x00000000, -1, "BYLAYER");
  forEachFlatFigure(source, tol, [&](const std::vector<Point>& flat, bool closed) {
    std::size_t n = flat.size();
    // A closed polyline returns to its first vertex by itself.
    if (closed && n > 1 && flat[n - 1].x == flat[0].x && flat[n - 1].y == flat[0].y) --n;
    if (n < 2) return;
    dxf.writePolyline(dw, DL_PolylineData(static_cast<int>(n), 0, 0, closed ? 1 : 0), outline);
    for (std::size_t i = 0; i < n; ++i) dxf.writeVertex(dw, DL_VertexData(flat[i].x, flat[i].y, 0, 0));
    dxf.writePolylineEnd(dw);
  });
  dw.sectionEnd();
  std::string objects;
  dw.capture(&objects);
  dxf.writeObjects(dw);
  dxf.writeObjectsEnd(dw);
  dw.capture(nullptr);
  dw.write(withOwners(objects));
  dw.dxfEOF();
}

}  // namespace

void WriteDxf(const Document& doc, double tol, Output& out) { writeDxf(doc, tol, out); }
void WriteDxf(const DocumentView& view, double tol, Output& out) { writeDxf(view, tol, out); }
void WriteDxf(const Document& doc, double tol, std::string& out) {
  StringOutput o(out);
  writeDxf(doc, tol, o);
}

}  // namespace exporter
