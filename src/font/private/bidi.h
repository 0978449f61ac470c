// The bidirectional algorithm for one line of text, by FriBidi: the resolved
// embedding level of every character and the line's visual order, in a
// paragraph left to right (as a single-line drawing call) or right to left
// (the options' direction). No FriBidi types here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fontengine {

struct BidiLine {
  // The level of each character after the line rules (trailing white space at
  // the paragraph's level); odd levels run right to left. Empty when every
  // level is 0.
  std::vector<std::uint8_t> levels;
  // visualToLogical[v] is the index of the character drawn at visual position v.
  // Empty when the whole line is left to right in a left-to-right paragraph
  // (levels all 0): then the visual order is the logical one.
  std::vector<std::uint32_t> visualToLogical;
};

// Resolves a line with the paragraph's base direction left to right, or right
// to left when rtlParagraph. A line without any right-to-left character in a
// left-to-right paragraph costs one look at each character, and none at a
// character that never raises a level (neverRaisesLevel).
BidiLine resolveBidi(const std::u32string& text, bool rtlParagraph);

// Characters that are never right to left, Arabic or an explicit control, told
// without a look-up: everything before the Hebrew block (U+0590), and from the
// CJK radicals (U+2E80) to before the Hebrew presentation forms (U+FB1D): CJK,
// kana, Hangul and Yi.
bool neverRaisesLevel(char32_t c);

// True when no character of the text can raise a level above the left-to-right
// paragraph's (no right-to-left letter, Arabic digit, embedding, override or
// isolate): a line made only of such characters is drawn in logical order.
bool leftToRightOnly(std::u32string_view text);

}  // namespace fontengine
