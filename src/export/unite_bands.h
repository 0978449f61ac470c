// The union of a long cluster of figures, band by band: every figure is cut at
// vertical seams where no vertex lies, each band is united on its own, and the
// rings are joined again across each seam where their pieces meet it.
#pragma once

#include <cstddef>
#include <vector>

#include <polyclipping/clipper.hpp>

namespace exporter::bands {

// Seams (x positions, rising) that cut the figures into bands of about
// figuresPerBand figures, each where as few figures as nearby cross it and no
// vertex lies; none when the figures are too few for two bands.
std::vector<ClipperLib::cInt> seams(const std::vector<const ClipperLib::Path*>& paths, std::size_t figuresPerBand);

// The union of the figures (non-zero fill) as rings, outer ones turning
// positively and holes negatively, as Clipper turns them; false when the rings
// of neighbouring bands do not meet along a seam (the caller unites whole).
bool unite(const std::vector<const ClipperLib::Path*>& paths, const std::vector<ClipperLib::cInt>& seams,
           std::vector<ClipperLib::Path>& rings);

// For rings that cross nowhere: the index of the innermost ring around each
// one, or -1 for none.
std::vector<std::ptrdiff_t> enclosingRings(const std::vector<ClipperLib::Path>& rings);

}  // namespace exporter::bands
