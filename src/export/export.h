// The outline of a text as files other programs read: text, JSON, CSV, SVG (the
// view's picture or clean paths), DXF and PDF, in pixels, points, millimetres,
// ems or font units, optionally flattened, merged and oriented for a cutter.
// No Qt here: the command-line tool and the window's save both use this module.
//
// The flow: an Input (the point list as the graphics interface gives it, with
// its sources and the font's metrics, per line) becomes a Document in output
// units (MakeDocument), fabrication steps change the Document's figures
// (Flatten, Unite, Orient), and one writer per format turns it into bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "win32/ext.h"
#include "win32/screen_units.h"
#include "win32/wintypes.h"

namespace exporter {

enum class Format { Text, Json, Csv, Svg, SvgPath, Dxf, Pdf };
enum class Units { Px, Pt, Mm, Em, Font };
enum class Group { Glyph, Line };

// The name a format or unit has on the command line and in files ("svg-path", "mm").
std::string_view FormatName(Format format);
std::string_view UnitsName(Units units);
// Parses a name; false for an unknown one.
bool ParseFormat(std::string_view name, Format& format);
bool ParseUnits(std::string_view name, Units& units);

// The face the text was built in, and its size.
struct FontMetrics {
  std::string file;       // the primary face's file; empty when no face was found
  int faceIndex = 0;      // its index within the file
  std::string family;
  std::string style;
  int unitsPerEm = 0;     // the primary face's em in font units; 0 when unknown
  double emPx = 0;        // the requested em in pixels at the output's dpi
  std::string language;   // the language text was shaped in (BCP 47); empty for the shaper's default
};

// One line of the text as the graphics interface built it: its point list in
// build pixels (origin at the line's top-left, y downwards) and its sources.
// Nothing is copied: the arrays belong to whoever built the line.
struct InputLine {
  const TPoint* points = nullptr;
  const BYTE* types = nullptr;
  int count = 0;
  std::span<const ext::PathSource> sources;  // in point order (may be empty)
  std::int64_t advance = 0;                  // the line's width in build pixels
};

// What the exporter needs of a build. The points of every line are in build
// pixels; pxPerBuildPx scales them to output pixels (1 when the text was built
// at its own size, emPx / unitsPerEm when built at one pixel per font unit).
struct Input {
  std::vector<InputLine> lines;
  FontMetrics font;
  double ascent = 0;          // build pixels, from a line's top to its baseline
  double descent = 0;         // build pixels, below the baseline
  double lineSpacing = 0;     // build pixels from one line's top to the next
  double pxPerBuildPx = 1;
};

// An Input of one line from an outline object's point list (TFontOutLine or
// anything with FCount, FPoints, FTypes, FRect and Sources()), which must
// outlive the Input.
template <class Outline>
Input InputFromOutline(const Outline& o, const FontMetrics& font, double ascentPx, double descentPx) {
  Input in;
  InputLine line;
  line.points = o.FPoints.get();
  line.types = o.FTypes.get();
  line.count = o.FCount > 0 ? o.FCount : 0;
  line.sources = o.Sources();
  line.advance = o.FRect.Right;
  in.lines.push_back(std::move(line));
  in.font = font;
  in.ascent = ascentPx;
  in.descent = descentPx;
  in.lineSpacing = ascentPx + descentPx;
  return in;
}

struct Options {
  Units units = Units::Px;
  double dpi = kScreenPixelsPerInch;  // pixels per inch for pt and mm
  bool yUp = false;         // origin on the first baseline, y upwards (always so in font units)
  Group group = Group::Glyph;
  std::string engineVersion;
};

// A point of a figure in output units, with its type byte (PT_MOVETO,
// PT_LINETO, PT_BEZIERTO, | PT_CLOSEFIGURE on the last point of a closed figure).
struct Point {
  double x = 0;
  double y = 0;
  BYTE type = 0;
};

// What a figure is to the fill of its glyph or united shape.
enum class Hole : signed char {
  Unknown,  // not decided yet (before a union)
  Outer,    // an outer figure: filled just inside
  Hole,     // a hole (a counter): empty just inside, filled just outside
};

// One figure: a move-to and its segments, and where it came from.
struct Figure {
  std::vector<Point> points;
  int charIndex = -1;         // code point index in its line; -1 when not from one glyph
  char32_t codePoint = 0;
  std::uint32_t glyph = 0;
  int faceId = -1;            // -1 when not from one glyph
  int source = -1;            // the source stretch of its line it came from; -1 for none
  Hole hole = Hole::Unknown;  // after Unite: a hole or an outer figure
  int shape = -1;             // after Unite: the united shape it belongs to (an outer figure,
                              // its holes and what lies in them), numbered along its line; -1 none
  bool closed() const { return !points.empty() && (points.back().type & PT_CLOSEFIGURE); }
};

struct Line {
  std::vector<Figure> figures;
  double originX = 0, originY = 0;  // the line's baseline origin in output units
  double advance = 0;               // output units
};

// The outline in output units, ready for the writers.
struct Document {
  std::vector<Line> lines;
  FontMetrics font;
  Options options;
  double ascent = 0, descent = 0;  // output units, both positive
  double lineSpacing = 0;
  double unitsPerPt = 0;           // output units in one typographic point (72 per inch)
  double em = 0;                   // output units in one em
  int decimals = 4;                // digits after the point in numbers written
  // Totals.
  std::size_t figureCount() const;
  std::size_t pointCount() const;
  // Bounding box of the points (control points included); false when empty.
  bool bounds(double& minX, double& minY, double& maxX, double& maxY) const;
};

// The Input converted to output units. Throws std::runtime_error for a point
// list that is not in path form.
Document MakeDocument(const Input& in, const Options& options);

// The map from one line's build pixels to output units.
struct LineMap {
  double k = 1;       // output units per build pixel
  double ascent = 0;  // build pixels
  double top = 0;     // the line's top in build pixels
  bool up = false;    // y upwards from the first baseline
  // A point of the line in output units.
  Point at(const TPoint& p, BYTE type) const {
    return Point{p.X * k, up ? (ascent - (top + p.Y)) * k : (top + p.Y) * k, type};
  }
};

// The Document of an Input without its converted point list: MakeDocument's
// header (lines with their origin and advance, no figures), the totals and the
// bounds from one pass over the points, and each point converted as a writer
// reaches it. For output that no fabrication step changes: a writer gives the
// same bytes from the view as from MakeDocument's Document, while the memory
// taken stays that of the engine's list. The Input must outlive the view.
// Throws std::runtime_error for a point list that is not in path form.
// The fabrication steps that work glyph by glyph, which a DocumentView takes
// as each glyph is reached (in its first pass too, for the totals and bounds
// they change): every curve flattened within `flatten` (output units; 0:
// curves stay), then outer figures turned counter-clockwise and holes
// clockwise (`orient`), with the same results as Flatten and Orient on the
// Document.
struct GlyphSteps {
  double flatten = 0;
  bool orient = false;
};

class DocumentView {
 public:
  DocumentView(const Input& in, const Options& options, GlyphSteps steps = {});
  // Lines that are not kept: fetch(i) gives line i (0 to lineCount - 1), valid
  // until the next fetch. The view asks for each line once to count and
  // measure, and a writer once more to write it, so that a text of many lines
  // takes the memory of one. `in` gives the font and metrics (its lines are
  // not read) and must outlive the view, as fetch must.
  using LineFetch = std::function<const InputLine&(std::size_t)>;
  DocumentView(const Input& in, std::size_t lineCount, LineFetch fetch, const Options& options, GlyphSteps steps = {});
  // Everything of the Document but its figures.
  const Document& header() const { return header_; }
  // The lines the writers walk.
  std::size_t lineCount() const { return header_.lines.size(); }
  const InputLine& line(std::size_t li) const { return fetch_(li); }
  // How a line's points become output units.
  const LineMap& map(std::size_t line) const { return maps_[line]; }
  // Whether steps are taken: then the writers walk the figures forEachGlyph
  // makes, not the line's points.
  bool stepped() const { return steps_.flatten > 0 || steps_.orient; }
  // The figures of each glyph of a line (one source's, or one figure from no
  // glyph), in output units, after the steps.
  void forEachGlyph(const InputLine& line, std::size_t li, const std::function<void(std::span<Figure>)>& each) const;
  // Totals, as the Document's.
  std::size_t figureCount() const { return figures_; }
  std::size_t pointCount() const { return points_; }
  // The faces whose glyphs drew points, each once, in the order of first use.
  const std::vector<int>& faceIds() const { return faceIds_; }
  // Bounding box of the points in output units; false when empty.
  bool bounds(double& minX, double& minY, double& maxX, double& maxY) const;

