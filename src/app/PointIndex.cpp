// Spatial indexes of a point list for the outline view: the grid for the
// nearest point, the figures by the rectangle they meet, the glyph boxes, and
// the figures' turning sense by area.
#include "PointIndex.h"

#include "export/hole_rule.h"

#include <cmath>

// ---------------------------------------------------------------------------
// PointGrid

void PointGrid::Clear() {
  start_.clear();
  order_.clear();
  cols_ = rows_ = 0;
}

void PointGrid::Build(const TPoint* p, int count) {
  Clear();
  if (count <= 0) return;
  std::int64_t x0 = p[0].X, x1 = p[0].X, y0 = p[0].Y, y1 = p[0].Y;
  for (int i = 1; i < count; ++i) {
    x0 = std::min<std::int64_t>(x0, p[i].X), x1 = std::max<std::int64_t>(x1, p[i].X);
    y0 = std::min<std::int64_t>(y0, p[i].Y), y1 = std::max<std::int64_t>(y1, p[i].Y);
  }
  left_ = x0, top_ = y0;
  const double w = static_cast<double>(x1 - x0) + 1, h = static_cast<double>(y1 - y0) + 1;
  // About one point per cell on average; never more than 4 cells per point.
  cell_ = std::max(1.0, std::ceil(std::sqrt(w * h / count)));
  const double limit = 4.0 * count + 16;
  while ((std::floor(w / cell_) + 1) * (std::floor(h / cell_) + 1) > limit) cell_ *= 1.5;
  cols_ = static_cast<int>(std::floor(w / cell_)) + 1;
  rows_ = static_cast<int>(std::floor(h / cell_)) + 1;
  const std::size_t cells = static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_);
  std::vector<int> cellOf(static_cast<std::size_t>(count));
  start_.assign(cells + 1, 0);
  for (int i = 0; i < count; ++i) {
    const int cx = static_cast<int>(static_cast<double>(p[i].X - left_) / cell_);
    const int cy = static_cast<int>(static_cast<double>(p[i].Y - top_) / cell_);
    const int c = cy * cols_ + cx;
    cellOf[static_cast<std::size_t>(i)] = c;
    ++start_[static_cast<std::size_t>(c) + 1];
  }
  for (std::size_t c = 1; c <= cells; ++c) start_[c] += start_[c - 1];
  order_.resize(static_cast<std::size_t>(count));
  std::vector<int> fill(start_.begin(), start_.end() - 1);
  for (int i = 0; i < count; ++i) order_[static_cast<std::size_t>(fill[static_cast<std::size_t>(cellOf[static_cast<std::size_t>(i)])]++)] = i;
}

int PointGrid::Nearest(const TPoint* p, double x, double y, double radius) const {
  if (cols_ == 0 || !(radius >= 0)) return -1;
  auto cellRange = [&](double lo, double hi, std::int64_t origin, int n, int& a, int& b) {
    const double fa = std::floor((lo - static_cast<double>(origin)) / cell_);
    const double fb = std::floor((hi - static_cast<double>(origin)) / cell_);
    if (fb < 0 || fa >= n) return false;
    a = static_cast<int>(std::max(0.0, fa));
    b = static_cast<int>(std::min<double>(n - 1, fb));
    return true;
  };
  int cx0, cx1, cy0, cy1;
  if (!cellRange(x - radius, x + radius, left_, cols_, cx0, cx1) ||
      !cellRange(y - radius, y + radius, top_, rows_, cy0, cy1))
    return -1;
  int best = -1;
  double bestD2 = radius * radius;
  for (int cy = cy0; cy <= cy1; ++cy) {
    const std::size_t row = static_cast<std::size_t>(cy) * static_cast<std::size_t>(cols_);
    for (int k = start_[row + static_cast<std::size_t>(cx0)], end = start_[row + static_cast<std::size_t>(cx1) + 1]; k < end; ++k) {
      const int i = order_[static_cast<std::size_t>(k)];
      const double dx = p[i].X - x, dy = p[i].Y - y, d2 = dx * dx + dy * dy;
      if (d2 < bestD2 || (d2 == bestD2 && i > best)) best = i, bestD2 = d2;
    }
  }
  return best;
}

// ---------------------------------------------------------------------------
// FigureIndex

void FigureIndex::Clear() {
  figures_.clear();
  byLeft_.clear();
  lefts_.clear();
  reachRight_.clear();
}

