// Points and pixels: the program gives font sizes in points on a screen of 96
// pixels per inch, as the platform's default screen. Every conversion between
// the two goes through here.
#pragma once

inline constexpr int kScreenPixelsPerInch = 96;
inline constexpr int kPointsPerInch = 72;

// Pixels for a length in points, before rounding.
constexpr double PointsToPixels(double points) { return points * kScreenPixelsPerInch / kPointsPerInch; }
// Points for a length in pixels, before rounding.
constexpr double PixelsToPoints(double pixels) { return pixels * kPointsPerInch / kScreenPixelsPerInch; }
