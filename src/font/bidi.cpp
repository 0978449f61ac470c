// The bidirectional algorithm by FriBidi: character types, bracket pairs,
// embedding levels (rules P2 to I1 and L1) and the reordering of one line (L2).

#include "font/private/bidi.h"

#include <fribidi.h>

#include <algorithm>
#include <climits>
#include <numeric>

namespace fontengine {

namespace {

// Only right-to-left letters, Arabic digits and explicit embeddings, overrides
// or isolates can raise a level above the left-to-right paragraph's.
bool raisesLevel(FriBidiCharType t) {
  return FRIBIDI_IS_RTL(t) || FRIBIDI_IS_ARABIC(t) || FRIBIDI_IS_EXPLICIT(t) || FRIBIDI_IS_ISOLATE(t);
}

// The first character that may raise a level: the Hebrew block's.
constexpr char32_t kFirstRaising = 0x0590;

}  // namespace

bool neverRaisesLevel(char32_t c) { return c < kFirstRaising || (c >= 0x2E80 && c < 0xFB1D); }

bool leftToRightOnly(std::u32string_view text) {
  // Latin, Greek and Cyrillic text is told by its greatest character (a loop
  // without branches, which the compiler vectorises), CJK text with no look-up.
  char32_t top = 0;
  for (const char32_t c : text) top = std::max(top, c);
  if (top < kFirstRaising) return true;
  return std::none_of(text.begin(), text.end(),
                      [](char32_t c) { return !neverRaisesLevel(c) && raisesLevel(fribidi_get_bidi_type(c)); });
}

BidiLine resolveBidi(const std::u32string& text, bool rtlParagraph) {
  BidiLine line;
  const std::size_t n = text.size();
  if (n == 0 || n > static_cast<std::size_t>(INT_MAX)) return line;
  // In a right-to-left paragraph even a left-to-right line has levels to resolve:
  // its runs of letters and digits stand at level 2 and are ordered right to left.
  if (!rtlParagraph && leftToRightOnly(text)) return line;
  const auto* str = reinterpret_cast<const FriBidiChar*>(text.data());
  const auto len = static_cast<FriBidiStrIndex>(n);
  std::vector<FriBidiCharType> types(n);
  fribidi_get_bidi_types(str, len, types.data());
  std::vector<FriBidiBracketType> brackets(n);
  fribidi_get_bracket_types(str, len, types.data(), brackets.data());
  std::vector<FriBidiLevel> levels(n);
  FriBidiParType base = rtlParagraph ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  std::vector<FriBidiStrIndex> map(n);
  std::iota(map.begin(), map.end(), 0);
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data()) == 0 ||
      fribidi_reorder_line(0, types.data(), len, 0, base, levels.data(), nullptr, map.data()) == 0) {
    return line;  // out of memory in FriBidi: draw in logical order
  }
  line.levels.assign(levels.begin(), levels.end());
  line.visualToLogical.assign(map.begin(), map.end());
  return line;
}

}  // namespace fontengine
