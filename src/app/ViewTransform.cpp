// The outline view's zoom-and-pan transform: zooming around a point and
// fitting an extent into the view.
#include "ViewTransform.h"

#include <algorithm>

double ClampScale(double s) { return std::clamp(s, ViewTransform::kMinScale, ViewTransform::kMaxScale); }

void ViewTransform::ZoomAt(double scale, double x, double y) {
  scale = ClampScale(scale);
  // The outline point under (x, y) before and after: (x - Offset) / Scale.
  const double ox = ToOutlineX(x), oy = ToOutlineY(y);
  Scale = scale;
  OffsetX = x - ox * scale;
  OffsetY = y - oy * scale;
}

ViewTransform FitExtent(double l, double t, double r, double b, double w, double h) {
  const double margin = kEdgeMargin;
  const double sx = (w - 2 * margin) / std::max(1.0, r - l), sy = (h - 2 * margin) / std::max(1.0, b - t);
  ViewTransform fit;
  fit.Scale = ClampScale(std::min(sx, sy));
  const double s = fit.Scale;
  // Centred when it fits; from its start when even the smallest scale is too large.
  fit.OffsetX = (r - l) * s <= w - 2 * margin ? (w - (r - l) * s) / 2 - l * s : margin - l * s;
  fit.OffsetY = (h - (b - t) * s) / 2 - t * s;
  return fit;
}
