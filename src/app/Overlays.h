// The outline view's overlays: which there are, the colours they draw in, and
// the one place the figure-direction overlay decides which figures are holes.
#pragma once

#include <vector>

#include "win32/marker_style.h"
#include "PointIndex.h"
#include "Unit1.h"

// Overlays of the view, each off by default.
enum TOverlay : unsigned {
  ovPointNumbers = 1,    // each point's index beside it, where it plainly labels that point alone
  ovFigureStarts = 2,    // an arrow along each figure's first segment, outer and inner coloured apart
  ovHandles = 4,         // lines from on-curve points to their Bezier control points
  ovMetrics = 8,         // baseline, ascent and descent lines and each glyph's advance box
  ovSafeMarkers = 16,    // markers told apart by shape as well as colour
};

// Colours the overlays draw in (platform colour values, 0x00BBGGRR).
namespace overlay_colors {
constexpr COLORREF kNumber = 0x008000;       // green
constexpr COLORREF kOuterStart = 0x0078E6;   // orange
constexpr COLORREF kInnerStart = 0xC800A0;   // purple
constexpr COLORREF kHandle = 0x808080;       // grey
constexpr COLORREF kBaseline = 0xA0A000;     // teal
constexpr COLORREF kAscentDescent = 0xD2D296;  // light teal
constexpr COLORREF kGlyphBox = 0xB4B4B4;     // light grey
constexpr COLORREF kPinned = 0xFF00FF;       // magenta ring
constexpr COLORREF kHovered = 0xFFA000;      // sky blue ring
constexpr COLORREF kReadoutBack = 0xE1FFFF;  // pale yellow
// The colour-blind-safe markers (win32/marker_style.h gives each kind its shape).
constexpr COLORREF kSafeMove = marker_colors::kSafeMove;
constexpr COLORREF kSafeLine = marker_colors::kSafeLine;
constexpr COLORREF kSafeBezier = marker_colors::kSafeBezier;
}  // namespace overlay_colors

// Which figures of the outline's list are holes (counters, inner figures):
// hole[k] for figures.Figures()[k]. The figure-direction overlay colours its
// arrows by this, and decides it nowhere else.
std::vector<bool> FigureHoles(const TFontOutLine& outline, const FigureIndex& figures);
