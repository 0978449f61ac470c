// The outline view's inspector: input. The mouse drags, hovers and pins; the
// wheel zooms (or pans, with Shift); the keys navigate, step, copy and toggle
// the overlays.
#include <cmath>
#include <cstdlib>

#include "Inspector.h"

namespace {

// One notch of the wheel, in the wheel's units.
constexpr double kWheelNotch = 120;
// One notch of the wheel zooms by 2^(1/4); four notches double.
constexpr double kWheelStepsPerDoubling = 4 * kWheelNotch;
// A notch of the sideways wheel pans by this share of the view's width.
constexpr double kWheelPanShare = 1.0 / 4;
// Page Up and Page Down pan by this share of the view's width.
constexpr double kPageShare = 0.9;
// The arrow keys pan by this share of the view's width or height.
constexpr double kArrowShare = 1.0 / 8;
// A press that moves less than this many pixels is a click, not a drag.
constexpr int kDragThreshold = 3;

}  // namespace

void TInspector::MouseDown(TMouseButton button, TShiftState, int x, int y) {
  if (button != mbLeft) return;
  pressed_ = true;
  dragging_ = false;
  pressX_ = x, pressY_ = y;
  pressOffsetX_ = transform_.OffsetX, pressOffsetY_ = transform_.OffsetY;
}

void TInspector::MouseMove(TShiftState shift, int x, int y) {
  if (!mouseIn_ || x != mouseX_ || y != mouseY_) stepped_ = false;
  mouseIn_ = true;
  mouseX_ = x, mouseY_ = y;
  if (pressed_ && (shift & ssLeft)) {
    if (!dragging_ && std::abs(x - pressX_) + std::abs(y - pressY_) < kDragThreshold) return;
    if (!dragging_) Remember();  // Back returns to where the drag started
    dragging_ = true;
    transform_.OffsetX = pressOffsetX_ + (x - pressX_);
    transform_.OffsetY = pressOffsetY_ + (y - pressY_);
    fitting_ = false;
    Changed();
    return;
  }
  const int hit = HitTest(x, y);
  if (hit != hovered_) {
    box_->SetHint(hit >= 0 ? std::string() : ViewHint());
    hovered_ = hit;
    Changed();
  } else if (!transform_.IsIdentity()) {
    Changed();  // the pointer's place in the corner follows the mouse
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
  mouseIn_ = false;
  if (hovered_ < 0) return;
  hovered_ = -1;
  Changed();
}

bool TInspector::MouseWheel(TShiftState shift, int delta, int x, int y) {
  if (delta == 0) return false;
  if (shift & ssShift) {
    // Sideways: a notch moves a quarter of the view.
    PanBy(delta / kWheelNotch * box_->Width() * kWheelPanShare, 0);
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
    case VK_PRIOR: PanBy(w * kPageShare, 0); return true;
    case VK_NEXT: PanBy(-w * kPageShare, 0); return true;
    case VK_LEFT: case VK_RIGHT:
      if (pinned_ >= 0 && !ctrl) {
        Step(key == VK_LEFT ? -1 : 1);
      } else {
        PanBy(key == VK_LEFT ? w * kArrowShare : -w * kArrowShare, 0);
      }
      return true;
    case VK_UP: case VK_DOWN:
      PanBy(0, key == VK_UP ? h * kArrowShare : -h * kArrowShare);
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
    case VK_BACK: return Back();
    default: break;
  }
  return false;
}
