#include "Inspector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "export/capture.h"
#include "export/export.h"
#include "vcl/clipbrd.h"
#include "vcl/filedlg.h"
#include "win32/path.h"
#include "win32/utf8.h"

namespace {

// How near the mouse must come to a point to pick it, in view pixels.
constexpr double kHitRadius = 5;
// One notch of the wheel (120) zooms by 2^(1/4); four notches double.
constexpr double kWheelStepsPerDoubling = 4 * 120;
// A press that moves less than this many pixels is a click, not a drag.
constexpr int kDragThreshold = 3;

LONG toDevice(double v) {
  // Far-away points are pinned well inside 32 bits; they are never visible.
  return static_cast<LONG>(std::clamp(std::floor(v + 0.5), -1.0e9, 1.0e9));
}

double clampScale(double s) { return std::clamp(s, ViewTransform::kMinScale, ViewTransform::kMaxScale); }

// The points of a list that can be read: none while its arrays are missing.
int pointsOf(const TFontOutLine& o) { return o.FPoints && o.FTypes ? std::max(0, o.FCount) : 0; }

}  // namespace

// ---------------------------------------------------------------------------
// ViewTransform

void ViewTransform::ZoomAt(double scale, double x, double y) {
  scale = clampScale(scale);
  // The outline point under (x, y) before and after: (x - Offset) / Scale.
  const double ox = ToOutlineX(x), oy = ToOutlineY(y);
  Scale = scale;
  OffsetX = x - ox * scale;
  OffsetY = y - oy * scale;
}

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

void FigureIndex::Build(const TPoint* p, const BYTE* t, int count, const std::vector<ext::PathSource>& sources) {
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
  std::vector<double> area;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    FigureInfo f;
    f.first = starts[k];
    const int end = k + 1 < starts.size() ? starts[k + 1] : count;
    f.count = end - f.first;
    f.left = f.right = p[f.first].X;
    f.top = f.bottom = p[f.first].Y;
    double twiceArea = 0;
    for (int i = f.first; i < end; ++i) {
      f.left = std::min(f.left, p[i].X), f.right = std::max(f.right, p[i].X);
      f.top = std::min(f.top, p[i].Y), f.bottom = std::max(f.bottom, p[i].Y);
      // The control polygon's area has the sense of the curve it holds.
      const TPoint& a = p[i];
      const TPoint& b = p[i + 1 < end ? i + 1 : f.first];
      twiceArea += static_cast<double>(a.X) * b.Y - static_cast<double>(b.X) * a.Y;
    }
    figures_.push_back(f);
    area.push_back(twiceArea);
  }
  // Inner figures turn against the largest figure of their glyph (or of the
  // whole list where there are no sources).
  auto markInner = [&](std::size_t a, std::size_t b) {
    std::size_t largest = a;
    for (std::size_t k = a; k < b; ++k)
      if (std::fabs(area[k]) > std::fabs(area[largest])) largest = k;
    for (std::size_t k = a; k < b; ++k) figures_[k].inner = area[k] * area[largest] < 0;
  };
  if (sources.empty()) {
    markInner(0, figures_.size());
  } else {
    std::size_t f = 0;
    for (const ext::PathSource& s : sources) {
      while (f < figures_.size() && figures_[f].first < s.firstPoint) ++f;
      std::size_t g = f;
      while (g < figures_.size() && figures_[g].first < s.firstPoint + s.pointCount) ++g;
      markInner(f, g);
      f = g;
    }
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
// The read-out

namespace {

// The kind of point i: move, line, or a Bezier control or end point, read
// by walking its figure; "type N" for a point the walk cannot read.
std::string pointKind(const TFontOutLine& o, int first, int end, int i) {
  struct Kind {
    const TPoint* base;
    int i;
    const char* kind = nullptr;
    void at(const TPoint& q, const char* k) {
      if (&q - base == i) kind = k;
    }
    void moveTo(const TPoint& q) { at(q, "move"); }
    void lineTo(const TPoint& q) { at(q, "line"); }
    void cubicTo(const TPoint& c1, const TPoint& c2, const TPoint& q) {
      at(c1, "Bézier control");
      at(c2, "Bézier control");
      at(q, "Bézier end");
    }
    void close() {}
  } kind{o.FPoints.get(), i};  // addresses stay those of the whole list
  pathform::forEachSegment(o.FPoints.get() + first, o.FTypes.get() + first, end - first, kind);
  std::string text = kind.kind ? kind.kind : "type " + std::to_string(o.FTypes[i]);
  if (kind.kind && (o.FTypes[i] & PT_CLOSEFIGURE)) text += ", closes the figure";
  return text;
}

}  // namespace

std::vector<std::string> PointReadout(const TFontOutLine& o, int figure, int i) {
  std::vector<std::string> lines;
  if (i < 0 || i >= pointsOf(o)) return lines;
  // The figure around i: from its move to the next one.
  const int n = pointsOf(o);
  int first = i, end = i + 1;
  while (first > 0 && o.FTypes[first] != PT_MOVETO) --first;
  while (end < n && o.FTypes[end] != PT_MOVETO) ++end;
  char buf[160];
  std::snprintf(buf, sizeof buf, "#%d  figure %d  ", i, figure);
  lines.push_back(buf + pointKind(o, first, end, i));
  std::snprintf(buf, sizeof buf, "x %ld  y %ld", static_cast<long>(o.FPoints[i].X), static_cast<long>(o.FPoints[i].Y));
  lines.emplace_back(buf);
  const ext::PathSource* s = o.SourceOfPoint(i);
  if (!s || s->charIndex < 0) {
    lines.emplace_back("no character (a drawn box)");
    return lines;
  }
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(s->codePoint));
  std::string ch = buf;
  // The character itself where it prints on its own.
  if (s->codePoint > 0x20 && s->codePoint != 0x7F && !(s->codePoint >= 0x80 && s->codePoint < 0xA0)) {
    ch += ' ';
    AppendUtf8(ch, s->codePoint);
  }
  lines.push_back(ch + "  character " + std::to_string(s->charIndex));
  std::string glyph = "glyph " + std::to_string(s->glyph);
  const std::string name = ext::GetGlyphName(s->faceId, s->glyph);
  if (!name.empty()) glyph += " " + name;
  ext::FaceInfo face;
  if (ext::GetFaceInfo(s->faceId, face)) glyph += "  " + face.family + (face.style.empty() ? "" : " " + face.style);
  lines.push_back(glyph);
  return lines;
}

