// The read-out of one point of the outline: what the view says about the point
// under the mouse or pinned (index, figure, kind, position, character, glyph,
// face), as lines of text.
#pragma once

#include <string>
#include <vector>

#include "Unit1.h"

// What the read-out says about point i of an outline: index, figure and kind;
// position; character; glyph and face. One string per line.
std::vector<std::string> PointReadout(const TFontOutLine& outline, int figure, int i);
