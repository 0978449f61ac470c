// Direct painting, a speed shortcut: filled rectangles (the view's background,
// the point markers) written straight into the painter's image where that
// gives exactly the painter's pixels, rather than through the painter. The
// plain path is the painter's fillRect (QtSurface::fillRect); the switch
// shortcuts::Shortcut::DirectPaint turns this one off. Internal to src/vcl.
#pragma once

#include <QRect>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "win32/wintypes.h"

class QPainter;

// The painter's image as raw pixels, where writing them gives the painter's
// own pixels: a raster image of 32-bit pixels, whole-pixel offsets and a
// whole scale, plain source-over copy at full opacity, no antialiasing. The
// painter's state is read once: nothing else draws with it while the target is
// in use. The stroke memo (stroke_memo.h) writes into the same target.
class DirectTarget {
 public:
  // Reads the painter's state; with `wanted` false (or when the painter's
  // pixels cannot be written directly) the target is not usable.
  DirectTarget(QPainter& painter, bool wanted);
  // Whether pixels may be written directly at all.
  bool Usable() const { return bits_ != nullptr; }
  // Writes the rectangle (right and bottom exclusive, in the painter's logical
  // units) when it lies wholly inside one rectangle of the clip; false when
  // the painter must fill it.
  bool FillRect(const TRect& rect, COLORREF color);

  unsigned char* Bits() const { return bits_; }
  qsizetype BytesPerLine() const { return bytesPerLine_; }
  QSize ImageSize() const { return imageSize_; }
  int Scale() const { return scale_; }
  int Dx() const { return dx_; }
  int Dy() const { return dy_; }
  // The clip in device pixels, one rectangle after another.
  const std::vector<QRect>& Clip() const { return clip_; }

 private:
  unsigned char* bits_ = nullptr;  // null: every fill goes through the painter
  qsizetype bytesPerLine_ = 0;
  QSize imageSize_;
  int scale_ = 1;            // device pixels per unit
  int dx_ = 0, dy_ = 0;      // device position of the origin
  std::vector<QRect> clip_;  // the clip in device pixels
};

// A colour as an opaque pixel of the 32-bit formats written directly.
inline std::uint32_t DevicePixel(COLORREF color) {
  return 0xFF000000u | ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}