// ---------------------------------------------------------------------------
// TInspector: state and navigation

TInspector::TInspector(TComponent* owner, TPaintBox* box) : TComponent(owner), box_(box) {
  box_->OnMouseDown = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) { MouseDown(b, s, x, y); };
  box_->OnMouseMove = [this](TObject*, TShiftState s, int x, int y) { MouseMove(s, x, y); };
  box_->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState s, int x, int y) { MouseUp(b, s, x, y); };
  box_->OnMouseLeave = [this](TObject*) { MouseLeave(); };
  box_->OnMouseWheel = [this](TObject*, TShiftState s, int delta, TPoint p, bool& handled) {
    handled = MouseWheel(s, delta, p.X, p.Y);
  };
  box_->OnKeyDown = [this](TObject*, WORD& key, TShiftState s) {
    if (KeyDown(key, s)) key = 0;
  };
  BuildMenu();
  box_->PopupMenu = menu_;
}

TInspector::~TInspector() {
  if (box_->PopupMenu == menu_) box_->PopupMenu = nullptr;
  box_->OnMouseDown = nullptr;
  box_->OnMouseMove = nullptr;
  box_->OnMouseUp = nullptr;
  box_->OnMouseLeave = nullptr;
  box_->OnMouseWheel = nullptr;
  box_->OnKeyDown = nullptr;
}

void TInspector::SetOutline(const TFontOutLine* outline) {
  outline_ = outline;
  hovered_ = pinned_ = -1;
  indexed_.reset();
}

void TInspector::OutlineChanged() {
  hovered_ = -1;
  if (!outline_ || pinned_ >= pointsOf(*outline_)) pinned_ = -1;
  if (fitting_) Refit();
  box_->SetPaintInDevicePixels(!transform_.IsIdentity());
}

bool TInspector::Plain() const {
  return transform_.IsIdentity() && overlays_ == 0 && hovered_ < 0 && pinned_ < 0 && !exporting_;
}

void TInspector::Changed() {
  // Device pixels only while zoomed or panned: the plain placement keeps the
  // view's own pixel size for its 3 x 3 markers, as it always had.
  box_->SetPaintInDevicePixels(!transform_.IsIdentity());
  box_->Repaint();
}

void TInspector::SetTransform(const ViewTransform& t) {
  transform_ = t;
  transform_.Scale = clampScale(t.Scale);
  fitting_ = false;
  Changed();
}

void TInspector::ZoomAt(double factor, double x, double y) {
  transform_.ZoomAt(transform_.Scale * factor, x, y);
  fitting_ = false;
  Changed();
}

void TInspector::ZoomIn() { ZoomAt(std::sqrt(2.0), box_->Width() / 2.0, box_->Height() / 2.0); }
void TInspector::ZoomOut() { ZoomAt(1 / std::sqrt(2.0), box_->Width() / 2.0, box_->Height() / 2.0); }

void TInspector::ActualSize() {
  transform_ = ViewTransform{};
  fitting_ = false;
  Changed();
}

void TInspector::PanBy(double dx, double dy) {
  transform_.OffsetX += dx;
  transform_.OffsetY += dy;
  fitting_ = false;
  Changed();
}

bool TInspector::LineExtent(double& left, double& top, double& right, double& bottom) const {
  if (!outline_) return false;
  EnsureIndexed();
  const TRect& r = outline_->FRect;
  left = r.Left, top = r.Top, right = r.Right, bottom = r.Bottom;
  for (const FigureInfo& f : figures_.Figures()) {
    left = std::min<double>(left, f.left), right = std::max<double>(right, f.right);
    top = std::min<double>(top, f.top), bottom = std::max<double>(bottom, f.bottom);
  }
  return right > left || bottom > top;
}

void TInspector::Refit() {
  double l, t, r, b;
  const double w = box_->Width(), h = box_->Height();
  if (!LineExtent(l, t, r, b) || w <= 0 || h <= 0) {
    transform_ = ViewTransform{};
    return;
  }
  // A margin of 8 pixels keeps the edge markers whole.
  const double margin = 8;
  const double sx = (w - 2 * margin) / std::max(1.0, r - l), sy = (h - 2 * margin) / std::max(1.0, b - t);
  transform_.Scale = clampScale(std::min(sx, sy));
  const double s = transform_.Scale;
  // Centred when it fits; from its start when even the smallest scale is too large.
  transform_.OffsetX = (r - l) * s <= w - 2 * margin ? (w - (r - l) * s) / 2 - l * s : margin - l * s;
  transform_.OffsetY = (h - (b - t) * s) / 2 - t * s;
}

void TInspector::Fit() {
  Refit();
  fitting_ = true;
  Changed();
}

void TInspector::GoHome() {
  double l, t, r, b;
  if (!LineExtent(l, t, r, b)) return;
  // At scale 1 this is the plain view's placement again.
  transform_.OffsetX = transform_.Scale == 1 ? 0 : 8 - l * transform_.Scale;
  fitting_ = false;
  Changed();
}

void TInspector::GoEnd() {
  double l, t, r, b;
  if (!LineExtent(l, t, r, b)) return;
  transform_.OffsetX = box_->Width() - 8 - r * transform_.Scale;
  fitting_ = false;
  Changed();
}

int TInspector::HitTest(int x, int y) const {
  if (!outline_ || pointsOf(*outline_) == 0) return -1;
  EnsureIndexed();
  const ViewTransform& t = transform_;
  return grid_.Nearest(outline_->FPoints.get(), t.ToOutlineX(x), t.ToOutlineY(y), kHitRadius / t.Scale);
}

void TInspector::Pin(int i) {
  if (!outline_ || i >= pointsOf(*outline_)) i = -1;
  if (i == pinned_) return;
  pinned_ = i;
  Changed();
}

void TInspector::Step(int delta) {
  const int n = outline_ ? pointsOf(*outline_) : 0;
  if (n == 0) return;
  const int from = pinned_ >= 0 && pinned_ < n ? pinned_ : (delta > 0 ? -1 : n);
  pinned_ = std::clamp(from + delta, 0, n - 1);
  BringIntoView(pinned_);
  Changed();
}

