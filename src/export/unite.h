// When a union is cut into vertical bands (export/unite_bands.h).
#pragma once

#include <cstddef>

#include "export/export.h"

namespace exporter {

// A cluster of overlapping figures from at least minChars characters (a line
// under one underline or strikeout, or glyphs drawn into each other) is united
// band by band, about figuresPerBand figures a band, so that no one union
// spans the line: Clipper slows down far more than linearly with the length of
// one contour.
struct BandRule {
  std::size_t minChars = 64;
  std::size_t figuresPerBand = 48;
};

// Unite with the band rule given (Unite(doc, tol) uses the default rule);
// returns how many clusters were united in bands.
std::size_t Unite(Document& doc, double tol, const BandRule& rule);

}  // namespace exporter
