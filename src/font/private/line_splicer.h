// Where an edit is spliced into a line: typing changes a line in one place, so
// only the stretch around the change is itemised and shaped again, and the
// last layout's glyphs before and after it are kept (those after it moved).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "font/private/last_layouts.h"
#include "font/private/line_shaper.h"

namespace fontengine {

class LineSplicer {
 public:
  // Lays out a line that differs from the last one in one stretch, reusing the
  // last one's glyphs before and after it. Shaping starts again at the last
  // split point whose shaping context ends before the change, with the
  // itemiser's state there; itemising stops at the first split point of the
  // old line, past the change and its context, where the new line's itemiser
  // is in the same state: from there on both lines itemise and shape alike.
  // text is utf8 decoded; it becomes the layout's. False when the line cannot
  // be spliced (nothing of the layout or text is changed then).
  bool splice(std::string_view utf8, std::u32string& text, LastLayout& last, LineShaper& shaper);

  // How many layouts were made by splicing, in this process.
  static std::uint64_t count();

 private:
  std::vector<Run> spliceRuns_;            // the runs of a stretch shaped again
  std::vector<PlacedGlyph> changed_;       // its glyphs
  std::vector<SplitPoint> changedSplits_;  // its split points
  std::vector<SplitPoint> newSplits_;      // the spliced line's split points, built aside
};

}  // namespace fontengine
