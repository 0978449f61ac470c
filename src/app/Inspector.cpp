// The outline view's inspector: its state, navigation (zoom, pan, fit, home
// and end, pinning and stepping) and the indexes of the list it shows.
#include "Inspector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "win32/screen_units.h"
#include "vcl/translate.h"

std::string ViewHint() { return Tr("Inspector", "右クリック: メニュー (拡大・重ね表示・保存・設定)\nF1: キー一覧"); }

namespace {

// How near the mouse must come to a point to pick it, in view pixels.
constexpr double kHitRadius = 5;
// One step of the zoom keys and menu items: a square root of two, two steps
// doubling the scale.
const double kZoomStep = std::sqrt(2.0);
// A pinned point this close to the view's edge (view pixels) or beyond it is
// brought to the view's middle.
constexpr double kBringIntoViewMargin = 16;

}  // namespace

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
  box_->SetHint(ViewHint());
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
  if (!outline_ || pinned_ >= PointsOf(*outline_)) pinned_ = -1;
  if (fitting_) Refit();
  else KeepLineInView();
  hoverTransform_ = transform_;
  box_->SetPaintInDevicePixels(!transform_.IsIdentity());
}

void TInspector::KeepLineInView() {
  if (transform_.IsIdentity()) return;
  double l, t, r, b;
  if (!LineExtent(l, t, r, b)) return;
  const ViewTransform& v = transform_;
  const double w = box_->Width(), h = box_->Height();
  const bool seen = v.ToViewX(r) >= 0 && v.ToViewX(l) <= w && v.ToViewY(b) >= 0 && v.ToViewY(t) <= h;
  if (seen) return;
  // At scale 1 the line's start is where the plain view has it; zoomed, it
  // sits at the view's top-left edge.
  if (transform_.Scale == 1) {
    transform_ = ViewTransform{};
  } else {
    transform_.OffsetX = kEdgeMargin - l * transform_.Scale;
    transform_.OffsetY = kEdgeMargin - t * transform_.Scale;
  }
}

bool TInspector::Plain() const {
  return transform_.IsIdentity() && overlays_ == 0 && hovered_ < 0 && pinned_ < 0 && !exporting_;
}

void TInspector::Changed() {
  // The view moved under a resting mouse: the point under it is another now.
  const ViewTransform& t = transform_, &h = hoverTransform_;
  if (t.Scale != h.Scale || t.OffsetX != h.OffsetX || t.OffsetY != h.OffsetY) {
    hoverTransform_ = transform_;
    if (mouseIn_ && !dragging_) hovered_ = HitTest(mouseX_, mouseY_);
  }
  // Device pixels only while zoomed or panned: the plain placement keeps the
  // view's own pixel size for its 3 x 3 markers, as it always had.
  box_->SetPaintInDevicePixels(!transform_.IsIdentity());
  box_->Repaint();
}

void TInspector::SetTransform(const ViewTransform& t) {
  Remember();
  transform_ = t;
  transform_.Scale = ClampScale(t.Scale);
  fitting_ = false;
  Changed();
}

void TInspector::ZoomAt(double factor, double x, double y) {
  Remember();
  transform_.ZoomAt(transform_.Scale * factor, x, y);
  fitting_ = false;
  Changed();
}

void TInspector::ZoomIn() { ZoomAt(kZoomStep, box_->Width() / 2.0, box_->Height() / 2.0); }
void TInspector::ZoomOut() { ZoomAt(1 / kZoomStep, box_->Width() / 2.0, box_->Height() / 2.0); }

void TInspector::ActualSize() {
  Remember();
  transform_ = ViewTransform{};
  fitting_ = false;
  Changed();
}

void TInspector::PanBy(double dx, double dy) {
  Remember();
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
  transform_ = FitExtent(l, t, r, b, w, h);
}

void TInspector::Fit() {
  Remember();
  Refit();
  fitting_ = true;
  Changed();
}

void TInspector::GoHome() {
  double l, t, r, b;
  if (!LineExtent(l, t, r, b)) return;
  Remember();
  // At scale 1 this is the plain view's placement again.
  transform_.OffsetX = transform_.Scale == 1 ? 0 : kEdgeMargin - l * transform_.Scale;
  fitting_ = false;
  Changed();
}

void TInspector::GoEnd() {
  double l, t, r, b;
  if (!LineExtent(l, t, r, b)) return;
  Remember();
  transform_.OffsetX = box_->Width() - kEdgeMargin - r * transform_.Scale;
  fitting_ = false;
  Changed();
}

int TInspector::HitTest(int x, int y) const {
  if (!outline_ || PointsOf(*outline_) == 0) return -1;
  EnsureIndexed();
  const ViewTransform& t = transform_;
  return grid_.Nearest(outline_->FPoints.get(), t.ToOutlineX(x), t.ToOutlineY(y), kHitRadius / t.Scale);
}

int TInspector::ReadoutPoint() const {
  const int n = outline_ ? PointsOf(*outline_) : 0;
  if (hovered_ >= 0 && hovered_ < n && !(stepped_ && pinned_ >= 0)) return hovered_;
  return pinned_ >= 0 && pinned_ < n ? pinned_ : -1;
}

