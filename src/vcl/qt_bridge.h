// Between the component library and Qt: fonts, colours and a painting surface.
// Internal to src/vcl.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <cstdint>
#include <vector>

#include "vcl/graphics.h"
#include "win32/surface.h"

class QPainter;

// The toolkit font for a logical font: the face the graphics layer's matching
// picks, at the same pixel size and style. Kept per logical font in a cache of
// at most 16 KiB (least recently used go first), so a form's controls match
// their shared font once.
QFont ToQFont(TFont& font);
// A platform colour value (0x00BBGGRR) or component-library colour as a QColor.
QColor ToQColor(COLORREF color);
inline QColor ToQColor(TColor color) { return ToQColor(ColorToRGB(color)); }
// Reads the desktop palette into the system colours.
void LoadSystemColors();
// Strokes written from the memo of the last stroke rather than by the painter,
// since the start (see QtSurface).
std::uint64_t StrokesFromMemo();

// Paints a device context's drawing with a QPainter: filled rectangles exactly on
// pixels, lines with a cosmetic pen (one device pixel whatever the pixel ratio),
// not anti-aliased.
//
// Filled rectangles (the view's background, the point markers) are written
// straight into the painter's image where that gives exactly the painter's
// pixels: a raster image of 32-bit pixels, whole-pixel offsets and a whole
// scale, plain source-over copy at full opacity, no antialiasing, and the
// rectangle wholly inside one rectangle of the clip. Anything else goes through
// the painter. The painter's state is read once: nothing else draws with it
// while the surface is in use.
//
// Under the same conditions an outline stroked the same way onto the same place
// as the last one (same figures, pen, placement, clip, hints and image
// geometry) has the pixels the painter set for it written again: the painter
// strokes it the first time, its pixels are learnt from the painter the
// second time, and written from the third on. An outline the painter blends
// (any pixel not exactly the pen's colour) is always stroked by the painter.
// One memo for the process: at most 256 KiB of points and types and 4 MiB of
// pixel runs kept; while learning, the clip's pixels are saved aside, for a
// clip of at most 64 MiB of pixels (a larger one is always stroked).
class QtSurface final : public Surface {
 public:
  explicit QtSurface(QPainter& painter);
  TRect bounds() const override { return bounds_; }
  void fillRect(const TRect& rect, COLORREF color) override;
  void strokePath(const TPoint* points, const BYTE* types, int count, COLORREF color, int width) override;
  void fillPath(const TPoint* points, const BYTE* types, int count, COLORREF color) override;

 private:
  // Writes the rectangle into the image when it may; false when the painter must.
  bool fillDirect(const TRect& rect, COLORREF color);
  // Strokes from the memo of the last stroke (see the class comment), or
  // learns its pixels; false when the painter is to stroke it.
  bool strokeFromMemo(const TPoint* points, const BYTE* types, int count, COLORREF color, int width);
  void strokeWithPainter(const TPoint* points, const BYTE* types, int count, COLORREF color, int width);

  QPainter& painter_;
  TRect bounds_;
  // The image written directly; null when every fill goes through the painter.
  unsigned char* bits_ = nullptr;
  qsizetype bytesPerLine_ = 0;
  QSize imageSize_;
  int scale_ = 1;            // device pixels per unit
  int dx_ = 0, dy_ = 0;      // device position of the origin
  std::vector<QRect> clip_;  // the clip in device pixels
};
