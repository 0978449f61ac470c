// Where a run is shaped: with HarfBuzz (this font's buffer, features, language
// and overrides), in pieces that are reused from the shaped-piece cache where a
// line shaped before had them, the rest shaped in stretches with the line
// around them as context and stored back cut where HarfBuzz reports it safe.
#pragma once

#include <hb.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "font/private/itemiser.h"
#include "font/private/shape_cache.h"

namespace fontengine {

class Face;
struct FontSetup;

// Everything one shaping call sees besides the text. Built in one place
// (params) and turned into a cache key in one place (shapeKey).
struct ShapeParams {
  hb_script_t script;
  hb_direction_t direction;
  hb_language_t language;
  const hb_feature_t* features;
  unsigned featureCount;
};

// The characters of a line from `first` on (all of them, or the window a piece
// and its context need), indexed by their position in the line.
struct LineChars {
  const char32_t* chars;
  std::size_t first;   // the line's position of chars[0]
  std::size_t length;  // the whole line's
  char32_t operator[](std::size_t i) const { return chars[i - first]; }
};

// A run's shaped glyphs: in the ShapedRun given to shapeRun, in logical order,
// or, where one HarfBuzz call shaped the whole run, left in HarfBuzz's buffer
// (its order: a right-to-left run last glyph first) rather than copied. They
// stay there until the shaper shapes again.
struct RunGlyphs {
  const ShapedGlyph* logical = nullptr;  // null: in HarfBuzz's buffer
  const hb_glyph_info_t* info = nullptr;
  const hb_glyph_position_t* pos = nullptr;
  std::size_t count = 0;
  bool reversed = false;  // HarfBuzz's order is the reverse of logical order (a right-to-left run)

  // Glyph i in logical order.
  ShapedGlyph operator[](std::size_t i) const { return logical ? logical[i] : inBuffer(bufferIndex(i)); }
  // Where glyph i in logical order stands in HarfBuzz's buffer.
  std::size_t bufferIndex(std::size_t i) const { return reversed ? count - 1 - i : i; }
  // Glyph h in HarfBuzz's order (in its buffer).
  ShapedGlyph inBuffer(std::size_t h) const {
    return ShapedGlyph{info[h].codepoint, pos[h].x_advance, pos[h].x_offset, pos[h].y_offset, info[h].cluster};
  }
};

class PieceShaper final : private PendingPieces {
 public:
  // What HarfBuzz keeps of the text around an item: a piece's shaping context.
  static constexpr std::size_t kContext = 5;

  // The platform's text output neither kerns nor forms ligatures: both off,
  // then the setup's features (may be null), which may turn them back on; its
  // language and script override language and each run's own. Each run's
  // direction is its bidirectional level's.
  PieceShaper(const FontSetup* setup, hb_language_t language);
  ~PieceShaper();
  PieceShaper(const PieceShaper&) = delete;
  PieceShaper& operator=(const PieceShaper&) = delete;

  // The shaping call's inputs for a run.
  ShapeParams params(const Run& run) const;

  // Shapes one run (clusters from the start of the line), into out (emptied
  // first) unless one HarfBuzz call shaped all of it. With notePieces, where
  // each piece or stretch after the first begins is noted in pieceStarts()
  // (position, index of its first glyph in logical order), which the caller
  // empties before each run.
  RunGlyphs shapeRun(const std::u32string& text, const Run& run, const ShapeParams& params, ShapedRun& out,
                     bool notePieces);
  std::vector<std::pair<std::size_t, std::size_t>>& pieceStarts() { return pieceStarts_; }

 private:
  static constexpr std::size_t kMaxPiece = 256;  // longest piece between candidate cuts
  static constexpr std::size_t kShortRun = 32;   // runs shorter are cut without flags (findCuts)
  static constexpr std::size_t kCutFlagsKept = std::size_t{1} << 16;  // bytes of cutFlags_ kept between runs
  static constexpr std::size_t kLookAhead = 4;   // pieces tried from one position (cuts found unsafe merge pieces)
  // The most text (with its context) a stretch's held-back pieces keep; a
  // longer stretch stores its pieces at once.
  static constexpr std::size_t kPendingBytes = 256u << 10;

  void findCuts(const std::u32string& text, std::size_t s, std::size_t e);
  // Shapes a stretch and appends its glyphs to out, or, with inPlace, leaves
  // them in HarfBuzz's buffer and returns where they are.
  RunGlyphs shapeStretch(const std::u32string& text, std::size_t from, std::size_t to, std::size_t firstCut,
                         std::size_t endCut, const Face* face, const ShapeParams& params, ShapedRun& out,
                         bool notePieces, bool inPlace);
  void storePiece(const LineChars& text, std::size_t from, std::size_t to, const RunGlyphs& shaped,
                  std::size_t glyphFrom, std::size_t glyphTo, const Face* face, const ShapeParams& params,
                  std::uint64_t runHash);
  void storePending() override;
  void dropPending() override;
  // The key of a piece, built in key.
  const std::u32string& shapeKey(const LineChars& text, std::size_t from, std::size_t to, const Face* face,
                                 const ShapeParams& params, std::u32string& key) const;
  std::uint64_t inputsHash(const Face* face, const ShapeParams& params) const;
  std::uint64_t startHash(const LineChars& text, std::size_t from, std::uint64_t runHash) const;

  std::vector<hb_feature_t> features_;
  hb_language_t language_;
  hb_script_t scriptOverride_ = HB_SCRIPT_INVALID;
  bool rangedFeatures_ = false;  // a feature applies to a range of the line: keys carry the position
  hb_buffer_t* buffer_ = nullptr;
  std::uint64_t runHash_ = 0;            // inputsHash of the run being shaped
  std::u32string keyBuf_;                // the key being looked up or stored
  std::vector<std::size_t> cuts_;        // candidate cuts of the run being shaped
  std::vector<std::uint8_t> cutFlags_;   // whether each of its positions is one (findCuts)
  std::vector<ShapedGlyph> hitCopy_;
  std::vector<std::pair<std::size_t, std::size_t>> pieceStarts_;  // of the run being shaped, when noted
  // The pieces of the stretch shaped last, not stored yet (PendingPieces):
  // the line, HarfBuzz's buffer the stretch was shaped in, and where each
  // piece lies in it.
  struct HeldPiece {
    std::size_t from, to;            // characters of the line
    std::size_t glyphFrom, glyphTo;  // glyphs in logical order
  };
  std::u32string heldText_;  // the stretch and its context
  std::size_t heldTextFrom_ = 0, heldLineLength_ = 0;
  hb_buffer_t* heldBuffer_ = nullptr;
  bool heldRtl_ = false;
  std::vector<HeldPiece> held_;
  const Face* heldFace_ = nullptr;
  ShapeParams heldParams_{};
  std::uint64_t heldRunHash_ = 0;
  std::u32string storeKey_;  // the key being stored (a look-up's may be in keyBuf_)
};

}  // namespace fontengine
