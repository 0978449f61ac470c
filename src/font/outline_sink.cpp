/*
 * Collects figures as parallel lists of whole-pixel points and GDI path types. moveTo only
 * remembers the start, and the first segment writes it, so a move with nothing drawn after it
 * leaves no point.
 */
#include "font/private/outline_sink.h"

#include <cmath>

#include "win32/int32.h"

namespace fontengine {

LONG OutlineSink::roundPixel(double v) { return saturate32(std::round(v)); }

void OutlineSink::push(PointF p, BYTE type) {
  out_.points.push_back(TPoint{roundPixel(p.x), roundPixel(p.y)});
  out_.types.push_back(type);
}

void OutlineSink::moveTo(PointF p) {
  close();
  start_ = current_ = p;
  open_ = true;
  started_ = false;
}

void OutlineSink::emitStart() {
  if (!started_) {
    push(start_, PT_MOVETO);
    started_ = true;
  }
}

void OutlineSink::lineTo(PointF p) {
  if (!open_) return;
  emitStart();
  push(p, PT_LINETO);
  current_ = p;
}

void OutlineSink::quadTo(PointF q, PointF to) {
  // The cubic with the same curve: control points two thirds of the way from
  // each end point towards the quadratic control point.
  const PointF c1{current_.x + 2.0 / 3.0 * (q.x - current_.x), current_.y + 2.0 / 3.0 * (q.y - current_.y)};
  // From (0,0) by (3,6) to (6,0), the control points are (2,4) and (4,4).
  const PointF c2{to.x + 2.0 / 3.0 * (q.x - to.x), to.y + 2.0 / 3.0 * (q.y - to.y)};
  cubicTo(c1, c2, to);
}

void OutlineSink::cubicTo(PointF c1, PointF c2, PointF to) {
  if (!open_) return;
  emitStart();
  push(c1, PT_BEZIERTO);
  push(c2, PT_BEZIERTO);
  push(to, PT_BEZIERTO);
  // Kept unrounded, so a following quadTo computes its control points without rounding error.
  current_ = to;
}

void OutlineSink::close() {
  // started_ means this figure has pushed points, so back() exists and belongs to it.
  if (open_ && started_) out_.types.back() |= PT_CLOSEFIGURE;
  open_ = false;
  started_ = false;
}

}  // namespace fontengine
