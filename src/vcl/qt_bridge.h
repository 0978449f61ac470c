// Between the component library and Qt: fonts, colours and a painting surface.
// Internal to src/vcl.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <cstdint>
#include <vector>

#include "vcl/direct_paint.h"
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
// Paints a device context's drawing with a QPainter: filled rectangles exactly on
// pixels, lines with a cosmetic pen (one device pixel whatever the pixel ratio),
// not anti-aliased.
//
// Two speed shortcuts stand beside the plain path, each in a file of its own
// and each switched by shortcuts.h: direct painting (direct_paint.h) writes
// filled rectangles straight into the painter's image, and the stroke memo
// (stroke_memo.h) writes again the pixels of an outline stroked as the last
// one was. Either gives exactly the painter's pixels.
class QtSurface final : public Surface {
 public:
  explicit QtSurface(QPainter& painter);
  TRect bounds() const override { return bounds_; }
  void fillRect(const TRect& rect, COLORREF color) override;
  void strokePath(const TPoint* points, const BYTE* types, int count, COLORREF color, int width) override;
  void fillPath(const TPoint* points, const BYTE* types, int count, COLORREF color) override;

 private:
  QPainter& painter_;
  TRect bounds_;
  bool directFills_;     // direct painting is on
  bool strokeMemo_;      // the stroke memo is on
  DirectTarget target_;  // the image the shortcuts write into
};

// The plain path of a stroke: the painter strokes the figures of a valid point
// list that come within reach of bounds, with a cosmetic pen, not anti-aliased.
void StrokeWithPainter(QPainter& painter, const TRect& bounds, const TPoint* points, const BYTE* types, int count,
                       COLORREF color, int width);
