// Walking a figure of the exporter's own model segment by segment, with the
// visitor of pathform::forEachSegment (moveTo, lineTo, cubicTo, close) on
// output-unit points. The engine's point list is walked with forEachSegment
// itself when it becomes figures; afterwards every reader of a figure (flattening,
// reversal, measuring, SVG paths, PDF) walks it here.
#pragma once

#include "export/export.h"

namespace exporter {

// Figures are in path form by construction (made from a valid point list or
// by the steps here), so the walk does not check it.
template <class Visitor>
void forEachSegment(const Figure& f, Visitor&& visitor) {
  const std::vector<Point>& p = f.points;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const BYTE kind = p[i].type & ~PT_CLOSEFIGURE;
    if (kind == PT_MOVETO) {
      visitor.moveTo(p[i]);
      continue;
    }
    if (kind == PT_BEZIERTO && i + 2 < p.size()) {
      visitor.cubicTo(p[i], p[i + 1], p[i + 2]);
      i += 2;
    } else {
      visitor.lineTo(p[i]);
    }
    if (p[i].type & PT_CLOSEFIGURE) visitor.close();
  }
}

}  // namespace exporter
