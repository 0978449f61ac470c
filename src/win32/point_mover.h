// Where a stretch of path points is moved and shifted: the speed shortcut
// that moves two points at a time in vector registers
// (shortcuts::Shortcut::VectorMove), beside the plain loop it stands for.
#pragma once

#include <cstddef>

#include "win32/wintypes.h"

namespace pathsplice {

// Moves n points within one array from index `from` to index `to` (the ranges
// may overlap) and adds dx to every X (wrapping, as unsigned 32-bit sums), in
// the direction that reads every point before it is overwritten. The caller
// has made sure every moved X fits.
void movePointsBy(TPoint* points, std::size_t from, std::size_t to, std::size_t n, LONG dx);

}  // namespace pathsplice
