// The figure geometry the fabrication steps share: a figure flattened to
// chords, the area and length of a flattened figure, a figure run backwards.
// Internal to the exporters; each is defined beside the step it is named for
// (flatten.cpp, measure.cpp, orient.cpp).
#pragma once

#include <vector>

#include "export/export.h"

namespace exporter {

// The figure with every Bézier segment replaced by chords within tol.
std::vector<Point> flattened(const Figure& f, double tol);

// Shoelace area of a flattened figure (positive counter-clockwise when y runs
// upwards; an open figure has no closing segment) and its perimeter.
void areaAndLength(const std::vector<Point>& flat, double& area, double& length);

// The figure run backwards from the same start point, curves kept.
std::vector<Point> reversed(const Figure& f);

}  // namespace exporter