void FigureIndex::Build(const TPoint* p, const BYTE* t, int count) {
  Clear();
  // Figures start at each move of the path-form walk; a tail the walk cannot
  // read (a list not in path form) is one more figure, so that its points can
  // still be found and marked.
  struct Starts {
    const TPoint* base;
    std::vector<int>& out;
    void moveTo(const TPoint& q) { out.push_back(static_cast<int>(&q - base)); }
    void lineTo(const TPoint&) {}
    void cubicTo(const TPoint&, const TPoint&, const TPoint&) {}
    void close() {}
  };
  std::vector<int> starts;
  const int readable = count > 0 ? pathform::forEachSegment(p, t, count, Starts{p, starts}) : 0;
  if (readable < count && (starts.empty() || starts.back() < readable)) starts.push_back(readable);
  if (!starts.empty() && starts.front() != 0) starts.insert(starts.begin(), 0);
  for (std::size_t k = 0; k < starts.size(); ++k) {
    FigureInfo f;
    f.first = starts[k];
    const int end = k + 1 < starts.size() ? starts[k + 1] : count;
    f.count = end - f.first;
    f.left = f.right = p[f.first].X;
    f.top = f.bottom = p[f.first].Y;
    for (int i = f.first; i < end; ++i) {
      f.left = std::min(f.left, p[i].X), f.right = std::max(f.right, p[i].X);
      f.top = std::min(f.top, p[i].Y), f.bottom = std::max(f.bottom, p[i].Y);
    }
    figures_.push_back(f);
  }
  byLeft_.resize(figures_.size());
  for (std::size_t k = 0; k < figures_.size(); ++k) byLeft_[k] = static_cast<int>(k);
  std::stable_sort(byLeft_.begin(), byLeft_.end(),
                   [&](int a, int b) { return figures_[static_cast<std::size_t>(a)].left < figures_[static_cast<std::size_t>(b)].left; });
  lefts_.resize(byLeft_.size());
  reachRight_.resize(byLeft_.size());
  LONG reach = INT32_MIN;
  for (std::size_t k = 0; k < byLeft_.size(); ++k) {
    const FigureInfo& f = figures_[static_cast<std::size_t>(byLeft_[k])];
    lefts_[k] = f.left;
    reach = std::max(reach, f.right);
    reachRight_[k] = reach;
  }
}

void FigureIndex::Query(double left, double top, double right, double bottom, std::vector<int>& out) const {
  out.clear();
  // Figures starting at or before right, walked back while any of them still
  // reaches left.
  std::size_t k = static_cast<std::size_t>(
      std::upper_bound(lefts_.begin(), lefts_.end(), right, [](double v, LONG l) { return v < l; }) - lefts_.begin());
  while (k > 0) {
    --k;
    if (reachRight_[k] < left) break;
    const FigureInfo& f = figures_[static_cast<std::size_t>(byLeft_[k])];
    if (f.right >= left && f.bottom >= top && f.top <= bottom) out.push_back(byLeft_[k]);
  }
  std::sort(out.begin(), out.end());
}

int FigureIndex::FigureOfPoint(int i) const {
  auto it = std::upper_bound(figures_.begin(), figures_.end(), i,
                             [](int point, const FigureInfo& f) { return point < f.first; });
  if (it == figures_.begin()) return -1;
  --it;
  return i < it->first + it->count ? static_cast<int>(it - figures_.begin()) : -1;
}

// ---------------------------------------------------------------------------
// Turning sense

std::vector<bool> FigureHoles(const TPoint* p, const BYTE* t, int count, const std::vector<FigureInfo>& figures,
                              const std::vector<pathform::PathSource>& sources) {
  std::vector<bool> hole(figures.size(), false);
  if (figures.empty()) return hole;
  // The same rule --orient turns figures by. A list without sources (nothing
  // the engine drew) is one glyph.
  std::vector<pathform::PathSource> whole;
  if (sources.empty()) {
    whole.resize(1);
    whole[0].firstPoint = 0;
    whole[0].pointCount = count;
  }
  const std::vector<exporter::Hole> decided =
      exporter::ClassifyHoles(p, t, count, sources.empty() ? whole : sources, kHoleTolerance);
  // One result per figure in point order; the figures the rule did not read
  // (a tail that breaks path form) stay outer.
  for (std::size_t k = 0; k < figures.size() && k < decided.size(); ++k)
    hole[k] = decided[k] == exporter::Hole::Hole;
  return hole;
}

// ---------------------------------------------------------------------------
// GlyphBoxIndex

void GlyphBoxIndex::Build(const std::vector<pathform::PathSource>& sources) {
  // Kept by left edge, with the furthest right edge so far, to find those in view.
  boxes_.clear();
  for (const pathform::PathSource& s : sources) {
    if (s.charIndex < 0 || s.advance <= 0) continue;
    const auto right = static_cast<LONG>(std::min<std::int64_t>(std::int64_t{s.penX} + s.advance, INT32_MAX));
    boxes_.push_back(GlyphBox{s.penX, right});
  }
  std::sort(boxes_.begin(), boxes_.end(), [](const GlyphBox& a, const GlyphBox& b) { return a.left < b.left; });
  reach_.resize(boxes_.size());
  LONG reach = INT32_MIN;
  for (std::size_t k = 0; k < boxes_.size(); ++k) reach_[k] = reach = std::max(reach, boxes_[k].right);
}
