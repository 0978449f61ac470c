// Where outline coordinates land in the outline view: the zoom-and-pan
// transform and fitting a line into the view. No toolkit here.
#pragma once

// View pixels kept between the line's ends and the view's edges when the line
// is fitted into the view or its start or end is brought to an edge: the edge
// markers (3 x 3, or 5 x 5 in the colour-blind set) stay whole.
constexpr double kEdgeMargin = 8;

// Where outline coordinates land in the view, in the view's logical pixels:
// view = outline * Scale + Offset.
struct ViewTransform {
  double Scale = 1;
  double OffsetX = 0;
  double OffsetY = 0;

  static constexpr double kMinScale = 1.0 / 16;
  static constexpr double kMaxScale = 64;

  bool IsIdentity() const { return Scale == 1 && OffsetX == 0 && OffsetY == 0; }
  double ToViewX(double x) const { return x * Scale + OffsetX; }
  double ToViewY(double y) const { return y * Scale + OffsetY; }
  double ToOutlineX(double x) const { return (x - OffsetX) / Scale; }
  double ToOutlineY(double y) const { return (y - OffsetY) / Scale; }
  // Changes the scale (clamped to kMinScale..kMaxScale) so that the outline
  // point under view point (x, y) stays under it.
  void ZoomAt(double scale, double x, double y);
};

// A scale clamped to ViewTransform::kMinScale..kMaxScale.
double ClampScale(double scale);

// The transform that shows the extent [left, right] x [top, bottom] (outline
// units) in a view of width x height pixels with kEdgeMargin around it: as
// large as fits, centred; from its start where even the smallest scale is too
// large for its width.
ViewTransform FitExtent(double left, double top, double right, double bottom, double width, double height);