void TInspector::BringIntoView(int i) {
  const TPoint& p = outline_->FPoints[i];
  const double x = transform_.ToViewX(p.X), y = transform_.ToViewY(p.Y);
  const double w = box_->Width(), h = box_->Height(), margin = 16;
  if (x < margin || x > w - margin) {
    transform_.OffsetX += w / 2 - x;
    fitting_ = false;
  }
  if (y < margin || y > h - margin) {
    transform_.OffsetY += h / 2 - y;
    fitting_ = false;
  }
}

int TInspector::FigureOfPoint(int i) {
  if (!outline_) return -1;
  EnsureIndexed();
  return figures_.FigureOfPoint(i);
}

void TInspector::SetOverlay(TOverlay overlay, bool on) {
  overlays_ = on ? overlays_ | overlay : overlays_ & ~static_cast<unsigned>(overlay);
  Changed();
}

void TInspector::EnsureIndexed() const {
  if (indexed_ != outline_->ListId()) Index();
}

void TInspector::Index() const {
  const TFontOutLine& o = *outline_;
  indexed_ = o.ListId();
  const int n = pointsOf(o);
  grid_.Build(o.FPoints.get(), n);
  figures_.Build(o.FPoints.get(), o.FTypes.get(), n, o.Sources());
  // Each glyph's advance box: from its pen position to where it moved the
  // pen, between the ascent and descent lines, as the engine recorded them
  // while it drew the glyph. A glyph that moves the pen by nothing (a mark)
  // has no box, and neither has one without points (a space): the engine
  // records only glyphs it drew. Kept by left edge, with the furthest right
  // edge so far, to find those in view.
  glyphBoxes_.clear();
  for (const ext::PathSource& s : o.Sources()) {
    if (s.charIndex < 0 || s.advance <= 0) continue;
    const auto right = static_cast<LONG>(std::min<std::int64_t>(std::int64_t{s.penX} + s.advance, INT32_MAX));
    glyphBoxes_.push_back(GlyphBox{s.penX, right});
  }
  std::sort(glyphBoxes_.begin(), glyphBoxes_.end(), [](const GlyphBox& a, const GlyphBox& b) { return a.left < b.left; });
  glyphReach_.resize(glyphBoxes_.size());
  LONG reach = INT32_MIN;
  for (std::size_t k = 0; k < glyphBoxes_.size(); ++k) glyphReach_[k] = reach = std::max(reach, glyphBoxes_[k].right);
  TEXTMETRICA tm{};
  if (o.FBitmap && GetTextMetricsA(o.FBitmap->Canvas()->Handle(), &tm)) {
    ascent_ = tm.tmAscent;
    descent_ = tm.tmDescent;
  }
}

// ---------------------------------------------------------------------------
// Input

void TInspector::MouseDown(TMouseButton button, TShiftState, int x, int y) {
  if (button != mbLeft) return;
  pressed_ = true;
  dragging_ = false;
  pressX_ = x, pressY_ = y;
  pressOffsetX_ = transform_.OffsetX, pressOffsetY_ = transform_.OffsetY;
}

void TInspector::MouseMove(TShiftState shift, int x, int y) {
  if (pressed_ && (shift & ssLeft)) {
    if (!dragging_ && std::abs(x - pressX_) + std::abs(y - pressY_) < kDragThreshold) return;
    dragging_ = true;
    transform_.OffsetX = pressOffsetX_ + (x - pressX_);
    transform_.OffsetY = pressOffsetY_ + (y - pressY_);
    fitting_ = false;
    Changed();
    return;
  }
  const int hit = HitTest(x, y);
  if (hit != hovered_) {
    hovered_ = hit;
    Changed();
  }
}

void TInspector::MouseUp(TMouseButton button, TShiftState, int x, int y) {
  if (button != mbLeft || !pressed_) return;
  pressed_ = false;
  if (dragging_) {
    dragging_ = false;
    return;
  }
  // A click pins the point under it, or unpins on empty space.
  Pin(HitTest(x, y));
}

void TInspector::MouseLeave() {
  if (hovered_ < 0) return;
  hovered_ = -1;
  Changed();
}

bool TInspector::MouseWheel(TShiftState shift, int delta, int x, int y) {
  if (delta == 0) return false;
  if (shift & ssShift) {
    // Sideways: a notch moves a quarter of the view.
    PanBy(delta / 120.0 * box_->Width() / 4, 0);
  } else {
    ZoomAt(std::exp2(delta / kWheelStepsPerDoubling), x, y);
  }
  return true;
}

