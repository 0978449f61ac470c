// How a large cluster is united: when it is cut into vertical bands
// (export/unite_bands.h), and when its rings are grouped here rather than in
// Clipper's tree.
#pragma once

#include <cstddef>

#include "export/export.h"

namespace exporter {

// A cluster of overlapping figures from at least minChars characters (a line
// under one underline or strikeout, or glyphs drawn into each other) is united
// band by band, about figuresPerBand figures a band, so that no one union
// spans the line: Clipper slows down far more than linearly with the length of
// one contour. Any other cluster of more than treeVertexLimit vertices is
// united as plain rings, grouped into shapes here: Clipper's tree fixes up
// which ring lies in which at a cost quadratic in the rings of a cluster whose
// edges meet in many places.
struct BandRule {
  std::size_t minChars = 64;
  std::size_t figuresPerBand = 48;
  std::size_t treeVertexLimit = 4000;
};

// Unite with the band rule given (Unite(doc, tol) uses the default rule);
// returns how many clusters were united in bands.
std::size_t Unite(Document& doc, double tol, const BandRule& rule);

}  // namespace exporter
