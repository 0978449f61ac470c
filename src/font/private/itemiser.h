// Where a line is itemised: cut into runs of one face, one script and one
// bidirectional level, with a fallback face for each character the primary
// face lacks. HarfBuzz's Unicode functions tell scripts and marks.
#pragma once

#include <hb.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "font/font_engine.h"
#include "win32/wintypes.h"

namespace fontengine {

class Match;

// Whether a character is laid out as a space: a tab or a line break (which a
// line may hold when it is not split at them) takes the place of a space, as
// the face has no glyph for it and its .notdef box would be cut like a letter.
// Tab, LF, VT, FF and CR, NEL, and the line and paragraph separators.
constexpr bool laidOutAsSpace(char32_t cp) {
  return (cp - U'\t' <= char32_t{U'\r' - U'\t'}) | (cp == U'\u0085') | ((cp | 1u) == U'\u2029');
}

// The character a character is laid out as: a space or itself.
constexpr char32_t laidOutAs(char32_t cp) { return laidOutAsSpace(cp) ? U' ' : cp; }

// Whether any of n characters is laid out as a space: a loop without
// branches, which the compiler vectorises.
inline bool anyLaidOutAsSpace(const char32_t* text, std::size_t n) {
  std::uint32_t any = 0;
  for (std::size_t i = 0; i < n; ++i) any |= laidOutAsSpace(text[i]) ? 1u : 0u;
  return any != 0;
}

inline bool isNeutralScript(hb_script_t s) {
  return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

inline bool sameFace(const StyledFace& a, const StyledFace& b) {
  return a.face == b.face && a.syntheticBold == b.syntheticBold && a.syntheticItalic == b.syntheticItalic;
}

// A stretch of the line shaped with one face, one script and one direction.
struct Run {
  std::size_t start;
  std::size_t length;
  StyledFace face;
  hb_script_t script;
  std::uint8_t level;  // bidirectional level: odd runs right to left
};

// The itemiser of one realised font. It remembers what it found out about the
// characters it saw last in a small fixed table (kCharMemoSlots entries of a
// few bytes): none of it changes for a font.
class Itemiser {
 public:
  // Fallback faces come from the match, at the logical font's weight and slant.
  Itemiser(StyledFace primary, Match* match, LONG weight, bool italic)
      : primary_(primary), match_(match), weight_(weight), italic_(italic) {}

  // What itemising needs to know of a character: whether the primary face has
  // it, its script and whether it is a mark.
  struct CharInfo {
    char32_t cp = 0xFFFFFFFFu;  // no character
    hb_script_t script = HB_SCRIPT_COMMON;
    bool inPrimary = false;
    bool mark = false;
  };
  const CharInfo& charInfo(char32_t cp, hb_unicode_funcs_t* uf) {
    CharInfo& c = charMemo_[cp & (kCharMemoSlots - 1)];
    if (c.cp != cp) learn(c, cp, uf);
    return c;
  }

  // Itemises text from position `from` into runs of one face, one script and
  // one bidirectional level (levels null: all 0), appending to runs, whose last
  // run is the one in progress (a run of length 0 stands for the state a line
  // is taken up again in); current is the script of the character before.
  // Neutral characters join the run around them. A cluster of more combining
  // marks than any writing system uses is cut after every kMaxClusterMarks of
  // them, so that no shaping call holds more than that many marks on one base
  // (HarfBuzz positions each mark by searching back for its base). Stops before
  // the first position where stop(position, run in progress, current, marks
  // before it) is true, or at the end. Runs of length 0 are left out.
  template <class Stop>
  void itemise(const std::u32string& text, std::size_t from, const std::uint8_t* levels, hb_script_t current,
               std::vector<Run>& runs, Stop&& stop) {
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    if (!asciiLearnt_) learnAscii(uf);
    std::size_t marks = 0;
    std::size_t i = from;
    for (; i < text.size(); ++i) {
      if (!runs.empty() && stop(i, runs.back(), current, marks)) break;
      const char32_t cp = text[i];
      const CharInfo& info = charInfo(cp, uf);
      if (!runs.empty()) {
        // The common case, taken first: characters of the primary face, not
        // marks, of the run's script (which the character before had) or
        // none, at the run's level, join the run in progress, as below. The
        // run's state stays in registers while they do.
        Run& run = runs.back();
        const hb_script_t script = run.script;
        const std::uint8_t level = run.level;
        auto joins = [&](const CharInfo& c, std::size_t at) {
          return c.inPrimary && !c.mark && (c.script == script || isNeutralScript(c.script)) &&
                 (levels ? levels[at] : 0) == level;
        };
        if (run.length > 0 && current == script && !isNeutralScript(script) && sameFace(run.face, primary_) &&
            joins(info, i)) {
          marks = 0;
          std::size_t j = i + 1;
          bool stopped = false;
          // ASCII characters that join any run at level 0, or a Latin one,
          // are told by one byte (asciiJoins_); the rest are asked as above.
          const std::uint8_t asciiMask =
              levels || level != 0 ? 0 : script == HB_SCRIPT_LATIN ? kJoinsLatin : kJoinsAny;
          while (j < text.size()) {
            if (stop(j, run, current, marks)) {
              stopped = true;
              break;
            }
            const char32_t cj = text[j];
            if (!(cj < 128 && (asciiJoins_[cj] & asciiMask)) && !joins(charInfo(cj, uf), j)) break;
            ++j;
          }
          run.length += j - i;
          if (stopped) break;
          i = j - 1;  // the loop steps to j
          continue;
        }
      }
      // Referred to, not copied: a copy of the face with its two flags is
      // built byte by byte on the stack and read back whole, a stalled
      // reload at every character.
      StyledFace fallback;
      const StyledFace* chosen = &primary_;
      if (!info.inPrimary) {
        fallback = fallbackFace(cp, uf, runs.empty() ? nullptr : &runs.back().face);
        chosen = &fallback;
      }
      const StyledFace& face = *chosen;
      hb_script_t sc = info.script;
      if (isNeutralScript(sc)) sc = current;
      const std::uint8_t level = levels ? levels[i] : 0;
      marks = info.mark ? marks + 1 : 0;
      const bool cut = marks > 0 && marks % kMaxClusterMarks == 0;
      if (!cut && !runs.empty() && sameFace(runs.back().face, face) && runs.back().level == level &&
          (runs.back().script == sc || isNeutralScript(runs.back().script))) {
        if (runs.back().length == 0) runs.back().start = i;
        ++runs.back().length;
        if (isNeutralScript(runs.back().script)) runs.back().script = sc;
      } else {
        if (!runs.empty() && runs.back().length == 0) runs.pop_back();
        runs.push_back(Run{i, 1, face, sc, level});
      }
      current = sc;
    }
    if (!runs.empty() && runs.back().length == 0) runs.pop_back();
  }

 private:
  static constexpr std::size_t kCharMemoSlots = 512;   // characters remembered (a power of two)
  static constexpr std::size_t kMaxClusterMarks = 30;  // the Stream-Safe Text Format's bound on non-starters

  // The face for a character the primary face lacks.
  StyledFace fallbackFace(char32_t cp, hb_unicode_funcs_t* uf, const StyledFace* previous);
  void learn(CharInfo& c, char32_t cp, hb_unicode_funcs_t* uf);
  void learnAscii(hb_unicode_funcs_t* uf);

  // For each ASCII character, whether it joins a run at level 0 as the
  // itemiser's inner loop asks: a character of the primary face that is not a
  // mark and has no script of its own joins any run (kJoinsAny); one that is
  // Latin or has none joins a Latin run (kJoinsLatin).
  static constexpr std::uint8_t kJoinsAny = 1, kJoinsLatin = 2;
  std::array<std::uint8_t, 128> asciiJoins_{};
  bool asciiLearnt_ = false;

  StyledFace primary_;
  Match* match_;
  LONG weight_;
  bool italic_;
  std::array<CharInfo, kCharMemoSlots> charMemo_{};
};

}  // namespace fontengine