bool TInspector::KeyDown(WORD key, TShiftState shift) {
  const bool ctrl = shift & ssCtrl;
  const double w = box_->Width(), h = box_->Height();
  switch (key) {
    case VK_ADD: ZoomIn(); return true;
    case VK_SUBTRACT: ZoomOut(); return true;
    case 'F': Fit(); return true;
    case '0': case '1': ActualSize(); return true;
    case 'C':
      if (!ctrl) break;
      CopyToClipboard();
      return true;
    case VK_HOME: GoHome(); return true;
    case VK_END: GoEnd(); return true;
    case VK_PRIOR: PanBy(w * 0.9, 0); return true;
    case VK_NEXT: PanBy(-w * 0.9, 0); return true;
    case VK_LEFT: case VK_RIGHT:
      if (pinned_ >= 0 && !ctrl) {
        Step(key == VK_LEFT ? -1 : 1);
      } else {
        PanBy(key == VK_LEFT ? w / 8 : -w / 8, 0);
      }
      return true;
    case VK_UP: case VK_DOWN:
      PanBy(0, key == VK_UP ? h / 8 : -h / 8);
      return true;
    case VK_ESCAPE:
      if (pinned_ < 0 && hovered_ < 0) return false;
      pinned_ = hovered_ = -1;
      Changed();
      return true;
    case 'N': SetOverlay(ovPointNumbers, !(overlays_ & ovPointNumbers)); return true;
    case 'D': SetOverlay(ovFigureStarts, !(overlays_ & ovFigureStarts)); return true;
    case 'H': SetOverlay(ovHandles, !(overlays_ & ovHandles)); return true;
    case 'M': SetOverlay(ovMetrics, !(overlays_ & ovMetrics)); return true;
    case 'B': SetOverlay(ovSafeMarkers, !(overlays_ & ovSafeMarkers)); return true;
    default: break;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Painting

namespace {

// The solid brushes of one paint, one per colour, made on first use and freed
// with the paint. Filling through them passes by the canvas's brush, which
// makes a new brush object at every change of colour (markers change colour
// from one point to the next). Holds a handful of colours, a few bytes each.
class PaintBrushes {
 public:
  PaintBrushes() = default;
  PaintBrushes(const PaintBrushes&) = delete;
  PaintBrushes& operator=(const PaintBrushes&) = delete;
  ~PaintBrushes() {
    for (const auto& [color, brush] : brushes_) DeleteObject(brush);
  }
  HBRUSH Of(COLORREF color) {
    for (const auto& [c, brush] : brushes_)
      if (c == color) return brush;
    HBRUSH brush = CreateSolidBrush(color);
    brushes_.emplace_back(color, brush);
    return brush;
  }

 private:
  std::vector<std::pair<COLORREF, HBRUSH>> brushes_;
};

}  // namespace

struct TInspector::Device {
  HDC dc;
  PaintBrushes* brushes;
  double ratio;   // device pixels per view pixel
  double scale;   // device pixels per outline unit
  double ox, oy;  // device offset
  int width, height;
  TPoint At(const TPoint& p) const { return TPoint{toDevice(p.X * scale + ox), toDevice(p.Y * scale + oy)}; }
  bool Inside(const TPoint& p, int margin) const {
    return p.X >= -margin && p.Y >= -margin && p.X < width + margin && p.Y < height + margin;
  }
  // Fills r (right and bottom exclusive) with an opaque colour.
  void Fill(const TRect& r, COLORREF color) const { FillRect(dc, &r, brushes->Of(color)); }
  void Fill(const TRect& r, HBRUSH brush) const { FillRect(dc, &r, brush); }
};

void TInspector::StrokeLines(const std::vector<TPoint>& points, const std::vector<BYTE>& types, COLORREF color) {
  if (points.empty()) return;
  TCanvas* c = box_->Canvas();
  c->Pen()->SetColor(static_cast<TColor>(color));
  PolyDraw(c->Handle(), points.data(), types.data(), static_cast<int>(points.size()));
  c->Pen()->SetColor(clBlack);  // the view's pen stays the default one
}

void TInspector::Paint() {
  TCanvas* canvas = box_->Canvas();
  const double r = box_->PaintPixelRatio();
  PaintBrushes brushes;
  Device d{canvas->Handle(), &brushes, r, transform_.Scale * r, transform_.OffsetX * r, transform_.OffsetY * r,
           static_cast<int>(std::ceil(box_->Width() * r)), static_cast<int>(std::ceil(box_->Height() * r))};
  canvas->FillRect(TRect{0, 0, d.width, d.height});  // the brush is the box's own colour here
  if (!outline_) return;
  EnsureIndexed();
  const TFontOutLine& o = *outline_;

  // The figures that can leave a pixel: those meeting the view grown by what
  // the overlays draw beside a point (a start arrow reaches 14 pixels from
  // it; a marker 2; a number only shows for a point within 3 of the view).
  const double margin = ((overlays_ & ovFigureStarts) ? 16 : 4) * r;
  figures_.Query((-margin - d.ox) / d.scale, (-margin - d.oy) / d.scale, (d.width + margin - d.ox) / d.scale,
                 (d.height + margin - d.oy) / d.scale, visible_);
  devPoints_.clear();
  devTypes_.clear();
  devIndex_.clear();
  // At one device pixel per unit and a whole-pixel offset (the plain view's
  // placement, where overlays are first turned on) a point only moves.
  const bool shiftOnly = d.scale == 1 && d.ox == std::floor(d.ox) && d.oy == std::floor(d.oy) &&
                         std::fabs(d.ox) < 1.0e9 && std::fabs(d.oy) < 1.0e9;
  const auto dx = static_cast<std::int64_t>(d.ox), dy = static_cast<std::int64_t>(d.oy);
  auto shifted = [](std::int64_t v) { return static_cast<LONG>(std::clamp<std::int64_t>(v, -1000000000, 1000000000)); };
  for (int f : visible_) {
    const FigureInfo& fig = figures_.Figures()[static_cast<std::size_t>(f)];
    for (int i = fig.first; i < fig.first + fig.count; ++i) {
      const TPoint& p = o.FPoints[i];
      devPoints_.push_back(shiftOnly ? TPoint{shifted(p.X + dx), shifted(p.Y + dy)} : d.At(p));
    }
    devTypes_.insert(devTypes_.end(), o.FTypes.get() + fig.first, o.FTypes.get() + fig.first + fig.count);
    for (int i = fig.first; i < fig.first + fig.count; ++i) devIndex_.push_back(i);
  }

  if (overlays_ & ovMetrics) PaintMetrics(d);
  PolyDraw(canvas->Handle(), devPoints_.data(), devTypes_.data(), static_cast<int>(devPoints_.size()));
  if (overlays_ & ovHandles) PaintHandles(d);
  PaintMarkers(d);
  if (overlays_ & ovFigureStarts) PaintStarts(d);
  if (overlays_ & ovPointNumbers) PaintNumbers(d);
  const int n = pointsOf(o);
  if (pinned_ >= 0 && pinned_ < n) PaintRing(d, pinned_, overlay_colors::kPinned);
  if (hovered_ >= 0 && hovered_ < n && hovered_ != pinned_) PaintRing(d, hovered_, overlay_colors::kHovered);
  const int shown = hovered_ >= 0 && hovered_ < n ? hovered_ : pinned_ < n ? pinned_ : -1;
  if (shown >= 0) PaintReadout(d, shown);
}

void TInspector::PaintMetrics(const Device& d) {
  // Every line is one pixel high or wide: filled as a rectangle, far cheaper
  // than stroking it. Glyph boxes first, beneath the lines; their top and
  // bottom edges lie on the ascent and descent lines, which cross the whole
  // view, so only their sides are drawn.
  const LONG top = toDevice(d.oy), bottom = toDevice((ascent_ + descent_) * d.scale + d.oy);
  const double left = -d.ox / d.scale, right = (d.width - d.ox) / d.scale;
  // The boxes by left edge: those starting at or before the view's right,
  // walked back while any of them still reaches its left.
  std::size_t k = static_cast<std::size_t>(
      std::upper_bound(glyphBoxes_.begin(), glyphBoxes_.end(), right + 1,
                       [](double v, const GlyphBox& b) { return v < b.left; }) -
      glyphBoxes_.begin());
  while (k > 0) {
    --k;
    if (glyphReach_[k] < left - 1) break;
    const GlyphBox& b = glyphBoxes_[k];
    if (b.right < left - 1) continue;
    for (LONG x : {toDevice(b.left * d.scale + d.ox), toDevice(b.right * d.scale + d.ox)})
      d.Fill({x, top, x + 1, bottom + 1}, overlay_colors::kGlyphBox);
  }
  auto hline = [&](LONG y, COLORREF color) {
    const LONG dy = toDevice(y * d.scale + d.oy);
    d.Fill({0, dy, d.width, dy + 1}, color);
  };
  hline(0, overlay_colors::kAscentDescent);
  hline(ascent_ + descent_, overlay_colors::kAscentDescent);
  hline(ascent_, overlay_colors::kBaseline);
}

void TInspector::PaintHandles(const Device& d) {
  // For each Bezier triple: from the on-curve point before it to its first
  // control point, and from its end point back to its second. A level or
  // upright handle (fonts put control points square to their extremes) is a
  // one-pixel rectangle, filled; the slanted ones are stroked together.
  struct Handles {
    std::vector<TPoint> pts;
    std::vector<BYTE> types;
    std::vector<TRect> bars;
    TPoint last{};
    void handle(const TPoint& a, const TPoint& b) {
      if (a.X == b.X || a.Y == b.Y) {
        bars.push_back({std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X) + 1, std::max(a.Y, b.Y) + 1});
      } else {
        pts.insert(pts.end(), {a, b});
        types.insert(types.end(), {PT_MOVETO, PT_LINETO});
      }
    }
    void moveTo(const TPoint& p) { last = p; }
    void lineTo(const TPoint& p) { last = p; }
    void cubicTo(const TPoint& c1, const TPoint& c2, const TPoint& p) {
      handle(last, c1);
      handle(p, c2);
      last = p;
    }
    void close() {}
  } handles;
  pathform::forEachSegment(devPoints_.data(), devTypes_.data(), static_cast<int>(devPoints_.size()), handles);
  StrokeLines(handles.pts, handles.types, overlay_colors::kHandle);
  for (const TRect& r : handles.bars) d.Fill(r, overlay_colors::kHandle);
}

void TInspector::PaintMarkers(const Device& d) {
  const bool safe = overlays_ & ovSafeMarkers;
  for (std::size_t k = 0; k < devPoints_.size(); ++k) {
    const TPoint& p = devPoints_[k];
    if (!d.Inside(p, 3)) continue;
    TColor color;
    if (!PointMarkColor(devTypes_[k], color)) continue;
    if (!safe) {
      TRect R;
      PointMarkRect(p, R);
      d.Fill(R, ColorToRGB(color));
      continue;
    }
    using namespace overlay_colors;
    switch (devTypes_[k] & ~PT_CLOSEFIGURE) {
      case PT_MOVETO:  // a hollow 5 x 5 square
        d.Fill({p.X - 2, p.Y - 2, p.X + 3, p.Y - 1}, kSafeMove);
        d.Fill({p.X - 2, p.Y + 2, p.X + 3, p.Y + 3}, kSafeMove);
        d.Fill({p.X - 2, p.Y - 1, p.X - 1, p.Y + 2}, kSafeMove);
        d.Fill({p.X + 2, p.Y - 1, p.X + 3, p.Y + 2}, kSafeMove);
        break;
      case PT_LINETO:  // a filled 3 x 3 square
        d.Fill({p.X - 1, p.Y - 1, p.X + 2, p.Y + 2}, kSafeLine);
        break;
      default:  // a 5 x 5 cross
        d.Fill({p.X - 2, p.Y, p.X + 3, p.Y + 1}, kSafeBezier);
        d.Fill({p.X, p.Y - 2, p.X + 1, p.Y + 3}, kSafeBezier);
        break;
    }
  }
}

void TInspector::PaintStarts(const Device& d) {
  // An arrow from each figure's start along its first segment (towards the
  // first control point for a curve: the curve's direction there).
  struct FirstSegments {
    std::vector<std::pair<TPoint, TPoint>> found;  // start, a later point of the first segment
    bool open = false;
    void toward(const TPoint& q) {
      if (open && (q.X != found.back().first.X || q.Y != found.back().first.Y)) {
        found.back().second = q;
        open = false;
      }
    }
    void moveTo(const TPoint& q) {
      found.push_back({q, q});
      open = true;
    }
    void lineTo(const TPoint& q) { toward(q); }
    void cubicTo(const TPoint& c1, const TPoint& c2, const TPoint& q) {
      toward(c1);
      toward(c2);
      toward(q);
    }
    void close() {}
  } first;
  pathform::forEachSegment(devPoints_.data(), devTypes_.data(), static_cast<int>(devPoints_.size()), first);
  std::vector<TPoint> pts[2];
  std::vector<BYTE> types[2];
  std::vector<TRect> shafts[2];
  const double length = 14 * d.ratio, head = 5 * d.ratio;
  for (std::size_t k = 0; k < first.found.size() && k < visible_.size(); ++k) {
    const auto& [a, b] = first.found[k];
    if (a.X == b.X && a.Y == b.Y) continue;  // a lone point has no direction
    if (!d.Inside(a, static_cast<int>(length))) continue;
    const double dx = b.X - a.X, dy = b.Y - a.Y, len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len;
    const TPoint tip{toDevice(a.X + ux * length), toDevice(a.Y + uy * length)};
    // The head's two barbs at 30 degrees either side of the shaft.
    const double c = std::cos(0.5236), s = std::sin(0.5236);
    const TPoint b1{toDevice(tip.X - head * (ux * c - uy * s)), toDevice(tip.Y - head * (uy * c + ux * s))};
    const TPoint b2{toDevice(tip.X - head * (ux * c + uy * s)), toDevice(tip.Y - head * (uy * c - ux * s))};
    const int side = figures_.Figures()[static_cast<std::size_t>(visible_[k])].inner ? 1 : 0;
    // A level or upright shaft is a one-pixel rectangle, filled; the barbs
    // are stroked.
    if (a.X == tip.X || a.Y == tip.Y) {
      shafts[side].push_back({std::min(a.X, tip.X), std::min(a.Y, tip.Y), std::max(a.X, tip.X) + 1, std::max(a.Y, tip.Y) + 1});
    } else {
      pts[side].insert(pts[side].end(), {a, tip});
      types[side].insert(types[side].end(), {PT_MOVETO, PT_LINETO});
    }
    pts[side].insert(pts[side].end(), {b1, tip, b2});
    types[side].insert(types[side].end(), {PT_MOVETO, PT_LINETO, PT_LINETO});
  }
  for (int side : {0, 1}) {
    const COLORREF color = side ? overlay_colors::kInnerStart : overlay_colors::kOuterStart;
    StrokeLines(pts[side], types[side], color);
    for (const TRect& r : shafts[side]) d.Fill(r, color);
  }
}

namespace {

// Digits 0-9 as bars on a 3 x 5 pixel grid, in the manner of a seven-segment
// display: crisp one-pixel lines at any zoom. Each bar is (x0, y0, x1, y1),
// grid points inclusive, one pixel thick; a digit has at most five, and a
// list ends at x0 = -1. Filling a bar costs a fraction of stroking it.
constexpr signed char kDigitBars[10][6][4] = {
    {{0, 0, 2, 0}, {2, 0, 2, 4}, {0, 4, 2, 4}, {0, 0, 0, 4}, {-1}},
    {{2, 0, 2, 4}, {-1}},
    {{0, 0, 2, 0}, {2, 0, 2, 2}, {0, 2, 2, 2}, {0, 2, 0, 4}, {0, 4, 2, 4}, {-1}},
    {{0, 0, 2, 0}, {2, 0, 2, 4}, {0, 4, 2, 4}, {0, 2, 2, 2}, {-1}},
    {{0, 0, 0, 2}, {0, 2, 2, 2}, {2, 0, 2, 4}, {-1}},
    {{0, 0, 2, 0}, {0, 0, 0, 2}, {0, 2, 2, 2}, {2, 2, 2, 4}, {0, 4, 2, 4}, {-1}},
    {{0, 0, 2, 0}, {0, 0, 0, 4}, {0, 4, 2, 4}, {2, 2, 2, 4}, {0, 2, 2, 2}, {-1}},
    {{0, 0, 2, 0}, {2, 0, 2, 4}, {-1}},
    {{0, 0, 2, 0}, {2, 0, 2, 4}, {0, 4, 2, 4}, {0, 0, 0, 4}, {0, 2, 2, 2}, {-1}},
    {{0, 2, 2, 2}, {0, 0, 0, 2}, {0, 0, 2, 0}, {2, 0, 2, 4}, {0, 4, 2, 4}, {-1}},
};

// Cells of a grid taken or not, a bit each, rows of 64-bit words: testing a
// number's few cells costs a word or two a row.
class CellBits {
 public:
  CellBits(int cols, int rows) : words_((cols + 63) / 64), bits_(static_cast<std::size_t>(words_) * static_cast<std::size_t>(rows)) {}
  // Takes cells c0..c1 (inclusive) of a row.
  void Set(int row, int c0, int c1) {
    for (int w = c0 / 64; w <= c1 / 64; ++w) Word(row, w) |= Mask(w, c0, c1);
  }
  // True when any of cells c0..c1 (inclusive) of a row but cell `except`
  // is taken.
  bool Any(int row, int c0, int c1, int except = -1) {
    for (int w = c0 / 64; w <= c1 / 64; ++w) {
      std::uint64_t m = Mask(w, c0, c1);
      if (except >= w * 64 && except < w * 64 + 64) m &= ~(std::uint64_t{1} << (except - w * 64));
      if (Word(row, w) & m) return true;
    }
    return false;
  }

 private:
  std::uint64_t& Word(int row, int w) { return bits_[static_cast<std::size_t>(row * words_ + w)]; }
  // The bits of word w that lie in c0..c1.
  static std::uint64_t Mask(int w, int c0, int c1) {
    const int lo = std::max(c0 - w * 64, 0), hi = std::min(c1 - w * 64, 63);
    return (~std::uint64_t{0} >> (63 - hi)) & (~std::uint64_t{0} << lo);
  }
  int words_;
  std::vector<std::uint64_t> bits_;
};

}  // namespace

void TInspector::PaintNumbers(const Device& d) {
  // Each number sits up and right of its point, and only where it plainly
  // labels that point: a number that would cover a marker, or have another
  // point's marker or another number in the cells around it (or run out of
  // the view) is left out. Zooming in shows more. Markers and placed numbers
  // are kept in grids of 4-pixel cells, a bit a cell.
  const int px = std::max(1, static_cast<int>(std::lround(d.ratio)));  // device pixels per grid step
  const int cell = 4 * px;
  const int cols = d.width / cell + 1, rows = d.height / cell + 1;
  CellBits markers(cols, rows), numbers(cols, rows);
  for (const TPoint& p : devPoints_)
    if (p.X >= 0 && p.Y >= 0 && p.X < d.width && p.Y < d.height) markers.Set(p.Y / cell, p.X / cell, p.X / cell);
  const HBRUSH brush = d.brushes->Of(overlay_colors::kNumber);
  char digits[12];
  for (std::size_t k = 0; k < devPoints_.size(); ++k) {
    const TPoint& p = devPoints_[k];
    // A number starts 3 grid steps right of its point and ends 3 above it.
    if (p.X < -3 * px || p.Y < 8 * px || p.X >= d.width || p.Y >= d.height + 3 * px) continue;
    // The decimal digits of the index, from the end of the buffer.
    char* first = digits + sizeof digits;
    for (unsigned v = static_cast<unsigned>(devIndex_[k]);; v /= 10) {
      *--first = static_cast<char>('0' + v % 10);
      if (v < 10) break;
    }
    const int n = static_cast<int>(digits + sizeof digits - first);
    const int w = (n * 4 - 1) * px, h = 5 * px;
    const int x = p.X + 3 * px, y = p.Y - 3 * px - h;
    if (x < 0 || y < 0 || x + w >= d.width || y + h >= d.height) continue;
    const int c0 = x / cell, c1 = (x + w) / cell, r0 = y / cell, r1 = (y + h) / cell;
    // Free: no marker in its own cells; no number in them or the ring of
    // cells around, nor any marker there but its own point's.
    const bool inView = p.X >= 0 && p.Y >= 0 && p.X < d.width && p.Y < d.height;
    const int ownRow = inView ? p.Y / cell : -1, ownCol = inView ? p.X / cell : -1;
    bool free = true;
    for (int rr = r0; rr <= r1 && free; ++rr) free = !markers.Any(rr, c0, c1);
    for (int rr = std::max(0, r0 - 1); rr <= std::min(rows - 1, r1 + 1) && free; ++rr) {
      const int ca = std::max(0, c0 - 1), cb = std::min(cols - 1, c1 + 1);
      free = !numbers.Any(rr, ca, cb) && !markers.Any(rr, ca, cb, rr == ownRow ? ownCol : -1);
    }
    if (!free) continue;
    for (int rr = r0; rr <= r1; ++rr) numbers.Set(rr, c0, c1);
    for (int i = 0; i < n; ++i) {
      const int gx = x + i * 4 * px;
      for (const auto& bar : kDigitBars[first[i] - '0']) {
        if (bar[0] < 0) break;
        d.Fill({gx + bar[0] * px, y + bar[1] * px, gx + bar[2] * px + 1, y + bar[3] * px + 1}, brush);
      }
    }
  }
}

void TInspector::PaintRing(const Device& d, int i, COLORREF color) {
  const TPoint p = d.At(outline_->FPoints[i]);
  const int a = 3 * std::max(1, static_cast<int>(std::lround(d.ratio)));
  // A one-pixel square ring around the marker, a pixel clear of it.
  d.Fill({p.X - a, p.Y - a, p.X + a + 1, p.Y - a + 1}, color);
  d.Fill({p.X - a, p.Y + a, p.X + a + 1, p.Y + a + 1}, color);
  d.Fill({p.X - a, p.Y - a, p.X - a + 1, p.Y + a + 1}, color);
  d.Fill({p.X + a, p.Y - a, p.X + a + 1, p.Y + a + 1}, color);
}

void TInspector::PaintReadout(const Device& d, int i) {
  TCanvas* c = box_->Canvas();
  // The box's face, bold: outlines on whole pixels lose the thin stems of a
  // regular face at this size. Kept between paints, so that the face is
  // matched once, not at every paint.
  if (!readoutFont_) readoutFont_ = std::make_unique<TFont>();
  TFont probe;
  probe.Assign(*box_->Font());
  probe.SetHeight(-static_cast<int>(std::lround(13 * d.ratio)));
  probe.SetStyle(fsBold);
  const LOGFONTA want = probe.LogFont(), have = readoutFont_->LogFont();
  const bool newFont = want.lfHeight != have.lfHeight || want.lfWeight != have.lfWeight ||
                       want.lfFaceName != have.lfFaceName || want.lfCharSet != have.lfCharSet;
  if (newFont) readoutFont_->Assign(probe);
  auto selectFont = [&] {
    HDC dc = c->Handle();
    SelectObject(dc, readoutFont_->Handle());
    return dc;
  };
  HDC dc = selectFont();
  // The lines and their measure, kept while the same point of the same list
  // is shown in the same face: hovering repaints often.
  Readout& r = readout_;
  if (newFont || r.point != i || r.list != outline_->ListId()) {
    r.point = i;
    r.list = outline_->ListId();
    r.lines = PointReadout(*outline_, figures_.FigureOfPoint(i), i);
    r.width = r.lineHeight = 0;
    for (const std::string& line : r.lines) {
      TRect m{0, 0, 0, 0};
      DrawTextExA(dc, line.c_str(), -1, &m, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX, nullptr);
      r.width = std::max<int>(r.width, m.Right);
      r.lineHeight = std::max<int>(r.lineHeight, m.Bottom);
    }
  }
  const std::vector<std::string>& lines = r.lines;
  const int w = r.width, lineHeight = r.lineHeight;
  const int pad = static_cast<int>(std::lround(4 * d.ratio));
  const int bw = w + 2 * pad, bh = lineHeight * static_cast<int>(lines.size()) + 2 * pad;
  // Beside the point, below and right of it; flipped to the other side where
  // the view ends.
  const TPoint p = d.At(outline_->FPoints[i]);
  int x = p.X + 8 * pad / 2, y = p.Y + 8 * pad / 2;
  if (x + bw > d.width) x = p.X - 2 * pad - bw;
  if (y + bh > d.height) y = p.Y - 2 * pad - bh;
  x = std::clamp(x, 0, std::max(0, d.width - bw));
  y = std::clamp(y, 0, std::max(0, d.height - bh));
  d.Fill({x, y, x + bw, y + bh}, COLORREF{0x000000});
  d.Fill({x + 1, y + 1, x + bw - 1, y + bh - 1}, overlay_colors::kReadoutBack);
  dc = selectFont();
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    TRect at{x + pad, y + pad + static_cast<int>(k) * lineHeight, x + bw - pad, y + pad + static_cast<int>(k + 1) * lineHeight};
    DrawTextExA(dc, lines[k].c_str(), -1, &at, DT_SINGLELINE | DT_NOPREFIX, nullptr);
  }
  SetBkMode(dc, oldMode);
  SelectObject(dc, c->Font()->Handle());  // the canvas's own font back before the font can go
}

