// Where an edited line's path is spliced: the speed shortcut
// (shortcuts::Shortcut::PathSplice) that makes the glyph figures of a line,
// edited in one place, from the path of the line it was edited from (the
// retired path) instead of placing every glyph again; and the spare path
// storage a new device context starts with. The plain path, placing every
// glyph, is gdi.cpp's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "font/font_engine.h"

namespace pathsplice {

// What a context's path holds when it holds one line of text and nothing else.
struct DrawnText {
  std::uint64_t layout = 0;  // the engine's name for the line's layout; 0: the path holds something else
  std::int64_t left = 0, top = 0;
  int bkMode = 0;
  std::size_t pointFrom = 0, pointTo = 0;    // the glyphs' points
  std::size_t sourceFrom = 0, sourceTo = 0;  // and their sources
};

// Keeps a context's path as the retired one when it holds one line of text
// (and path splicing is on); the path is left empty (with the storage retired
// before, if any) and drawn says it holds nothing.
void retire(DrawnText& drawn, fontengine::PathData& path);

// Forgets which line the retired path holds (its storage stays): no later
// line is spliced from it. For benchmarks of a line never built before.
void forgetRetired();

// Gives a new context the storage of the last one deleted, emptied.
void takeSpare(fontengine::PathData& path);
// Keeps a deleted context's path storage for the next one, when it is larger.
void keepSpare(fontengine::PathData& path);

// Makes a line's glyph figures in an empty path by splicing the retired path of
// the line its layout was made from, in place: that path's storage becomes
// this one, the points of the glyphs before the change stay where they are,
// those after it are moved and shifted, the changed glyphs placed between (or,
// for the very layout the retired path was drawn from, nothing changed).
// Returns false when the retired path is not of that line, drawn at this place
// with this background mode as the first thing in its path, or when path
// splicing is off; the path is then still empty. When a moved value would not
// stay exact, the glyphs are placed anew instead.
bool spliceGlyphFigures(int bkMode, fontengine::RealizedFont& font, const fontengine::LineLayout& line,
                        std::int64_t left, std::int64_t top, fontengine::PathData& path);

// How many lines were put into a path by splicing (ext::SplicedTextCount).
std::uint64_t splicedTextCount();

}  // namespace pathsplice
