// The stroke memo, a speed shortcut: an outline stroked the same way onto the
// same place as the last one has the pixels the painter set for it written
// again, rather than stroked again (the start of a long line while the user
// types at its end). The plain path is the painter's stroke
// (StrokeWithPainter in qt_bridge.h); the switch
// shortcuts::Shortcut::StrokeMemo turns this one off. Internal to src/vcl.
//
// Under the conditions of direct painting (direct_paint.h), the same figures,
// pen, placement, clip, hints and image geometry as the last stroke: the
// painter strokes it the first time, its pixels are learnt from the painter
// the second time, and written from the third on. An outline the painter
// blends (any pixel not exactly the pen's colour) is always stroked by the
// painter. One memo for the process: at most 256 KiB of points and types and
// 4 MiB of pixel runs kept; while learning, the clip's pixels are saved aside,
// for a clip of at most 64 MiB of pixels (a larger one is always stroked).
#pragma once

#include <cstdint>

#include "vcl/direct_paint.h"

class QPainter;

// Strokes the figures from the memo of the last stroke, or learns their
// pixels while the painter strokes them; false when the painter is yet to
// stroke them. `target` must be usable; `bounds` is the surface's.
bool StrokeFromMemo(QPainter& painter, const DirectTarget& target, const TRect& bounds, const TPoint* points,
                    const BYTE* types, int count, COLORREF color, int width);

// Strokes written from the memo rather than by the painter, since the start.
std::uint64_t StrokesFromMemo();
