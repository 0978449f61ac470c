// Turns glyph contours into figures in path form.
#pragma once

#include <cstdint>

#include "font/font_engine.h"

namespace fontengine {

// A point in pixels before rounding, y downwards.
struct PointF {
  double x = 0;
  double y = 0;
};

// Receives one contour at a time as move/line/quadratic/cubic/close and stores it
// as a figure: the move is stored lazily (a contour without segments leaves no
// trace), quadratics become cubics, every coordinate is rounded to whole pixels
// once, and the figure's last stored point carries PT_CLOSEFIGURE. The closing
// straight segment back to the start is expressed by that flag alone.
class OutlineSink {
 public:
  explicit OutlineSink(PathData& out) : out_(out) {}
  void moveTo(PointF p);
  void lineTo(PointF p);
  void quadTo(PointF control, PointF to);
  void cubicTo(PointF c1, PointF c2, PointF to);
  void close();

  // Rounds to the nearest whole pixel (halves away from zero), saturating at the
  // 32-bit range so that absurd sizes cannot wrap.
  static LONG roundPixel(double v);

 private:
  void emitStart();
  void push(PointF p, BYTE type);

  PathData& out_;
  PointF start_{};
  PointF current_{};
  bool open_ = false;      // a contour has begun
  bool started_ = false;   // its move-to has been stored
};

}  // namespace fontengine
