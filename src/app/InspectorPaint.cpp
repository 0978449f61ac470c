// The outline view's inspector: painting the view when it is not plain. The
// outline and its markers under the transform, and the overlays over them
// (metric lines and glyph boxes, Bezier handles, figure-start arrows, point
// numbers, the rings of the hovered and pinned points, the read-out box).
#include <algorithm>
#include <cmath>

#include "vcl/translate.h"
#include "Inspector.h"
#include "win32/path.h"

namespace {

// A figure-start arrow: its shaft's length and its barbs' length (view
// pixels), and the angle of each barb to the shaft (30 degrees, in radians to
// four places).
constexpr double kArrowLength = 14;
constexpr double kArrowHead = 5;
constexpr double kArrowBarbAngle = 0.5236;
// How far beside its point an overlay can leave a pixel (view pixels): the
// figures meeting the view grown by this are the ones painted. A start arrow
// reaches kArrowLength from its point (and a pixel or two for rounding and
// its barbs); a marker 2; a number only shows for a point within 3 of the view.
constexpr double kReachWithArrows = 16;
constexpr double kReachOfMarkers = 4;
// Markers of points this far outside the view (device pixels) or further are
// passed over: none of their pixels would show (the largest is 5 x 5).
constexpr int kMarkerReach = 3;
// The rings around the hovered and pinned points: this far from the point
// (view pixels), a pixel clear of a 5 x 5 marker.
constexpr int kRingRadius = 3;
// The point numbers: a grid step of the digits' 3 x 5 grid is one view pixel,
// and free space is kept in cells of kNumberCell steps.
constexpr int kNumberCell = 4;
// The read-out box: its text's pixel height (bold), its padding (view pixels),
// and how many paddings right of and below its point it starts.
constexpr int kReadoutTextHeight = 13;
constexpr int kReadoutPad = 4;
constexpr int kReadoutOffsetPads = 4;

LONG toDevice(double v) {
  // Far-away points are pinned well inside 32 bits; they are never visible.
  return static_cast<LONG>(std::clamp(std::floor(v + 0.5), -1.0e9, 1.0e9));
}

}  // namespace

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
  // the overlays draw beside a point.
  const double margin = ((overlays_ & ovFigureStarts) ? kReachWithArrows : kReachOfMarkers) * r;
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
  const int n = PointsOf(o);
  if (pinned_ >= 0 && pinned_ < n) PaintRing(d, pinned_, overlay_colors::kPinned);
  if (hovered_ >= 0 && hovered_ < n && hovered_ != pinned_) PaintRing(d, hovered_, overlay_colors::kHovered);
  const int shown = ReadoutPoint();
  if (shown >= 0) PaintReadout(d, shown);
  if (!transform_.IsIdentity()) PaintPlacement(d);
}

