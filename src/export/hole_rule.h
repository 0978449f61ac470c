// Where a hole is decided: which figures of a glyph are holes (counters) and
// which are outer figures. One rule for every reader that needs to know:
// orientation for a cutter (Orient) and the window's figure-direction overlay.
// No Qt here.
#pragma once

#include <span>
#include <vector>

#include "export/export.h"
#include "win32/path.h"

namespace exporter {

// Classifies the figures of one glyph, each flattened to chords (as flattened()
// makes them: a move, then lines, PT_CLOSEFIGURE on the last point of a closed
// one; a figure is taken as closed either way when asking what it encloses).
// A figure is a Hole when, along its outline, the glyph (all its figures
// filled by the non-zero rule) is empty just inside it and filled just outside,
// `hair` away on each side: up to 16 places along it are asked (the midpoints
// of evenly spread segments); a place under another stroke (filled on both
// sides) or outside everything (empty on both) says nothing. When no place
// says anything, a figure turned against the glyph's largest is a Hole, as
// fonts turn them. A figure of fewer than three points or without area is
// Outer, as is every figure the places call outer (overlapping strokes of one
// glyph are all outer). Any units, either direction of y. One result per figure.
std::vector<Hole> ClassifyGlyph(std::span<const std::vector<Point>> figures, double hair);

// Classifies every figure of a point list in path form (the engine's integer
// points, as a PathData or a TFontOutLine holds them), glyph by glyph: a glyph
// is the figures of one source; figures outside every source are Outer, as
// Orient leaves them. Curves are flattened within tol (in the points' units;
// the exporter's default is 1/2000 em) and hair is tol / 4, as Orient asks.
// One result per figure, in point order; the list is read up to the first
// point that breaks path form.
std::vector<Hole> ClassifyHoles(const TPoint* points, const BYTE* types, int count,
                                std::span<const pathform::PathSource> sources, double tol);
std::vector<Hole> ClassifyHoles(const pathform::PathData& path, double tol);

}  // namespace exporter
