// The exporters: arbitrary bytes as text (up to four stacked lines) built in a
// few faces and sizes, converted to every unit, united, flattened and oriented
// as the first two bytes choose, and written in the point and vector formats.
// Checked on the way: the engine's list written straight and through the
// Document gives the same bytes; the JSON parses and its totals agree; a
// union's shapes keep their figures together, its holes turned against their
// outer figures once oriented.

#include <rapidjson/reader.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "export/capture.h"
#include "export/export.h"
#include "export/output.h"
#include "figure_area.h"

namespace {

using namespace exporter;

// The JSON's two totals, read as it is parsed. The reader parses in place and
// by events, the one way it keeps no stack of its own (whose first use offsets
// a null pointer, which the sanitizer would stop at).
struct Totals : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Totals> {
  int depth = 0;
  std::string key;
  std::uint64_t points = ~0ull, figures = ~0ull;
  bool StartObject() { return ++depth, true; }
  bool EndObject(rapidjson::SizeType) { return --depth, true; }
  bool Key(const char* s, rapidjson::SizeType n, bool) {
    key.assign(s, n);
    return true;
  }
  bool Uint(unsigned v) { return Uint64(v); }
  bool Uint64(std::uint64_t v) {
    if (depth == 1 && key == "pointCount") points = v;
    if (depth == 1 && key == "figureCount") figures = v;
    return true;
  }
  bool Default() { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 258) return 0;  // at most 256 bytes of text: a union is not linear in it
  static const char* const faces[] = {"DejaVu Sans", "MS UI Gothic", "DejaVu Sans Mono", "No Such Face"};
  static const int heights[] = {-40, -13, -100, 7};
  static const Units units[] = {Units::Px, Units::Pt, Units::Mm, Units::Em, Units::Font, Units::Px, Units::Px,
                                Units::Mm};
  static const double tolerances[] = {0, 0.5, 0.01, 3};
  LOGFONTA lf;
  lf.lfFaceName = faces[data[0] & 3];
  lf.lfHeight = heights[(data[0] >> 2) & 3];
  lf.lfCharSet = SHIFTJIS_CHARSET;
  Options options;
  options.units = units[(data[0] >> 4) & 7];
  options.yUp = data[0] & 0x80;
  options.group = (data[1] & 1) ? Group::Line : Group::Glyph;
  options.dpi = (data[1] & 2) ? 300 : 96;
  const bool unite = data[1] & 4, orient = data[1] & 8;
  const double tol = tolerances[(data[1] >> 4) & 3];
  const bool flatten = data[1] & 0x40;

  std::vector<std::string> lines(1);
  for (std::size_t i = 2; i < size; ++i) {
    if (data[i] == '\n' && (data[1] & 0x80) && lines.size() < 4)
      lines.emplace_back();
    else
      lines.back() += static_cast<char>(data[i]);
  }
  CapturedText text;
  try {
    text = CaptureText(lf, {}, lines);
  } catch (const EngineError&) {
    return 0;  // "Integer overflow" and the like: refused, as outline-points refuses it
  }
  Input in = InputOf(text);
  Document doc;
  try {
    doc = MakeDocument(in, options);
  } catch (const std::runtime_error&) {
    return 0;  // a list not in path form is refused whole
  }
  const DocumentView view(in, options);
  if (view.pointCount() != doc.pointCount() || view.figureCount() != doc.figureCount()) __builtin_trap();
  for (int format = 0; format < 3; ++format) {
    std::string fromView, fromDoc;
    StringOutput viewOut(fromView), docOut(fromDoc);
    switch (format) {
      case 0: WriteText(view, viewOut), WriteText(doc, docOut); break;
      case 1: WriteJson(view, viewOut), WriteJson(doc, docOut); break;
      default: WriteCsv(view, viewOut), WriteCsv(doc, docOut); break;
    }
    viewOut.flush();
    docOut.flush();
    if (fromView != fromDoc) __builtin_trap();
  }

  try {
    if (unite) Unite(doc, tol);
  } catch (const std::runtime_error&) {
    return 0;  // Clipper gave up: said as an error of the engine, nothing written
  }
  if (flatten) Flatten(doc, tol);
  if (orient) Orient(doc, tol);
  if (unite) {
    for (const Line& l : doc.lines) {
      int lastShape = -1;
      double outerSign = 0;
      for (const Figure& f : l.figures) {
        // One shape's figures together, shapes in order along the line.
        if (f.shape < lastShape || f.hole == Hole::Unknown) __builtin_trap();
        lastShape = f.shape;
        if (!orient || f.points.size() < 3) continue;
        // Oriented: holes turn against outer figures.
        const double a = polygonArea(f);
        if (a == 0) continue;
        const double sign = (a > 0) == (f.hole == Hole::Outer) ? 1 : -1;
        if (outerSign == 0) outerSign = sign;
        if (sign != outerSign) __builtin_trap();
      }
    }
  }

  std::string json, svg, dxf, textOut;
  WriteJson(doc, json);
  WriteText(doc, textOut);
  WriteSvgPath(doc, svg);
  WriteDxf(doc, tol, dxf);
  Totals totals;
  rapidjson::Reader reader;
  rapidjson::InsituStringStream stream(json.data());
  if (reader.Parse<rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag>(stream, totals).IsError())
    __builtin_trap();
  if (totals.points != doc.pointCount() || totals.figures != doc.figureCount()) __builtin_trap();
  return 0;
}
