// The shoelace area of a figure's points taken as a polygon (control points as
// corners): positive counter-clockwise when y runs upwards. Shared by the
// export tests and the export fuzz target, which check orientations with it.
#pragma once

#include <cstddef>

#include "export/export.h"

inline double polygonArea(const exporter::Figure& f) {
  double a = 0;
  for (std::size_t i = 0; i < f.points.size(); ++i) {
    const exporter::Point& p = f.points[i];
    const exporter::Point& q = f.points[(i + 1) % f.points.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return a / 2;
}