void TInspector::PaintMetrics(const Device& d) {
  // Every line is one pixel high or wide: filled as a rectangle, far cheaper
  // than stroking it. Glyph boxes first, beneath the lines; their top and
  // bottom edges lie on the ascent and descent lines, which cross the whole
  // view, so only their sides are drawn.
  const LONG top = toDevice(d.oy), bottom = toDevice((ascent_ + descent_) * d.scale + d.oy);
  const double left = -d.ox / d.scale, right = (d.width - d.ox) / d.scale;
  glyphBoxes_.ForEachMeeting(left, right, [&](const GlyphBox& b) {
    for (LONG x : {toDevice(b.left * d.scale + d.ox), toDevice(b.right * d.scale + d.ox)})
      d.Fill({x, top, x + 1, bottom + 1}, overlay_colors::kGlyphBox);
  });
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
  // Bezier points come in threes after a move or line point; the third is on
  // the curve. The devices' lists hold whole figures, so the count starts right.
  int bezierRun = 0;
  for (std::size_t k = 0; k < devPoints_.size(); ++k) {
    const TPoint& p = devPoints_[k];
    const bool bezier = (devTypes_[k] & ~PT_CLOSEFIGURE) == PT_BEZIERTO;
    bezierRun = bezier ? bezierRun + 1 : 0;
    if (!d.Inside(p, kMarkerReach)) continue;
    const MarkerStyle m = MarkerOf(devTypes_[k], safe, bezier && bezierRun % 3 == 0);
    switch (m.shape) {
      case MarkerShape::None:
        break;
      case MarkerShape::Square3: {
        TRect R;
        PointMarkRect(p, R);
        d.Fill(R, m.color);
        break;
      }
      case MarkerShape::HollowSquare5:
        d.Fill({p.X - 2, p.Y - 2, p.X + 3, p.Y - 1}, m.color);
        d.Fill({p.X - 2, p.Y + 2, p.X + 3, p.Y + 3}, m.color);
        d.Fill({p.X - 2, p.Y - 1, p.X - 1, p.Y + 2}, m.color);
        d.Fill({p.X + 2, p.Y - 1, p.X + 3, p.Y + 2}, m.color);
        break;
      case MarkerShape::Cross5:
        d.Fill({p.X - 2, p.Y, p.X + 3, p.Y + 1}, m.color);
        d.Fill({p.X, p.Y - 2, p.X + 1, p.Y + 3}, m.color);
        break;
      case MarkerShape::Diamond5:
        d.Fill({p.X - 2, p.Y, p.X + 3, p.Y + 1}, m.color);
        d.Fill({p.X - 1, p.Y - 1, p.X + 2, p.Y + 2}, m.color);
        d.Fill({p.X, p.Y - 2, p.X + 1, p.Y + 3}, m.color);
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
  if (!holesKnown_) {
    holes_ = FigureHoles(*outline_, figures_);
    holesKnown_ = true;
  }
  std::vector<TPoint> pts[2];
  std::vector<BYTE> types[2];
  std::vector<TRect> shafts[2];
  const double length = kArrowLength * d.ratio, head = kArrowHead * d.ratio;
  for (std::size_t k = 0; k < first.found.size() && k < visible_.size(); ++k) {
    const auto& [a, b] = first.found[k];
    if (a.X == b.X && a.Y == b.Y) continue;  // a lone point has no direction
    if (!d.Inside(a, static_cast<int>(length))) continue;
    const double dx = b.X - a.X, dy = b.Y - a.Y, len = std::hypot(dx, dy);
    const double ux = dx / len, uy = dy / len;
    const TPoint tip{toDevice(a.X + ux * length), toDevice(a.Y + uy * length)};
    // The head's two barbs at 30 degrees either side of the shaft.
    const double c = std::cos(kArrowBarbAngle), s = std::sin(kArrowBarbAngle);
    const TPoint b1{toDevice(tip.X - head * (ux * c - uy * s)), toDevice(tip.Y - head * (uy * c + ux * s))};
    const TPoint b2{toDevice(tip.X - head * (ux * c + uy * s)), toDevice(tip.Y - head * (uy * c - ux * s))};
    const int side = holes_[static_cast<std::size_t>(visible_[k])] ? 1 : 0;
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
  const int cell = kNumberCell * px;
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
  const int a = kRingRadius * std::max(1, static_cast<int>(std::lround(d.ratio)));
  // A one-pixel square ring around the marker, a pixel clear of it.
  d.Fill({p.X - a, p.Y - a, p.X + a + 1, p.Y - a + 1}, color);
  d.Fill({p.X - a, p.Y + a, p.X + a + 1, p.Y + a + 1}, color);
  d.Fill({p.X - a, p.Y - a, p.X - a + 1, p.Y + a + 1}, color);
  d.Fill({p.X + a, p.Y - a, p.X + a + 1, p.Y + a + 1}, color);
}

bool TInspector::EnsureReadoutFont(const Device& d) {
  // The box's face, bold: outlines on whole pixels lose the thin stems of a
  // regular face at this size. Kept between paints, so that the face is
  // matched once, not at every paint.
  if (!readoutFont_) readoutFont_ = std::make_unique<TFont>();
  TFont probe;
  probe.Assign(*box_->Font());
  probe.SetHeight(-static_cast<int>(std::lround(kReadoutTextHeight * d.ratio)));
  probe.SetStyle(fsBold);
  const LOGFONTA want = probe.LogFont(), have = readoutFont_->LogFont();
  const bool newFont = want.lfHeight != have.lfHeight || want.lfWeight != have.lfWeight ||
                       want.lfFaceName != have.lfFaceName || want.lfCharSet != have.lfCharSet;
  if (newFont) readoutFont_->Assign(probe);
  return newFont;
}

void TInspector::PaintPlacement(const Device& d) {
  // The zoom, and where the pointer is in the outline's pixels, in the
  // bottom-left corner, in the read-out's face and colours.
  char buf[120];
  const std::string zoom = Tr("Inspector", "倍率 %.4g%%");
  int n = std::snprintf(buf, sizeof buf, zoom.c_str(), transform_.Scale * 100);
  if (mouseIn_ && n >= 0 && static_cast<std::size_t>(n) < sizeof buf)
    std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), "  x %.1f  y %.1f",
                  (mouseX_ - transform_.OffsetX) / transform_.Scale, (mouseY_ - transform_.OffsetY) / transform_.Scale);
  EnsureReadoutFont(d);
  TCanvas* c = box_->Canvas();
  HDC dc = c->Handle();
  SelectObject(dc, readoutFont_->Handle());
  TRect m{0, 0, 0, 0};
  DrawTextExA(dc, buf, -1, &m, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX, nullptr);
  const int pad = static_cast<int>(std::lround(kReadoutPad * d.ratio));
  const int bw = m.Right + 2 * pad, bh = m.Bottom + 2 * pad;
  const int x = 0, y = std::max(0, d.height - bh);
  d.Fill({x, y, x + bw, y + bh}, COLORREF{0x000000});
  d.Fill({x + 1, y + 1, x + bw - 1, y + bh - 1}, overlay_colors::kReadoutBack);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  TRect at{x + pad, y + pad, x + bw - pad, y + bh - pad};
  DrawTextExA(dc, buf, -1, &at, DT_SINGLELINE | DT_NOPREFIX, nullptr);
  SetBkMode(dc, oldMode);
  SelectObject(dc, c->Font()->Handle());
}

void TInspector::PaintReadout(const Device& d, int i) {
  TCanvas* c = box_->Canvas();
  const bool newFont = EnsureReadoutFont(d);
  auto selectFont = [&] {
    HDC dc = c->Handle();
    SelectObject(dc, readoutFont_->Handle());
    return dc;
  };
  HDC dc = selectFont();
  // The lines and their measure, kept while the same point of the same list
  // is shown in the same face: hovering repaints often.
  Readout& r = readout_;
  if (newFont || r.point != i || r.list != outline_->ListId() || r.pinned != pinned_ || r.units != units_) {
    r.point = i;
    r.pinned = pinned_;
    r.units = units_;
    r.list = outline_->ListId();
    r.lines = ReadoutLines(i);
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
  const int pad = static_cast<int>(std::lround(kReadoutPad * d.ratio));
  const int bw = w + 2 * pad, bh = lineHeight * static_cast<int>(lines.size()) + 2 * pad;
  // Beside the point, below and right of it; flipped to the other side where
  // the view ends.
  const TPoint p = d.At(outline_->FPoints[i]);
  int x = p.X + kReadoutOffsetPads * pad, y = p.Y + kReadoutOffsetPads * pad;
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
// Which figures are holes

std::vector<bool> FigureHoles(const TFontOutLine& o, const FigureIndex& figures) {
  return FigureHoles(o.FPoints.get(), o.FTypes.get(), o.FCount, figures.Figures(), o.Sources());
}
