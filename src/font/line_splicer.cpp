// Splicing an edited line: the stretch around the change shaped again between
// two split points of the last layout, the rest of that layout kept or moved.

#include "font/private/line_splicer.h"

#include <algorithm>
#include <cstring>

#include "font/private/bidi.h"

namespace fontengine {

namespace {

std::uint64_t& splicedLayouts() {
  static std::uint64_t count = 0;
  return count;
}

}  // namespace

std::uint64_t LineSplicer::count() { return splicedLayouts(); }

bool LineSplicer::splice(std::string_view utf8, std::u32string& text, LastLayout& last, LineShaper& shaper) {
  constexpr std::size_t kContext = PieceShaper::kContext;
  const std::u32string& old = last.codes;
  const std::size_t m = old.size(), n = text.size(), common = std::min(m, n);
  // Whole stretches of 16 characters compared at once, then one at a time.
  constexpr std::size_t kStretch = 16;
  std::size_t prefix = 0;
  while (prefix + kStretch <= common &&
         std::memcmp(old.data() + prefix, text.data() + prefix, kStretch * sizeof(char32_t)) == 0)
    prefix += kStretch;
  while (prefix < common && old[prefix] == text[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix + kStretch <= common - prefix &&
         std::memcmp(old.data() + m - suffix - kStretch, text.data() + n - suffix - kStretch,
                     kStretch * sizeof(char32_t)) == 0)
    suffix += kStretch;
  while (suffix < common - prefix && old[m - 1 - suffix] == text[n - 1 - suffix]) ++suffix;
  if (!leftToRightOnly(std::u32string_view(text).substr(prefix, n - suffix - prefix))) return false;
  if (n > UINT32_MAX / 2) return false;

  const std::vector<SplitPoint>& splits = last.splits;
  const auto restartIt = std::upper_bound(splits.begin(), splits.end(), prefix,
                                          [](std::size_t p, const SplitPoint& s) { return p < s.pos + kContext; });
  if (restartIt == splits.begin()) return false;
  const SplitPoint restart = *(restartIt - 1);
  const std::size_t restartIndex = static_cast<std::size_t>(restartIt - splits.begin()) - 1;

  // Where the old line may be taken up again: its split points from the end
  // of the change and its context on, in the new line's positions.
  const std::size_t resumeFloor = m - suffix + kContext;
  std::size_t r = static_cast<std::size_t>(
      std::lower_bound(splits.begin(), splits.end(), resumeFloor,
                       [](const SplitPoint& s, std::size_t p) { return s.pos < p; }) -
      splits.begin());
  std::size_t resume = splits.size();  // none: the new line is shaped to its end
  auto stop = [&](std::size_t i, const Run& back, hb_script_t current, std::size_t marks) {
    while (r < splits.size() && splits[r].pos + n < i + m) ++r;  // pos + (n - m) < i, unsigned
    if (r == splits.size() || splits[r].pos + n != i + m) return false;
    const SplitPoint& sp = splits[r];
    if (marks == 0 && current == sp.script && back.script == sp.script && sameFace(back.face, sp.face)) {
      resume = r;
      return true;
    }
    return false;
  };
  spliceRuns_.clear();
  spliceRuns_.push_back(Run{restart.pos, 0, restart.face, restart.script, 0});
  shaper.itemiser().itemise(text, restart.pos, nullptr, restart.script, spliceRuns_, stop);

  // The stretch shaped again, placed from the restart's pen position.
  changed_.clear();
  changedSplits_.clear();
  const std::int64_t penEnd = shaper.placeRuns(text, spliceRuns_, restart.pen, changed_, &changedSplits_);
  for (SplitPoint& sp : changedSplits_) sp.glyph += restart.glyph;
  const bool resumed = resume < splits.size();
  const SplitPoint resumeAt = resumed ? splits[resume] : SplitPoint{};

  // The new glyph list: the old one's glyphs before the restart, the stretch,
  // the old one's glyphs from the resume point on, moved.
  std::vector<PlacedGlyph>& glyphs = last.glyphs;
  const std::size_t oldCount = glyphs.size();
  const std::size_t tailFrom = resumed ? resumeAt.glyph : oldCount;
  const std::size_t tail = oldCount - tailFrom;
  const std::size_t tailTo = restart.glyph + changed_.size();
  const std::int64_t dx = resumed ? penEnd - resumeAt.pen : 0;
  const auto shift = static_cast<std::uint32_t>(n - m);  // modular: clusters move by n - m
  auto moved = [&](PlacedGlyph g) {
    g.cluster += shift;
    g.x += dx;
    g.penX += dx;
    return g;
  };
  if (tailTo > tailFrom) {
    glyphs.resize(tailTo + tail);
    for (std::size_t k = tail; k-- > 0;) glyphs[tailTo + k] = moved(glyphs[tailFrom + k]);
  } else {
    for (std::size_t k = 0; k < tail; ++k) glyphs[tailTo + k] = moved(glyphs[tailFrom + k]);
    glyphs.resize(tailTo + tail);
  }
  std::copy(changed_.begin(), changed_.end(), glyphs.begin() + static_cast<std::ptrdiff_t>(restart.glyph));

  // Split points likewise.
  newSplits_.assign(splits.begin(), splits.begin() + static_cast<std::ptrdiff_t>(restartIndex) + 1);
  newSplits_.insert(newSplits_.end(), changedSplits_.begin(), changedSplits_.end());
  for (std::size_t k = resume; k < splits.size(); ++k) {
    SplitPoint sp = splits[k];
    sp.pos += shift;
    sp.glyph = static_cast<std::uint32_t>(sp.glyph - tailFrom + tailTo);
    sp.pen += dx;
    newSplits_.push_back(sp);
  }
  last.splits.swap(newSplits_);

  last.splice = LineLayout::Splice{last.serial,
                                   restart.pos,
                                   static_cast<std::uint32_t>(resumed ? resumeAt.pos : m),
                                   static_cast<std::int64_t>(n) - static_cast<std::int64_t>(m),
                                   dx,
                                   restart.glyph,
                                   tailTo};
  // The old line's glyphs after the resume point advance the pen as before.
  last.width = resumed ? last.width + dx : penEnd;
  last.codes.swap(text);
  last.text.assign(utf8);
  ++splicedLayouts();
  return true;
}

}  // namespace fontengine
