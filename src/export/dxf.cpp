// DXF through dxflib: an AutoCAD 2000 drawing with one closed LWPOLYLINE per
// figure on layer OUTLINE, curves flattened within the tolerance.

#include <dxflib/dl_dxf.h>
#include <dxflib/dl_writer_ascii.h>

#include <cstdio>

#include "export/export.h"

namespace exporter {

namespace {

// dxflib's writers take its file writer; this one keeps the group codes in a
// string instead (the file it opens is /dev/null and stays unused).
class StringWriter final : public DL_WriterA {
 public:
  explicit StringWriter(std::string& out) : DL_WriterA("/dev/null", DL_Codes::AC1015), out_(out) {}
  void dxfReal(int gc, double value) const override {
    // Shortest form that reads back the same double, as dxflib's own writer aims for.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.12g", value);
    code(gc);
    out_ += buf;
    out_ += '\n';
  }
  void dxfInt(int gc, int value) const override {
    code(gc);
    out_ += std::to_string(value);
    out_ += '\n';
  }
  void dxfHex(int gc, int value) const override {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0X", value);
    dxfString(gc, buf);
  }
  void dxfString(int gc, const char* value) const override {
    code(gc);
    out_ += value;
    out_ += '\n';
  }
  void dxfString(int gc, const std::string& value) const override { dxfString(gc, value.c_str()); }

 private:
  void code(int gc) const {
    // Group codes right-aligned in three columns, as AutoCAD writes them.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%3d\n", gc);
    out_ += buf;
  }
  std::string& out_;
};

// $INSUNITS: 4 millimetres; points, pixels, ems and font units have no DXF unit.
int insUnits(Units u) { return u == Units::Mm ? 4 : 0; }

}  // namespace

void WriteDxf(const Document& source, double tol, std::string& out) {
  Document doc = source;
  Flatten(doc, tol);
  DL_Dxf dxf;
  StringWriter dw(out);
  const DL_Attributes layer0("0", 7, 0x00000000, -1, "CONTINUOUS");

  dxf.writeHeader(dw);
  dw.dxfString(9, "$INSUNITS");
  dw.dxfInt(70, insUnits(doc.options.units));
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  doc.bounds(x0, y0, x1, y1);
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

  dw.sectionEntities();
  const DL_Attributes outline("OUTLINE", 256, 0x00000000, -1, "BYLAYER");
  for (const Line& l : doc.lines)
    for (const Figure& f : l.figures) {
      std::size_t n = f.points.size();
      // A closed polyline returns to its first vertex by itself.
      if (f.closed() && n > 1 && f.points[n - 1].x == f.points[0].x && f.points[n - 1].y == f.points[0].y) --n;
      if (n < 2) continue;
      dxf.writePolyline(dw, DL_PolylineData(static_cast<int>(n), 0, 0, f.closed() ? 1 : 0), outline);
      for (std::size_t i = 0; i < n; ++i) dxf.writeVertex(dw, DL_VertexData(f.points[i].x, f.points[i].y, 0, 0));
      dxf.writePolylineEnd(dw);
    }
  dw.sectionEnd();
  dxf.writeObjects(dw);
  dxf.writeObjectsEnd(dw);
  dw.dxfEOF();
}

}  // namespace exporter
