// Spatial indexes of a point list for the outline view: the point nearest a
// place (hit-testing), the figures and the glyph boxes meeting a rectangle
// (what is visible), and the figures' turning sense. No toolkit here.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "win32/path.h"

// A uniform grid over a point list for finding the point nearest a place.
// Memory: 4 bytes per point plus 4 per cell, and there are at most 4 cells per
// point (about 20 bytes a point at most); built once per list.
class PointGrid {
 public:
  void Build(const TPoint* points, int count);
  void Clear();
  // The point nearest (x, y) within radius (both in outline units), the later
  // one on a tie since its marker lies on top; -1 when none is that close.
  int Nearest(const TPoint* points, double x, double y, double radius) const;
  std::size_t Bytes() const { return (start_.capacity() + order_.capacity()) * sizeof(int); }

 private:
  std::int64_t left_ = 0, top_ = 0;
  double cell_ = 1;
  int cols_ = 0, rows_ = 0;
  std::vector<int> start_;  // cols_ * rows_ + 1 offsets into order_
  std::vector<int> order_;  // point indexes, cell by cell
};

// One figure of a point list: its points and bounds.
struct FigureInfo {
  int first = 0;
  int count = 0;
  LONG left = 0, top = 0, right = 0, bottom = 0;
};

// The figures of a point list, found by the rectangle they meet. Memory: about
// 32 bytes per figure; built once per list.
class FigureIndex {
 public:
  void Build(const TPoint* points, const BYTE* types, int count);
  void Clear();
  const std::vector<FigureInfo>& Figures() const { return figures_; }
  // Figures whose bounds meet [left, right] x [top, bottom] (outline units),
  // in point order.
  void Query(double left, double top, double right, double bottom, std::vector<int>& out) const;
  // The figure holding point i; -1 when none.
  int FigureOfPoint(int i) const;

 private:
  std::vector<FigureInfo> figures_;
  std::vector<int> byLeft_;       // figure numbers by left edge
  std::vector<LONG> lefts_;       // their left edges, ascending
  std::vector<LONG> reachRight_;  // largest right edge among byLeft_[0..k]
};

// Which figures are holes (counters), by the one rule the exporter's --orient
// turns figures by (export/hole_rule.h), glyph by glyph (a glyph is the figures
// of one source; the whole list where there are no sources): hole[k] for
// figures[k]. Curves are flattened within kHoleTolerance outline pixels.
constexpr double kHoleTolerance = 1.0 / 64;
std::vector<bool> FigureHoles(const TPoint* points, const BYTE* types, int count,
                              const std::vector<FigureInfo>& figures,
                              const std::vector<pathform::PathSource>& sources);

// One glyph's advance box, left to right edge (outline units).
struct GlyphBox {
  LONG left, right;
};

// Each glyph's advance box: from its pen position to where it moved the pen.
// A glyph that moves the pen by nothing (a mark) has no box, and neither has
// one without points (a space): the engine records only glyphs it drew.
// Memory: 8 bytes a box and 4 for its reach; built once per list.
class GlyphBoxIndex {
 public:
  void Build(const std::vector<pathform::PathSource>& sources);
  // Calls f(box) for every box that may meet [left, right] (outline units,
  // a unit's slack either side), right to left.
  template <class F>
  void ForEachMeeting(double left, double right, F&& f) const;

 private:
  std::vector<GlyphBox> boxes_;  // by left edge
  std::vector<LONG> reach_;      // largest right edge among boxes_[0..k]
};

template <class F>
void GlyphBoxIndex::ForEachMeeting(double left, double right, F&& f) const {
  // The boxes starting at or before right, walked back while any of them
  // still reaches left.
  std::size_t k = static_cast<std::size_t>(
      std::upper_bound(boxes_.begin(), boxes_.end(), right + 1,
                       [](double v, const GlyphBox& b) { return v < b.left; }) -
      boxes_.begin());
  while (k > 0) {
    --k;
    if (reach_[k] < left - 1) break;
    if (boxes_[k].right < left - 1) continue;
    f(boxes_[k]);
  }
}
