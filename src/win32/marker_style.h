// The marker rule of the outline view: which colour and shape a point's marker
// has, by the point's type, in the plain set and in the colour-blind-safe set.
// The view, its overlays, its saved pictures, the exporters' picture of the
// view and the application icon all take markers from here. No toolkit here.
#pragma once

#include "win32/wintypes.h"

// Marker colours (platform colour values, 0x00BBGGRR).
namespace marker_colors {
// The plain set: every marker a filled 3 x 3 square.
constexpr COLORREF kMove = 0x000000;    // black
constexpr COLORREF kLine = 0x0000FF;    // red
constexpr COLORREF kBezier = 0xFF0000;  // blue
// The colour-blind-safe set (Okabe and Ito's palette), each kind its own shape.
constexpr COLORREF kSafeMove = 0x000000;
constexpr COLORREF kSafeLine = 0x005ED5;    // vermilion
constexpr COLORREF kSafeBezier = 0xB27200;  // blue
}  // namespace marker_colors

// The shape of a marker, centred on its point.
enum class MarkerShape {
  None,          // no marker: a type that is not a move, line or Bezier point
  Square3,       // a filled 3 x 3 square
  HollowSquare5, // the one-pixel outline of a 5 x 5 square
  Cross5,        // a 5 x 5 upright cross, one pixel thick
  Diamond5,      // a filled diamond 5 pixels across
};

struct MarkerStyle {
  MarkerShape shape = MarkerShape::None;
  COLORREF color = 0;
};

// The marker of a point of the given type (its close bit does not matter):
// in the plain set a 3 x 3 square, black for a move-to, red for a line point,
// blue for a Bezier point; in the safe set a hollow 5 x 5 square for a
// move-to, a filled 3 x 3 square for a line point and a 5 x 5 cross for a
// Bezier control point, and a filled 5-pixel diamond for a Bezier point on the
// curve (the third of each triple), in the safe colours.
constexpr MarkerStyle MarkerOf(BYTE type, bool safe, bool onCurve = false) {
  using namespace marker_colors;
  switch (type & ~PT_CLOSEFIGURE) {
    case PT_MOVETO: return safe ? MarkerStyle{MarkerShape::HollowSquare5, kSafeMove} : MarkerStyle{MarkerShape::Square3, kMove};
    case PT_LINETO: return {MarkerShape::Square3, safe ? kSafeLine : kLine};
    case PT_BEZIERTO:
      return safe ? MarkerStyle{onCurve ? MarkerShape::Diamond5 : MarkerShape::Cross5, kSafeBezier}
                  : MarkerStyle{MarkerShape::Square3, kBezier};
    default: return {};
  }
}
