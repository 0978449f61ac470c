// One build and export as the window and outline-points share it: the font
// (logical font and font options), the output settings and the fabrication
// steps; running it gives the bytes outline-points writes for the same job, and
// the outline-points command line that repeats it. No Qt.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "export/capture.h"
#include "export/export.h"
#include "export/output.h"
#include "win32/ext.h"
#include "win32/wintypes.h"

namespace exporter {

// Everything one export of a text depends on.
struct Job {
  LOGFONTA font;              // the logical font: face, height, style, character set
  ext::FontOptions options;   // font file, face index, features, axes, spacing (output pixels), shaping
  double sizePt = 0;          // the em in points at dpi instead of the height (0: the height counts)
  Format format = Format::Json;
  Units units = Units::Px;
  double dpi = kScreenPixelsPerInch;
  bool yUp = false;           // always so for DXF
  Group group = Group::Glyph;
  double flatten = 0;         // output units; 0: curves stay curves
  bool unite = false, orient = false;
  std::string engineVersion;  // the version the JSON names
};

// The builds of one job, step by step: outline-points takes the steps one at a
// time (warning, checking and streaming between them), RunJob all at once.
class JobBuild {
 public:
  // Lets fontconfig learn a font file the engine accepts (so that characters
  // the face lacks fall back as they do with the font installed) and reads the
  // font alone: its face, metrics and em. Throws FontOptionError.
  explicit JobBuild(const Job& job);

  // The pixel build: the font alone until BuildPixels.
  const CapturedText& Pixels() const { return pixels_; }
  // The build at one pixel per font unit (empty unless UseDesign).
  const CapturedText& Design() const { return design_; }
  // The em in output pixels: from sizePt (exact outside pixels, whole pixels
  // in them), the negative height, or what the engine made of a cell height.
  double EmPx() const { return emPx_; }
  // Outside pixels (with an em the face tells) the text is built at one pixel
  // per font unit, in this font and these options (the letter spacing scaled
  // to font units), and scaled exactly from there.
  bool UseDesign() const { return useDesign_; }
  const LOGFONTA& DesignFont() const { return designFont_; }
  const ext::FontOptions& DesignOptions() const { return designOptions_; }
  // Builds the lines in pixels: what the window shows, and the output in pixels.
  void BuildPixels(const std::vector<std::string>& lines);
  // Builds the lines at one pixel per font unit (UseDesign only).
  void BuildDesign(const std::vector<std::string>& lines);
  // The exporter's input and options for the builds made; the input refers to
  // this object's builds.
  Input MakeInput() const;
  Options MakeOptions() const;
  // The lines as a view that builds each when asked and keeps only that one
  // (in the build UseDesign says), taking the steps glyph by glyph, for the
  // writers that stream: a text of many
  // lines in the memory of one, at the cost of building each line twice (once
  // for the totals and bounds a header needs, once to write it). Throws
  // EngineError as the builds do, before the view is returned. Glyphs that
  // failed to load are noted in Pixels() or Design(). The lines must outlive
  // the view, which this object's next stream replaces.
  DocumentView StreamLines(const std::vector<std::string>& lines, const Options& options, GlyphSteps steps = {});

 private:
  const Job& job_;
  CapturedText pixels_, design_;
  double emPx_ = 0;
  bool useDesign_ = false;
  LOGFONTA designFont_;
  ext::FontOptions designOptions_;
  // The streamed lines' font and metrics, context and the line last built.
  Input streamInput_;
  std::unique_ptr<Capture> stream_;
  CapturedLine streamLine_;
  InputLine streamLineInput_;
};

// Unites, flattens and orients a document as the job asks, in that order.
void Fabricate(Document& doc, const Job& job);
// Writes a document in the job's format (not the view's SVG, which is a picture
// of the pixel build: ViewSvg).
void WriteDocument(const Document& doc, const Job& job, Output& out);
// The view's picture of a pixel build: lines stacked at the line spacing,
// streamed into out. Throws EngineError, before writing anything, when they
// pass 32-bit device coordinates.
void ViewSvg(const CapturedText& pixels, Output& out);

// The bytes outline-points writes for the job and one line of text (UTF-8).
// Throws FontOptionError, EngineError or std::runtime_error.
std::string RunJob(const Job& job, const std::string& text);

// The outline-points command line that writes the same bytes to output ("-":
// standard output), each argument quoted for a POSIX shell where it needs it.
std::string CommandLine(const Job& job, const std::string& text, const std::string& output);

// A word quoted for a POSIX shell ('it'\''s'); plain words stay as they are.
std::string ShellQuote(const std::string& word);

}  // namespace exporter
