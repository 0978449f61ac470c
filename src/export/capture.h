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
class EngineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One line's point list, sources and measured extent.
struct CapturedLine {
  std::vector<TPoint> points;
  std::vector<BYTE> types;
  std::vector<ext::PathSource> sources;
  TRect rect{0, 0, 0, 0};
};

// A memory context with one logical font selected.
class Capture {
 public:
  explicit Capture(const LOGFONTA& font);
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  // Builds one line (UTF-8, no NUL). Throws EngineError. There is no work
  // bitmap, so a line too long for the window's bitmap builds all the same.
  CapturedLine line(const std::string& text);
  // The selected font's metrics and the family it resolved to.
  TEXTMETRICA metrics();
  std::string faceName();
  // The primary face: the face of the first glyph from the family the font
  // resolved to, else of the first glyph at all; false when no glyph names one.
  bool primaryFace(const std::vector<CapturedLine>& lines, ext::FaceInfo& info);

 private:
  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
};

// The font selected in a context, for an Input: the primary face (as
// Capture::primaryFace finds it among the sources), its em in pixels and the
// ascent and descent in pixels. For the window's outline object:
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
