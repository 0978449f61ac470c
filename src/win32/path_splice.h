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

// Forgets which line the retired path holds (its storage stays), and any
// lent path: no later line is spliced from them. For benchmarks of a line
// never built before.
void forgetRetired();

// A line's path that its reader took over (ext::SwapPath) and still holds,
// lent back while the next line is drawn so that an edit of it is spliced
// from it, as from the retired path, without the reader giving it up: it is
// copied from, never written. drawn is what the context's record said when
// the path was taken; the arrays hold at least drawn.pointTo points and
// drawn.sourceTo sources. One loan at a time, for the process.
struct LentPath {
  DrawnText drawn;
  const TPoint* points = nullptr;
  const BYTE* types = nullptr;
  const fontengine::PathSource* sources = nullptr;
};
// Lends a path until endLoan (a drawn record of no line ends any loan).
void lend(const LentPath& path);
void endLoan();

// Gives a new context the storage of the last one deleted, emptied.
void takeSpare(fontengine::PathData& path);
// Keeps a deleted context's path storage for the next one, when it is larger.
void keepSpare(fontengine::PathData& path);

// Makes a line's glyph figures in an empty path by splicing the lent or the
// retired path of the line its layout was made from: a lent path is copied
// into this one's storage, a retired path's storage becomes this one. Then the
// points of the glyphs before the change stay where they are, those after it
// are moved and shifted, the changed glyphs placed between (or, for the very
// layout that path was drawn from, nothing changed). Returns false when
// neither path is of that line, drawn at this place
// with this background mode as the first thing in its path, or when path
// splicing is off; the path is then still empty. When a moved value would not
// stay exact, the glyphs are placed anew instead.
bool spliceGlyphFigures(int bkMode, fontengine::RealizedFont& font, const fontengine::LineLayout& line,
                        std::int64_t left, std::int64_t top, fontengine::PathData& path);

// How many lines were put into a path by splicing (ext::SplicedTextCount).
std::uint64_t splicedTextCount();

}  // namespace pathsplice
