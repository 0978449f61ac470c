// Where a glyph's outline is loaded: FreeType's contours in font units become
// figures in path form, in pixels relative to the glyph origin. No FreeType types.
#pragma once

#include <cstdint>

#include "font/face_scale.h"
#include "font/font_engine.h"

namespace fontengine {

// Loads one glyph unscaled and converts it through the scale (synthetic bold and
// italic included). Glyphs without an outline (bitmap-only, or empty) and glyphs
// that fail to load give an empty list; failed tells the last apart: FreeType
// refused the glyph, or its TrueType data lies beyond the end of the glyf table.
PathData loadOutline(Face& face, std::uint32_t glyph, const FaceScale& scale, bool& failed);

}  // namespace fontengine
