// Building the outline of a text through the graphics interface, the way the
// window's outline object builds it (measure, then record the text in a path
// bracket with a transparent background, then read the path and its sources),
// but without a work bitmap, so that a line may be built at any em, one pixel
// per font unit included.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "export/export.h"
#include "win32/gdi.h"

namespace exporter {

// An error of the engine, with its own message ("Integer overflow").
// The message of an outline whose device coordinates leave the 32-bit range.
inline constexpr const char* kDoesNotFit = "the outline does not fit in 32-bit device coordinates; use a smaller size";

class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A font option the engine refused (a file that is no font, an axis the face
// lacks, a feature it cannot read), with the engine's message naming the item.
class FontOptionError : public std::runtime_error {
 public:
  FontOptionError(ext::FontErrorCode code, const std::string& message) : std::runtime_error(message), code_(code) {}
  // Which option was refused.
  ext::FontErrorCode code() const { return code_; }

 private:
  ext::FontErrorCode code_;
};

// One line's point list, sources and measured extent: the engine's own arrays,
// taken over from the context rather than copied.
struct CapturedLine {
  ext::PointStore points;
  ext::TypeStore types;
  std::vector<ext::PathSource> sources;
  TRect rect{0, 0, 0, 0};
};

// A memory context with one logical font selected.
class Capture {
 public:
  // With options at their defaults the font is the plain logical font; other
  // options go through ext::CreateFontWithOptions (throws FontOptionError).
  explicit Capture(const LOGFONTA& font, const ext::FontOptions& options = {});
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  // Builds one line (UTF-8, no NUL). Throws EngineError. There is no work
  // bitmap, so a line too long for the window's bitmap builds all the same.
  CapturedLine line(const std::string& text);
  // The same into out, whose storage the context keeps for its next path:
  // building again and again into one line allocates nothing.
  void line(const std::string& text, CapturedLine& out);
  // The selected font's metrics and the family it resolved to.
  TEXTMETRICA metrics();
  std::string faceName();
  // The primary face's names, metrics, axes, instances and feature tags.
  bool details(ext::FontDetails& details);

 private:
  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
};

// The lines of a text built in one font, and what the exporter needs to know
// of that font.
struct CapturedText {
  std::vector<CapturedLine> lines;
  TEXTMETRICA metrics{};
  std::string faceName;      // the family the font resolved to; empty when none
  ext::FontDetails details;  // the primary face
  bool haveDetails = false;
  // Glyphs of the text drawn empty because their outline could not be loaded.
  fontengine::FailedGlyphs failedGlyphs;
};

// Builds each line of a text in the font (throws EngineError, also for a line
// whose points do not fit in 32-bit device coordinates, and FontOptionError).
CapturedText CaptureText(const LOGFONTA& font, const ext::FontOptions& options, const std::vector<std::string>& lines);

// The primary face of a captured text (the family alone when the engine tells
// nothing more), with an em of the font's character height.
FontMetrics FontOf(const CapturedText& text);

// The InputLine of a captured line, which must outlive it (not copied).
InputLine InputLineOf(const CapturedLine& line);

// The Input of a captured text, which must outlive it (the point lists are not
// copied): its lines, the font's ascent, descent and line spacing, and the
// primary face with an em of the font's character height.
Input InputOf(const CapturedText& text);

// The font selected in a context, for an Input: the primary face (from the
// engine's face details, else the first glyph's face among the sources), its
// em in pixels and the ascent and descent in pixels. For the window's outline object:
//   DescribeFont(o.FBitmap->Canvas()->Handle(), o.Sources(), font, ascent, descent)
//   Input in = InputFromOutline(o, font, ascent, descent);
// False when no glyph names a face (font then holds the family name only).
bool DescribeFont(HDC dc, const std::vector<ext::PathSource>& sources, FontMetrics& font, double& ascentPx,
                  double& descentPx);

// True when the engine had to clamp points that do not fit in 32-bit device
// coordinates: some coordinate lies at an end of the range, give or take the
// text box.
bool HasClampedPoints(const CapturedLine& line);

}  // namespace exporter
