// The one conversion from a face's font units to device pixels.
//
// FreeType and HarfBuzz both work in font units here (y upwards); the device works
// in pixels (y downwards). Every path that turns one into the other (outline
// points, advances and glyph offsets, ascent and descent, underline and
// strike-out bands) goes through a FaceScale, so the em size, the flip and the
// synthetic bold and italic are decided in this file alone. No FreeType types.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace fontengine {

// Em size for a logical font of height 0.
inline constexpr double kDefaultEmPixels = 12.0;
// Shear of a synthesised italic: about 12 degrees, as FreeType's oblique.
inline constexpr double kObliqueShear = 0.2126;

// Nearest whole number, halves away from zero; saturates far beyond any pixel
// range and gives 0 for NaN, so absurd sizes cannot overflow.
inline std::int64_t roundToInt64(double v) {
  constexpr double lim = 9.0e18;
  if (std::isnan(v)) return 0;
  return std::llround(std::clamp(v, -lim, lim));
}

// One face at one em size and synthetic style.
struct FaceScale {
  double emPixels = kDefaultEmPixels;
  int unitsPerEm = 1;
  double unitToPixel = kDefaultEmPixels;  // pixels per font unit
  int boldUnits = 0;                      // synthetic emboldening strength in font units; 0 when not bold
  double shear = 0.0;                     // x grows by y times this (synthetic italic); 0 when upright

  FaceScale(double em, int upem, bool syntheticBold, bool syntheticItalic)
      : emPixels(em),
        unitsPerEm(upem),
        unitToPixel(em / upem),
        boldUnits(syntheticBold ? boldStrength(upem) : 0),
        shear(syntheticItalic ? kObliqueShear : 0.0) {}

  // How far synthetic bold widens every stroke and every advance: a 24th of the em.
  static int boldStrength(int upem) { return std::max(1, upem / 24); }

  // The em in pixels for a logical font height: a negative height is the em
  // itself, a positive one the cell (ascent + descent of the primary face, in
  // cellUnits), 0 or a face without metrics the default size.
  static double emForHeight(long height, int upem, double cellUnits) {
    if (height < 0) return -static_cast<double>(height);
    if (height > 0 && upem > 0 && cellUnits > 0) return static_cast<double>(height) * upem / cellUnits;
    return kDefaultEmPixels;
  }

  // An outline point in font units as pixels before rounding, y downwards, slanted
  // when the style is a synthetic italic.
  double pixelX(double x, double y) const { return (x + y * shear) * unitToPixel; }
  double pixelY(double y) const { return -y * unitToPixel; }

  // A length in font units as whole pixels (no flip).
  std::int64_t pixels(double units) const { return roundToInt64(units * unitToPixel); }
  // A vertical offset in font units (upwards) as whole pixels downwards.
  std::int64_t pixelsDown(double units) const { return -roundToInt64(units * unitToPixel); }
  // A shaped advance in whole pixels: synthetic bold widens every glyph that
  // advances at all. Rounded per glyph, as the platform's text output advances
  // by whole cells.
  std::int64_t advance(double units) const {
    return roundToInt64((units == 0 ? 0.0 : units + boldUnits) * unitToPixel);
  }
};

}  // namespace fontengine
