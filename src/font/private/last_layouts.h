// The store of last layouts: the line each of the last few realised fonts laid
// out, kept for the pass that follows a measuring pass with the same text and
// for the next build after a change in one place. At most kLastLayoutSlots
// fonts keep one each, together holding at most kLastLayoutBytes (text, glyphs
// and split points); when the bytes go over, the least recently used go first
// (an lru::Cache keyed by the font).
#pragma once

#include <hb.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "font/font_engine.h"

namespace fontengine {

// A place where a laid-out line may be split and shaped again from: every glyph
// before it has a cluster below pos, every glyph from `glyph` on a cluster at
// or above it. Shaping showed breaking there safe (a boundary of shaped pieces
// or of runs), the character before it is not a mark, and the itemiser's state
// there is the run in progress: face and script (never a neutral script).
struct SplitPoint {
  std::uint32_t pos = 0;
  std::uint32_t glyph = 0;
  std::int64_t pen = 0;
  StyledFace face;
  hb_script_t script = HB_SCRIPT_COMMON;
};

// The last layout a realised font made. The font is named by a serial number,
// never by its address, which a later font may reuse. Split points are kept
// only for lines that can be spliced (one direction, no letter spacing, no
// features on ranges of the text).
struct LastLayout {
  std::uint64_t font = 0;    // 0: none kept
  std::uint64_t serial = 0;  // names the layout while it is kept
  std::string text;
  std::u32string codes;      // the text decoded, for lines that can be spliced
  std::vector<PlacedGlyph> glyphs;
  std::vector<SplitPoint> splits;  // in order of position
  bool spliceable = false;
  std::int64_t width = 0;
  LineLayout::Splice splice;
  // What its storage takes.
  std::size_t bytes() const {
    return text.capacity() + codes.capacity() * sizeof(char32_t) + glyphs.capacity() * sizeof(PlacedGlyph) +
           splits.capacity() * sizeof(SplitPoint);
  }
  // The layout as the engine hands it out.
  LineLayout result() const { return LineLayout{&glyphs, width, font ? serial : 0, splice}; }
};

namespace lastlayouts {

// A line of about 200,000 Latin characters; a longer line is shaped again for
// the pass that draws it.
inline constexpr std::size_t kLastLayoutBytes = 16u << 20;
inline constexpr std::size_t kLastLayoutSlots = 4;

// The font's last layout, now the most recently used, or, when it keeps none,
// the store's one spare layout (unnamed), in which the font's line is made.
LastLayout& slotFor(std::uint64_t font);
// Keeps the layout just made in last (what slotFor gave) for the font's next
// call while its storage is within the bound, other fonts' layouts giving way,
// least recently used first; otherwise it serves this call only. Returns
// where the layout is now: valid until the next layout by any font.
LastLayout& keep(LastLayout& last, std::uint64_t font);
// Drops whatever the font keeps (the font is going).
void forget(std::uint64_t font);
// Drops every font's layout and the spare's storage.
void clear();

}  // namespace lastlayouts

}  // namespace fontengine