// ---------------------------------------------------------------------------
// Saving and copying

std::string TInspector::ViewSvg() const {
  std::string out;
  if (!outline_) return out;
  const TFontOutLine& o = *outline_;
  exporter::WriteViewSvg(o.FPoints.get(), o.FTypes.get(), pointsOf(o), box_->Width(), box_->Height(),
                         ColorToRGB(box_->Color()), out);
  return out;
}

std::string TInspector::PointListJson() const {
  std::string out;
  if (!outline_) return out;
  const TFontOutLine& o = *outline_;
  // As outline-points builds its JSON: the face the sources name, the font's
  // ascent and descent, pixels with y downwards.
  exporter::FontMetrics font;
  double ascent = 0, descent = 0;
  exporter::DescribeFont(o.FBitmap->Canvas()->Handle(), o.Sources(), font, ascent, descent);
  exporter::Input in = exporter::InputFromOutline(o, font, ascent, descent);
  in.lines.front().count = pointsOf(o);
  exporter::Options options;
  options.engineVersion = TRESSALT_VERSION;
  try {
    exporter::WriteJson(exporter::MakeDocument(in, options), out);
  } catch (const std::runtime_error& e) {
    throw Exception(e.what());  // a list not in path form
  }
  return out;
}

namespace {

// The whole file or nothing: written aside and renamed over the old one.
void saveFile(const std::string& fileName, const std::string& data) {
  std::string error;
  if (!exporter::WriteFileAtomically(fileName, data, error)) throw Exception(error);
}

}  // namespace

