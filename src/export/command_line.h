// One build and export as the window and outline-points share it: the font
// (logical font and font options), the output settings and the fabrication
// steps; running it gives the bytes outline-points writes for the same job, and
// the outline-points command line that repeats it. No Qt.
#pragma once

#include <string>

#include "export/export.h"
#include "win32/ext.h"
#include "win32/wintypes.h"

namespace exporter {

// Everything one export of a line depends on.
struct Job {
  LOGFONTA font;              // the logical font: face, height, style, character set
  ext::FontOptions options;   // font file, face index, features, axes, spacing, shaping
  Format format = Format::Json;
  Units units = Units::Px;
  double dpi = kScreenPixelsPerInch;
  bool yUp = false;           // always so for DXF
  double flatten = 0;         // output units; 0: curves stay curves
  bool unite = false, orient = false;
  std::string engineVersion;  // the version the JSON names
};

// The bytes outline-points writes for the job and one line of text (UTF-8):
// built in pixels, or at one pixel per font unit outside pixels, converted,
// fabricated and written by the export module's writers. Throws
// FontOptionError, EngineError or std::runtime_error.
std::string RunJob(const Job& job, const std::string& text);

// The outline-points command line that writes the same bytes to output ("-":
// standard output), each argument quoted for a POSIX shell where it needs it.
std::string CommandLine(const Job& job, const std::string& text, const std::string& output);

// A word quoted for a POSIX shell ('it'\''s'); plain words stay as they are.
std::string ShellQuote(const std::string& word);

}  // namespace exporter