void TInspector::SetReadoutUnits(exporter::Units units) {
  units_ = units;
  Changed();
}

double TInspector::UnitsPerPixel() const {
  using exporter::Units;
  if (units_ == Units::Px || !outline_ || !outline_->FBitmap) return 1;
  const double dpi = kScreenPixelsPerInch;
  switch (units_) {
    case Units::Pt: return kPointsPerInch / dpi;
    case Units::Mm: return 25.4 / dpi;
    default: break;
  }
  // The em in pixels, as outline-points takes it from the font's height.
  HDC dc = outline_->FBitmap->Canvas()->Handle();
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  const int height = outline_->FBitmap->Canvas()->Font()->Height();
  const double emPx = height < 0 ? -height : tm.tmHeight - tm.tmInternalLeading;
  if (emPx <= 0) return 1;
  if (units_ == Units::Em) return 1 / emPx;
  ext::FontDetails details;
  if (!ext::GetFontDetails(dc, details) || details.unitsPerEm <= 0) return 1;
  return details.unitsPerEm / emPx;
}

std::vector<std::string> TInspector::ReadoutLines(int i) const {
  if (!outline_) return {};
  EnsureIndexed();
  std::vector<std::string> lines = PointReadout(*outline_, figures_.FigureOfPoint(i), i);
  if (lines.size() < 2) return lines;
  const bool plainPixels = units_ == exporter::Units::Px;
  const double k = UnitsPerPixel();
  const bool up = units_ == exporter::Units::Font;  // from the baseline, upwards
  const std::string unit(exporter::UnitsName(units_));
  auto coord = [&](const TPoint& p, double& x, double& y) {
    x = p.X * k;
    y = up ? (ascent_ - p.Y) * k : p.Y * k;
  };
  char buf[160];
  double x, y;
  coord(outline_->FPoints[i], x, y);
  if (!plainPixels) {
    std::snprintf(buf, sizeof buf, "x %.4g  y %.4g %s", x, y, unit.c_str());
    lines[1] = buf;
  }
  if (pinned_ >= 0 && pinned_ != i && pinned_ < PointsOf(*outline_)) {
    double px, py;
    coord(outline_->FPoints[pinned_], px, py);
    const double dx = x - px, dy = y - py;
    // The angle as drawn: counter-clockwise from the right, y upwards on screen.
    const double angle = std::atan2(up ? dy : -dy, dx) * 180 / 3.14159265358979323846;
    // The catalogues keep the conversions and their order.
    const std::string format = Tr("Readout", "from #%d: dx %.4g  dy %.4g  distance %.4g %s  angle %.1f°");
    std::snprintf(buf, sizeof buf, format.c_str(), pinned_, dx, dy, std::hypot(dx, dy), unit.c_str(), angle);
    lines.emplace_back(buf);
  }
  return lines;
}

void TInspector::Remember() {
  const ViewTransform& t = transform_;
  if (!history_.empty()) {
    const ViewTransform& h = history_.back();
    if (h.Scale == t.Scale && h.OffsetX == t.OffsetX && h.OffsetY == t.OffsetY) return;
  }
  constexpr std::size_t kHistory = 16;
  if (history_.size() == kHistory) history_.erase(history_.begin());
  history_.push_back(t);
}

bool TInspector::Back() {
  if (history_.empty()) return false;
  transform_ = history_.back();
  history_.pop_back();
  fitting_ = false;
  Changed();
  return true;
}

void TInspector::Pin(int i) {
  if (!outline_ || i >= PointsOf(*outline_)) i = -1;
  if (i == pinned_) return;
  pinned_ = i;
  Changed();
}

void TInspector::Step(int delta) {
  const int n = outline_ ? PointsOf(*outline_) : 0;
  if (n == 0) return;
  const int from = pinned_ >= 0 && pinned_ < n ? pinned_ : (delta > 0 ? -1 : n);
  pinned_ = std::clamp(from + delta, 0, n - 1);
  stepped_ = true;
  BringIntoView(pinned_);
  Changed();
}

void TInspector::BringIntoView(int i) {
  const TPoint& p = outline_->FPoints[i];
  const double x = transform_.ToViewX(p.X), y = transform_.ToViewY(p.Y);
  const double w = box_->Width(), h = box_->Height(), margin = kBringIntoViewMargin;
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
  const int n = PointsOf(o);
  grid_.Build(o.FPoints.get(), n);
  figures_.Build(o.FPoints.get(), o.FTypes.get(), n);
  holes_.clear();
  holesKnown_ = false;
  // Each glyph's advance box, between the ascent and descent lines, as the
  // engine recorded it while it drew the glyph.
  glyphBoxes_.Build(o.Sources());
  TEXTMETRICA tm{};
  if (o.FBitmap && GetTextMetricsA(o.FBitmap->Canvas()->Handle(), &tm)) {
    ascent_ = tm.tmAscent;
    descent_ = tm.tmDescent;
  }
}