void TInspector::SaveSvg(const std::string& fileName) const { saveFile(fileName, ViewSvg()); }

void TInspector::SaveJson(const std::string& fileName) const { saveFile(fileName, PointListJson()); }

void TInspector::SavePng(const std::string& fileName, int scale) {
  // In device pixels: the geometry grows by the scale while markers stay 3 x 3
  // pixels and lines one pixel wide.
  exporting_ = true;
  box_->SetPaintInDevicePixels(true);
  const bool saved = box_->SaveToPng(fileName, scale);
  exporting_ = false;
  box_->SetPaintInDevicePixels(!transform_.IsIdentity());
  if (!saved) throw Exception("Cannot write file \"" + fileName + "\"");
}

std::string TInspector::PointListText() const {
  std::string text;
  if (!outline_) return text;
  const TFontOutLine& o = *outline_;
  text = "count " + std::to_string(o.FCount) + "\n";
  char buf[48];
  for (int i = 0, n = pointsOf(o); i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%ld %ld %u\n", static_cast<long>(o.FPoints[i].X), static_cast<long>(o.FPoints[i].Y),
                  static_cast<unsigned>(o.FTypes[i]));
    text += buf;
  }
  return text;
}

void TInspector::CopyToClipboard() const {
  TClipboard* clipboard = Clipboard();
  clipboard->Open();
  clipboard->SetAsText(PointListText());
  clipboard->SetData("image/svg+xml", ViewSvg());
  clipboard->Close();
}

