// The outline view as an SVG picture, for sharing and printing.
#pragma once

#include <ostream>

#include "Unit1.h"

// Writes what the view shows for the outline object's point list: the background
// in the view's colour, the outline with a one-pixel black pen, then the 3 x 3
// markers in point order, all at the view's pixel coordinates. width and height
// are the picture's size in pixels.
void WriteOutlineSvg(const TFontOutLine& outline, int width, int height, TColor background, std::ostream& out);
