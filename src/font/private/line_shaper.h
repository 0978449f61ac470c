// Where a line is shaped and placed: itemised into runs, the runs put in visual
// order, each shaped in pieces, and their glyphs placed in whole pixels along
// the line, with letter spacing and the places the line may be split later.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "font/face_scale.h"
#include "font/private/itemiser.h"
#include "font/private/last_layouts.h"
#include "font/private/piece_shaper.h"

namespace fontengine {

class LineShaper {
 public:
  // Every face is used at the em size given; setup (the font's options) may be null.
  LineShaper(StyledFace primary, Match* match, const LOGFONTA& lf, const FontSetup* setup, double em,
             hb_language_t language);

  // Shapes a line into glyphs (appended) and returns its width. Where the line
  // can be spliced later (left to right in a left-to-right paragraph, no
  // letter spacing, no features on ranges), spliceable is set and its split points are appended to splits.
  std::int64_t shapeLine(const std::u32string& text, std::vector<PlacedGlyph>& glyphs,
                         std::vector<SplitPoint>* splits, bool& spliceable);

  // Shapes the runs (in visual order) and places their glyphs from the pen
  // position given, appending to glyphs; returns the pen position after them.
  // With splits, the runs are left to right in logical order, and where the
  // line may be split later is appended (glyph indices counted in glyphs);
  // the start of the first run is not: the caller knows its state.
  std::int64_t placeRuns(const std::u32string& text, const std::vector<Run>& runs, std::int64_t pen,
                         std::vector<PlacedGlyph>& glyphs, std::vector<SplitPoint>* splits);

  Itemiser& itemiser() { return itemiser_; }
  // The scale of one of this font's faces: every face is used at the same em.
  FaceScale scaleOf(const StyledFace& face) const;

 private:
  Itemiser itemiser_;
  PieceShaper shaper_;
  double em_;
  double letterSpacing_ = 0;
  bool rangedFeatures_ = false;
  bool rtlParagraph_ = false;  // the options' direction sets the paragraph right to left
  ShapedRun runGlyphs_;  // the run being shaped, logical order
  // Advances rounded to pixels at one scale, by their font units (a line
  // has few distinct advances): the slot of units u is u's low bits. A slot
  // of an older generation is empty; each new scale is a new generation.
  struct RoundedAdvance {
    std::int32_t units;
    std::uint32_t generation;
    std::int64_t pixels;
  };
  static constexpr std::size_t kAdvanceSlots = 128;
  std::array<RoundedAdvance, kAdvanceSlots> advances_{};
  std::uint32_t advancesGeneration_ = 0;
  double advancesScale_ = 0;  // the unitToPixel of this generation
  int advancesBold_ = 0;      // and its bold units
};

}  // namespace fontengine