// ---------------------------------------------------------------------------
// The pop-up menu

namespace {

std::unique_ptr<TMenuItem> item(const char* caption, const char* shortCut, std::function<void()> action) {
  auto it = std::make_unique<TMenuItem>(nullptr);
  it->SetCaption(caption);
  if (shortCut) it->SetShortCutText(shortCut);
  if (action) it->OnClick = [action = std::move(action)](TObject*) { action(); };
  return it;
}

}  // namespace

void TInspector::BuildMenu() {
  menu_ = new TPopupMenu(this);
  TMenuItem* items = menu_->Items();
  items->Add(item("拡大", "+", [this] { ZoomIn(); }));
  items->Add(item("縮小", "-", [this] { ZoomOut(); }));
  items->Add(item("行全体を表示", "F", [this] { Fit(); }));
  items->Add(item("等倍", "1", [this] { ActualSize(); }));
  items->Add(item("行頭へ", "Home", [this] { GoHome(); }));
  items->Add(item("行末へ", "End", [this] { GoEnd(); }));
  items->Add(item("-", nullptr, nullptr));
  const struct {
    const char* caption;
    const char* key;
    TOverlay overlay;
  } overlays[] = {
      {"点の番号", "N", ovPointNumbers},
      {"図形の始点と向き", "D", ovFigureStarts},
      {"ベジェのハンドル", "H", ovHandles},
      {"基準線とグリフの枠", "M", ovMetrics},
      {"色覚に配慮したマーカー", "B", ovSafeMarkers},
  };
  for (const auto& o : overlays) {
    const TOverlay overlay = o.overlay;
    items->Add(item(o.caption, o.key, [this, overlay] { SetOverlay(overlay, !(overlays_ & overlay)); }));
  }
  items->Add(item("-", nullptr, nullptr));
  items->Add(item("SVG で保存...", nullptr, [this] {
    SaveWithDialog("SVG で保存", "SVG 画像 (*.svg)|*.svg", "svg", [this](const std::string& f) { SaveSvg(f); });
  }));
  auto png = item("PNG で保存", nullptr, nullptr);
  for (int scale : {1, 2, 4, 8}) {
    const std::string caption = std::to_string(scale) + " 倍...";
    auto sub = item(caption.c_str(), nullptr, [this, scale] {
      SaveWithDialog("PNG で保存", "PNG 画像 (*.png)|*.png", "png", [this, scale](const std::string& f) { SavePng(f, scale); });
    });
    png->Add(std::move(sub));
  }
  items->Add(std::move(png));
  items->Add(item("JSON で保存...", nullptr, [this] {
    SaveWithDialog("JSON で保存", "JSON (*.json)|*.json", "json", [this](const std::string& f) { SaveJson(f); });
  }));
  items->Add(item("コピー", "Ctrl+C", [this] { CopyToClipboard(); }));
  menu_->OnPopup = [this](TObject*) { MenuPopup(); };
}

void TInspector::MenuPopup() {
  const struct {
    const char* caption;
    TOverlay overlay;
  } checks[] = {{"点の番号", ovPointNumbers},
                {"図形の始点と向き", ovFigureStarts},
                {"ベジェのハンドル", ovHandles},
                {"基準線とグリフの枠", ovMetrics},
                {"色覚に配慮したマーカー", ovSafeMarkers}};
  for (const auto& c : checks)
    if (TMenuItem* it = menu_->Items()->Find(c.caption)) it->SetChecked(overlays_ & c.overlay);
  if (TMenuItem* it = menu_->Items()->Find("行全体を表示")) it->SetChecked(fitting_);
}

void TInspector::SaveWithDialog(const char* title, const char* filter, const char* ext,
                                const std::function<void(const std::string&)>& save) {
  TSaveDialog dialog(nullptr);
  dialog.Title = title;
  dialog.Filter = filter;
  dialog.DefaultExt = ext;
  dialog.FileName = std::string("outline.") + ext;
  if (dialog.Execute()) save(dialog.FileName);
}
