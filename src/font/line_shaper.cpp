// Shaping and placing a whole line: bidirectional order, runs shaped in
// pieces, glyphs placed in whole pixels, letter spacing and split points.

#include "font/private/line_shaper.h"

#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <type_traits>

#include "font/private/bidi.h"
#include "font/private/face.h"
#include "font/private/font_setup.h"

namespace fontengine {

namespace {

// Whole pixels of letter spacing per cluster; fractions accumulate over the
// line, so 1.5 adds 2, 1, 2, 1, ... (the k-th cluster ends at round(k * spacing)).
struct LetterSpacer {
  double spacing;
  std::int64_t clusters = 0;
  std::int64_t next() {
    if (spacing == 0) return 0;
    ++clusters;
    return roundToInt64(clusters * spacing) - roundToInt64((clusters - 1) * spacing);
  }
};

}  // namespace

LineShaper::LineShaper(StyledFace primary, Match* match, const LOGFONTA& lf, const FontSetup* setup, double em,
                       hb_language_t language)
    : itemiser_(primary, match, lf.lfWeight, lf.lfItalic != 0), shaper_(setup, language), em_(em) {
  if (setup) {
    letterSpacing_ = setup->letterSpacing;
    rangedFeatures_ = setup->rangedFeatures;
    rtlParagraph_ = setup->direction == HB_DIRECTION_RTL;
  }
}

FaceScale LineShaper::scaleOf(const StyledFace& face) const {
  return FaceScale(em_, face.face->upem(), face.syntheticBold, face.syntheticItalic);
}

std::int64_t LineShaper::shapeLine(const std::u32string& text, std::vector<PlacedGlyph>& glyphs,
                                   std::vector<SplitPoint>* splits, bool& spliceable) {
  const BidiLine bidi = resolveBidi(text, rtlParagraph_);
  std::vector<Run> runs;
  itemiser_.itemise(text, 0, bidi.levels.empty() ? nullptr : bidi.levels.data(), HB_SCRIPT_COMMON, runs,
                    [](std::size_t, const Run&, hb_script_t, std::size_t) { return false; });

  // Runs go left to right in the line's visual order: each occupies one
  // stretch of visual positions, so any of its characters tells where.
  if (!bidi.visualToLogical.empty()) {
    std::vector<std::uint32_t> visualOf(text.size());
    for (std::size_t v = 0; v < bidi.visualToLogical.size(); ++v) visualOf[bidi.visualToLogical[v]] =
        static_cast<std::uint32_t>(v);
    std::stable_sort(runs.begin(), runs.end(),
                     [&](const Run& a, const Run& b) { return visualOf[a.start] < visualOf[b.start]; });
  }
  // The splicer itemises at level 0: only lines of a left-to-right paragraph
  // drawn in logical order qualify.
  spliceable = !rtlParagraph_ && bidi.visualToLogical.empty() && letterSpacing_ == 0 && !rangedFeatures_ &&
               text.size() <= UINT32_MAX / 2;
  return placeRuns(text, runs, 0, glyphs, spliceable ? splits : nullptr);
}

std::int64_t LineShaper::placeRuns(const std::u32string& text, const std::vector<Run>& runs, std::int64_t pen,
                                   std::vector<PlacedGlyph>& glyphs, std::vector<SplitPoint>* splits) {
  hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
  LetterSpacer spacer{letterSpacing_};
  // The first character with a script of its own: before it the run in
  // progress has none, and the line cannot be taken up there.
  std::size_t scripted = text.size();
  if (splits && !runs.empty()) {
    scripted = runs.front().start;
    if (runs.front().start == 0) {
      scripted = text.size();
      for (std::size_t i = 0; i < text.size(); ++i)
        if (!isNeutralScript(itemiser_.charInfo(text[i], uf).script)) {
          scripted = i;
          break;
        }
    }
  }
  // A split point before position pos, whose glyphs start at glyph index at.
  auto splitAt = [&](std::size_t pos, const Run& state, std::size_t at) {
    if (pos == 0 || pos - 1 < scripted || isNeutralScript(state.script) || itemiser_.charInfo(text[pos - 1], uf).mark)
      return;
    splits->push_back(
        SplitPoint{static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(at), pen, state.face, state.script});
  };
  auto& pieceStarts = shaper_.pieceStarts();
  for (std::size_t ri = 0; ri < runs.size(); ++ri) {
    const Run& run = runs[ri];
    if (splits && ri > 0) splitAt(run.start, runs[ri - 1], glyphs.size());
    const ShapeParams params = shaper_.params(run);
    pieceStarts.clear();
    const RunGlyphs shaped = shaper_.shapeRun(text, run, params, runGlyphs_, splits != nullptr);
    const FaceScale scale = scaleOf(run.face);
    const bool rtl = params.direction == HB_DIRECTION_RTL;
    const std::size_t n = shaped.count;
    std::uint32_t previousCluster = 0;
    std::size_t nextPiece = 0;  // the next piece start to note as a split point
    // The glyph index of that piece start; none when there is none to note.
    constexpr std::size_t kNone = SIZE_MAX;
    auto nextSplitGlyph = [&] { return splits && nextPiece < pieceStarts.size() ? pieceStarts[nextPiece].second : kNone; };
    std::size_t splitGlyph = nextSplitGlyph();
    // Reserved for the run (at least doubled, so that many runs do not copy
    // the line's glyphs at each), and each glyph pushed whole: a resize would
    // zero them all first.
    const std::size_t base = glyphs.size();
    if (glyphs.capacity() < base + n) glyphs.reserve(std::max(base + n, 2 * glyphs.capacity()));
    // A line has few distinct advances: their rounding is remembered for the
    // scale (the run's face's), and reused.
    if (advancesGeneration_ == 0 || advancesScale_ != scale.unitToPixel || advancesBold_ != scale.boldUnits) {
      if (++advancesGeneration_ == 0) {  // wrapped: every slot emptied for good
        advances_.fill(RoundedAdvance{});
        advancesGeneration_ = 1;
      }
      advancesScale_ = scale.unitToPixel;
      advancesBold_ = scale.boldUnits;
    }
    // The glyphs in drawing order (right-to-left runs last glyph first), from
    // where they were shaped into, with letter spacing or without: the loop
    // is built for each.
    const auto place = [&](auto drawnGlyph, auto spaced) {
      // Kept in registers through the loop (the glyphs' stores might
      // otherwise alias them): the pen, written back where a split point
      // records it, the memo's generation and the text.
      std::int64_t x = pen;
      const std::uint32_t generation = advancesGeneration_;
      const char32_t* const chars = text.data();
      const std::size_t length = text.size();
      const StyledFace face = run.face;
      for (std::size_t k = 0; k < n;) {
        if (k == splitGlyph) {
          pen = x;
          do {
            splitAt(pieceStarts[nextPiece++].first, run, base + k);
          } while (nextPiece < pieceStarts.size() && pieceStarts[nextPiece].second == k);
          splitGlyph = nextSplitGlyph();
        }
        // Up to the next split point, with nothing else to look out for (to
        // the end when there is none ahead).
        for (const std::size_t end = splitGlyph > k ? std::min(n, splitGlyph) : n; k < end; ++k) {
          const ShapedGlyph sg = drawnGlyph(k);
          RoundedAdvance& a = advances_[static_cast<std::uint32_t>(sg.xAdvance) & (kAdvanceSlots - 1)];
          if (a.units != sg.xAdvance || a.generation != generation)
            a = RoundedAdvance{sg.xAdvance, generation, scale.advance(sg.xAdvance)};
          const std::int64_t advance = a.pixels;
          glyphs.push_back(PlacedGlyph{face, sg.glyph, sg.cluster, sg.cluster < length ? chars[sg.cluster] : 0,
                                       x + (sg.xOffset == 0 ? 0 : scale.pixels(sg.xOffset)),
                                       sg.yOffset == 0 ? 0 : scale.pixelsDown(sg.yOffset), x, advance});
          x += advance;
          if (spaced) {
            if (k == 0 || sg.cluster != previousCluster) x += spacer.next();
            previousCluster = sg.cluster;
          }
        }
      }
      pen = x;
    };
    const auto fromLogical = [&](std::size_t k) { return shaped.logical[rtl ? n - 1 - k : k]; };
    const auto fromBuffer = [&](std::size_t k) { return shaped.inBuffer(k); };  // HarfBuzz's order is the drawing order
    if (letterSpacing_ != 0)
      shaped.logical ? place(fromLogical, std::true_type{}) : place(fromBuffer, std::true_type{});
    else
      shaped.logical ? place(fromLogical, std::false_type{}) : place(fromBuffer, std::false_type{});
  }
  return pen;
}

}  // namespace fontengine
