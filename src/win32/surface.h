// What a device context draws onto. The graphics layer stays free of any toolkit:
// the component library attaches a surface that paints with its own painter.
#pragma once

#include "win32/wintypes.h"

class Surface {
 public:
  virtual ~Surface() = default;
  // The area that can receive drawing, in the surface's coordinates: drawing
  // wholly outside it may be skipped.
  virtual TRect bounds() const = 0;
  // Fills the rectangle, right and bottom exclusive, with an opaque colour.
  virtual void fillRect(const TRect& rect, COLORREF color) = 0;
  // Strokes a valid point list (path form) with a pen of the given pixel width
  // (0 or 1 is one device pixel, whatever the device's pixel ratio).
  virtual void strokePath(const TPoint* points, const BYTE* types, int count, COLORREF color,
                          int width) = 0;
  // Fills a valid point list (path form, every figure closed) with the
  // non-zero winding rule, as glyph outlines are filled.
  virtual void fillPath(const TPoint* points, const BYTE* types, int count, COLORREF color) = 0;
};
