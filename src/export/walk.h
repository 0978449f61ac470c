// Walking a figure of the exporter's own model segment by segment, with the
// visitor of pathform::forEachSegment (moveTo, lineTo, cubicTo, close) on
// output-unit points. The engine's point list is walked with forEachSegment
// itself when it becomes figures; afterwards every reader of a figure (flattening,
// reversal, measuring, SVG paths, PDF) walks it here.
#pragma once

#include "export/export.h"
#include "win32/path.h"

namespace exporter {

// Figures are in path form by construction (made from a valid point list or
// by the steps here); the one segment walker visits them.
template <class Visitor>
void forEachSegment(const Figure& f, Visitor&& visitor) {
  pathform::forEachSegment(f.points.data(), static_cast<int>(f.points.size()), visitor);
}

}  // namespace exporter