 private:
  void scan(const Input& in, std::size_t lineCount, const Options& options);
  LineFetch fetch_;
  GlyphSteps steps_;
  double orientTol_ = 0;
  // Which figures orienting turns, decided once in the first pass (a bit a
  // figure), and where each line's figures start among them.
  std::vector<bool> turns_;
  std::vector<std::size_t> firstFigure_;
  // forEachGlyph, appending each figure's turn to decide in the first pass.
  void glyphs(const InputLine& line, std::size_t li, const std::function<void(std::span<Figure>)>& each,
              std::vector<bool>* decide) const;
  Document header_;
  std::vector<LineMap> maps_;
  std::vector<int> faceIds_;
  std::size_t figures_ = 0, points_ = 0;
  bool any_ = false;
  double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
};

// Fabrication. Tolerances are in output units; a tolerance of 0 means the
// default, 1/2000 em.
double DefaultTolerance(const Document& doc);
// Every Bézier segment becomes line segments no farther than tol from the curve.
void Flatten(Document& doc, double tol);
// Overlapping figures of each line merged into outer contours and holes
// (non-zero rule, as the glyphs fill); figures that overlap nothing keep their
// curves, merged ones are flattened within tol. Merged figures lose their
// source (charIndex -1).
void Unite(Document& doc, double tol);
// Outer figures counter-clockwise, holes clockwise, as the picture is seen.
// Which figures of a glyph are holes is the hole rule's (export/hole_rule.h):
// where the glyph is empty just inside and filled just outside. After Unite
// the union says which figures are holes.
void Orient(Document& doc, double tol);
// Which figures of one glyph (one source; or figures from no glyph, which are
// outer figures) Orient would turn, within tol (> 0), as seen with y upwards or
// downwards.
std::vector<bool> GlyphTurns(std::span<const Figure> figures, double tol, bool yUp);
// The em in output units, as a Document of the input has it.
double OutputEm(const Input& in, const Options& options);

struct Stats {
  std::size_t figures = 0, points = 0, segments = 0;
  double length = 0;  // of the whole cut path, curves measured along the curve
  double area = 0;    // filled area (outer minus holes), output units squared
};
Stats Measure(const Document& doc);
// The same totals of the outline as built, one figure at a time.
Stats Measure(const DocumentView& view);

class Output;  // export/output.h

// Writers: each appends the format's bytes to out. Glyph names come from the
// engine (ext::GetGlyphName) by the figure's face and glyph. Text, JSON and CSV
// also stream into an Output, from a Document or, with the same bytes, from a
// DocumentView.
void WriteText(const Document& doc, std::string& out);
void WriteJson(const Document& doc, std::string& out);
void WriteCsv(const Document& doc, std::string& out);
void WriteText(const Document& doc, Output& out);
void WriteJson(const Document& doc, Output& out);
void WriteCsv(const Document& doc, Output& out);
void WriteText(const DocumentView& view, Output& out);
void WriteJson(const DocumentView& view, Output& out);
void WriteCsv(const DocumentView& view, Output& out);
void WriteSvgPath(const Document& doc, std::string& out);
// The clean SVG streamed into an Output figure by figure, from a Document or,
// with the same bytes, a DocumentView.
void WriteSvgPath(const Document& doc, Output& out);
void WriteSvgPath(const DocumentView& view, Output& out);
// DXF (AutoCAD 2000) through dxflib: one closed LWPOLYLINE per figure, curves
// flattened within tol (0: the default). Streams into an Output figure by
// figure, from a Document or, with the same bytes, a DocumentView.
void WriteDxf(const Document& doc, double tol, std::string& out);
void WriteDxf(const Document& doc, double tol, Output& out);
void WriteDxf(const DocumentView& view, double tol, Output& out);
// PDF through cairo: the filled outline on a page of the text's size. cairo
// holds the page's path until the page is done; from a DocumentView nothing
// else holds it.
void WritePdf(const Document& doc, std::string& out);
void WritePdf(const Document& doc, Output& out);
void WritePdf(const DocumentView& view, Output& out);
// The picture the window's view shows, as SVG: the background, the outline with
// a one-pixel black pen, then the 3 x 3 markers in point order, in view pixels.
// Works on the build's own pixels (the Input's first line).
void WriteViewSvg(const TPoint* points, const BYTE* types, int count, int width, int height, COLORREF background,
                  std::string& out);
// One line of the view's picture: the build's points, drawn dy pixels further
// down (every point's y plus dy must fit in 32 bits).
struct ViewLine {
  const TPoint* points = nullptr;
  const BYTE* types = nullptr;
  int count = 0;
  LONG dy = 0;
};
// The same picture of lines stacked in one path, streamed into an Output.
void WriteViewSvg(std::span<const ViewLine> lines, int width, int height, COLORREF background, Output& out);

// Writes data to path through a temporary file in the same folder renamed over
// it at the end, so a failed write never leaves a partial file (FileOutput in
// export/output.h streams the same way). False with a message (naming the path
// and the system's reason) on failure.
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error);

}  // namespace exporter
