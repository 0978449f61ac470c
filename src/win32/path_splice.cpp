// Splicing an edited line's path: the retired path of the line before the
// edit, the spare path storage, and the splice itself (the points moved by
// point_mover).

#include "win32/path_splice.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#include "win32/point_mover.h"
#include "win32/shortcuts.h"

namespace pathsplice {

namespace {

// The path storage of the last context deleted, handed to the next one made: a
// bitmap that is resized gets a new context, and the outline object resizes
// its bitmap on nearly every rebuild, so the path's megabytes would otherwise be
// grown from nothing each time.
fontengine::PathData& sparePath() {
  static fontengine::PathData spare;
  return spare;
}

// Lines put into a path by splicing (ext::SplicedTextCount).
std::uint64_t splicedTexts = 0;

// The path of one line of text that a context let go of (a new path begun, or
// the context deleted), while it takes at most kRetiredPathBytes: the next
// build of the line after a change in one place copies what did not change
// from it rather than placing every glyph again. One for the process; bounded
// in bytes (points, types and sources).
constexpr std::size_t kRetiredPathBytes = 64u << 20;

struct RetiredPath {
  fontengine::PathData path;
  DrawnText drawn;
};

RetiredPath& retiredPath() {
  static RetiredPath retired;
  return retired;
}

std::size_t pathBytes(const fontengine::PathData& path) {
  return path.points.capacity() * sizeof(TPoint) + path.types.capacity() +
         path.sources.capacity() * sizeof(fontengine::PathSource);
}

LentPath& lentPath() {
  static LentPath lent;
  return lent;
}

// Whether a path drawn as `was` is the one to splice a line from: the line
// its layout was edited from (or that very layout), drawn at the same place
// with the same background mode, as the first thing in its path.
bool splicesFrom(const DrawnText& was, const fontengine::LineLayout& line, bool same, std::int64_t left,
                 std::int64_t top, int bkMode) {
  const fontengine::LineLayout::Splice& sp = line.splice;
  return was.layout != 0 && (same || (sp.from != 0 && was.layout == sp.from)) && was.left == left &&
         was.top == top && was.bkMode == bkMode && was.pointFrom == 0 && was.sourceFrom == 0;
}

// The changed glyphs' figures while a line is spliced; storage beyond 1 MiB is
// given back after use.
fontengine::PathData& changedScratch() {
  static fontengine::PathData changed;
  return changed;
}

}  // namespace

void retire(DrawnText& drawn, fontengine::PathData& path) {
  RetiredPath& retired = retiredPath();
  if (drawn.layout != 0 && pathBytes(path) <= kRetiredPathBytes &&
      shortcuts::enabled(shortcuts::Shortcut::PathSplice)) {
    std::swap(path, retired.path);
    retired.drawn = drawn;
  }
  drawn = DrawnText{};
  path.clear();
}

void forgetRetired() {
  RetiredPath& retired = retiredPath();
  retired.drawn = DrawnText{};
  retired.path.clear();
  endLoan();
}

void lend(const LentPath& path) {
  if (path.drawn.layout != 0 && path.points && path.types && (path.sources || path.drawn.sourceTo == 0))
    lentPath() = path;
  else
    endLoan();
}

void endLoan() { lentPath() = LentPath{}; }

void takeSpare(fontengine::PathData& path) {
  std::swap(path, sparePath());
  path.clear();
}

void keepSpare(fontengine::PathData& path) {
  if (path.points.capacity() > sparePath().points.capacity()) std::swap(path, sparePath());
}

std::uint64_t splicedTextCount() { return splicedTexts; }

bool spliceGlyphFigures(int bkMode, fontengine::RealizedFont& font, const fontengine::LineLayout& line,
                        std::int64_t left, std::int64_t top, fontengine::PathData& path) {
  if (!shortcuts::enabled(shortcuts::Shortcut::PathSplice)) return false;
  const fontengine::LineLayout::Splice& sp = line.splice;
  if (path.size() != 0 || !path.sources.empty()) return false;
  RetiredPath& retired = retiredPath();
  LentPath& lent = lentPath();
  // The same layout again (the outline object builds a line again when its
  // font is set to the one it has) takes the glyphs drawn before as they are.
  const bool sameLent = line.serial != 0 && lent.drawn.layout == line.serial;
  const bool sameRetired = line.serial != 0 && retired.drawn.layout == line.serial;
  bool same = false;
  DrawnText was;
  if (splicesFrom(lent.drawn, line, sameLent, left, top, bkMode)) {
    // Copied, what followed the glyphs (bands) left out: it is made again.
    was = lent.drawn;
    same = sameLent;
    // Sized (the path's storage is not filled as it grows), then copied as
    // one block: an element-wise copy costs several times more, and the
    // sources, which have default values, are not trivial.
    path.points.resize(was.pointTo);
    path.types.resize(was.pointTo);
    if (was.pointTo > 0) {
      std::memcpy(path.points.data(), lent.points, was.pointTo * sizeof(TPoint));
      std::memcpy(path.types.data(), lent.types, was.pointTo);
    }
    static_assert(std::is_trivially_copyable_v<fontengine::PathSource>);
    path.sources.resize(was.sourceTo);
    if (was.sourceTo > 0)
      std::memcpy(path.sources.data(), lent.sources, was.sourceTo * sizeof(fontengine::PathSource));
    endLoan();
  } else if (splicesFrom(retired.drawn, line, sameRetired, left, top, bkMode)) {
    was = retired.drawn;
    same = sameRetired;
    std::swap(path, retired.path);
    retired.drawn = DrawnText{};
    path.points.resize(was.pointTo);  // what followed the glyphs (bands) is made again
    path.types.resize(was.pointTo);
    path.sources.resize(was.sourceTo);
  } else {
    return false;
  }
  if (same) {
    ++splicedTexts;
    return true;
  }

  // Clusters never decrease along a line that was spliced: the sources before
  // the change and those taken up after it are found by position.
  auto& sources = path.sources;
  const auto kept = std::partition_point(sources.begin(), sources.end(), [&](const fontengine::PathSource& s) {
    return static_cast<std::int64_t>(s.charIndex) < sp.keptBefore;
  });
  const auto resumed = std::partition_point(kept, sources.end(), [&](const fontengine::PathSource& s) {
    return static_cast<std::int64_t>(s.charIndex) < sp.resumeFrom;
  });
  const std::size_t keptSources = static_cast<std::size_t>(kept - sources.begin());
  const std::size_t resumeSource = static_cast<std::size_t>(resumed - sources.begin());
  const std::size_t keptTo = kept == sources.end() ? was.pointTo : static_cast<std::size_t>(kept->firstPoint);
  const std::size_t resumeFrom = resumed == sources.end() ? was.pointTo : static_cast<std::size_t>(resumed->firstPoint);

  const std::int64_t baseline = top + font.ascent();
  fontengine::PathData& changed = changedScratch();
  changed.clear();
  const std::vector<fontengine::PlacedGlyph>& glyphs = *line.glyphs;
  if (sp.changedEnd > sp.changedFirst)
    font.appendOutlines(glyphs.data() + sp.changedFirst, sp.changedEnd - sp.changedFirst, left, baseline, changed);

  // Every moved point's X lies within its source's [minX, maxX]: those must
  // not have been held at the 32-bit limit, and must stay exact when moved.
  auto inside = [](std::int64_t v) {
    return v > std::numeric_limits<LONG>::min() && v < std::numeric_limits<LONG>::max();
  };
  const std::size_t tail = was.pointTo - resumeFrom, tailTo = keptTo + changed.size();
  bool exact = tailTo + tail <= static_cast<std::size_t>(std::numeric_limits<int>::max()) && inside(sp.dx);
  const std::size_t tailSources = sources.size() - resumeSource, tailSourcesTo = keptSources + changed.sources.size();
  if (exact) {
    // The sources after the change, moved to follow the changed glyphs' and
    // shifted, in wrapping arithmetic: the values they held span [lo, hi]
    // (and the characters [firstChar, lastChar]), and every one of them stays
    // exact when both ends do. A line that does not is placed anew below.
    if (tailSourcesTo > resumeSource) sources.resize(tailSourcesTo + tailSources);
    std::memmove(sources.data() + tailSourcesTo, sources.data() + resumeSource,
                 tailSources * sizeof(fontengine::PathSource));
    sources.resize(tailSourcesTo + tailSources);
    LONG lo = std::numeric_limits<LONG>::max(), hi = std::numeric_limits<LONG>::min();
    int firstChar = std::numeric_limits<int>::max(), lastChar = std::numeric_limits<int>::min();
    const auto pointShift = static_cast<std::uint32_t>(tailTo - resumeFrom);
    const auto dx = static_cast<std::uint32_t>(sp.dx);
    const auto clusterShift = static_cast<std::uint32_t>(sp.clusterShift);
    auto shifted = [](auto v, std::uint32_t by) {
      return static_cast<decltype(v)>(static_cast<std::uint32_t>(v) + by);
    };
    for (std::size_t k = tailSourcesTo; k < sources.size(); ++k) {
      fontengine::PathSource& s = sources[k];
      lo = std::min(lo, std::min(s.minX, s.penX));
      hi = std::max(hi, std::max(s.maxX, s.penX));
      firstChar = std::min(firstChar, s.charIndex);
      lastChar = std::max(lastChar, s.charIndex);
      s.firstPoint = shifted(s.firstPoint, pointShift);
      s.charIndex = shifted(s.charIndex, clusterShift);
      s.minX = shifted(s.minX, dx);
      s.maxX = shifted(s.maxX, dx);
      s.penX = shifted(s.penX, dx);
    }
    exact = tailSources == 0 ||
            (inside(lo) && inside(hi) && inside(std::int64_t{lo} + sp.dx) && inside(std::int64_t{hi} + sp.dx) &&
             firstChar + sp.clusterShift >= 0 && lastChar + sp.clusterShift <= std::numeric_limits<int>::max());
  }
  if (exact) {
    for (std::size_t k = 0; k < changed.sources.size(); ++k) {
      sources[keptSources + k] = changed.sources[k];
      sources[keptSources + k].firstPoint += static_cast<int>(keptTo);
    }
    // The points and types after the change, moved to follow the changed glyphs.
    if (tailTo > resumeFrom) {
      path.points.resize(tailTo + tail);
      path.types.resize(tailTo + tail);
    }
    movePointsBy(path.points.data(), resumeFrom, tailTo, tail, static_cast<LONG>(sp.dx));
    std::memmove(path.types.data() + tailTo, path.types.data() + resumeFrom, tail);
    path.points.resize(tailTo + tail);
    path.types.resize(tailTo + tail);
    std::copy(changed.points.begin(), changed.points.end(), path.points.begin() + static_cast<std::ptrdiff_t>(keptTo));
    std::copy(changed.types.begin(), changed.types.end(), path.types.begin() + static_cast<std::ptrdiff_t>(keptTo));
  }
  if (changed.points.capacity() * sizeof(TPoint) > (1u << 20)) changed = fontengine::PathData();
  if (!exact) {
    path.clear();
    font.appendOutlines(glyphs, left, baseline, path);
  } else {
    ++splicedTexts;
  }
  return true;
}

}  // namespace pathsplice
