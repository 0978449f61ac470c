// Speed shortcuts the program can run without. Each one stands beside the plain
// path it short-cuts and gives the same bytes and pixels; TRESSALT_PLAIN turns
// them off by name, so that tests and benchmarks can run both paths:
//   TRESSALT_PLAIN=stroke-memo,splice   those two off
//   TRESSALT_PLAIN=all                  every shortcut off
// Unknown names are ignored. The glyph outline cache is part of the design, not
// a shortcut, and has no switch.
#pragma once

#include <string_view>

namespace shortcuts {

enum class Shortcut {
  StrokeMemo,    // "stroke-memo": the view writes the painter's pixels of a stroke it has seen
  DirectPaint,   // "direct-paint": fills and markers written into the backing store
  LayoutSplice,  // "layout-splice": an edited line reshapes only the stretch around the change
  PathSplice,    // "path-splice": an edited line's path moves the unchanged glyphs' points
  VectorMove,    // "vector-move": points moved two at a time in vector registers
};

// Whether the shortcut is on: true unless TRESSALT_PLAIN names it (read once, at
// the first call) or setEnabled turned it off.
bool enabled(Shortcut s);
// Turns one shortcut on or off for this process (tests and benchmarks).
void setEnabled(Shortcut s, bool on);
// Reads a TRESSALT_PLAIN value again and sets every switch from it.
void applyPlain(std::string_view plain);
// The shortcut's name in TRESSALT_PLAIN.
std::string_view name(Shortcut s);

// Turns a shortcut off for one scope and back to what it was after (tests).
class PlainScope {
 public:
  explicit PlainScope(Shortcut s) : s_(s), was_(enabled(s)) { setEnabled(s, false); }
  ~PlainScope() { setEnabled(s_, was_); }
  PlainScope(const PlainScope&) = delete;
  PlainScope& operator=(const PlainScope&) = delete;

 private:
  Shortcut s_;
  bool was_;
};

}  // namespace shortcuts
