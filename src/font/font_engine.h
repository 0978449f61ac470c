// The font engine's interface to the graphics layer: realised fonts (layout and
// glyph outlines), installed families, face provenance and the caches' bounds.
// Free of FreeType, HarfBuzz, fontconfig and FriBidi types; those stay in the
// engine's private headers (src/font/private): face (opened faces), font_match
// (fontconfig), itemiser (runs by face, script and level), piece_shaper
// (HarfBuzz, shaped pieces), line_shaper (a line placed in pixels),
// line_splicer (an edit spliced into the last layout), last_layouts (the
// store of last layouts), bidi (visual order), shape_cache, glyph_outline
// (outline loading), glyph_cache. face_scale.h converts font units to pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win32/lru_cache.h"
#include "win32/path.h"
#include "win32/wintypes.h"

namespace fontengine {

class Face;
struct FontSetup;

// A face as used at one style: the synthetic emboldening and slant apply when the
// requested style is bolder or more slanted than the face itself.
struct StyledFace {
  Face* face = nullptr;
  bool syntheticBold = false;
  bool syntheticItalic = false;
};

// The path model's types, under the names the engine has always used.
using pathform::PathData;
using pathform::PointStore;
using pathform::TypeStore;
using pathform::PathSource;

// One glyph placed on the line, in whole pixels relative to the text origin
// (x from the left edge, y from the baseline, downwards).
struct PlacedGlyph {
  StyledFace face;
  std::uint32_t glyph = 0;
  std::uint32_t cluster = 0;  // code point index of the first character of its cluster
  char32_t codePoint = 0;     // that character
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t penX = 0;     // the pen position the glyph is drawn from (x without the glyph's own offset)
  std::int64_t advance = 0;  // how far the glyph moves the pen, in whole pixels (letter spacing not counted)
};

// A line as laid out: its glyphs in drawing order and its width.
struct LineLayout {
  const std::vector<PlacedGlyph>* glyphs = nullptr;
  std::int64_t width = 0;
  // Names this layout (its font and text) while the engine keeps it; 0 when it
  // is not kept (a line longer than the engine keeps).
  std::uint64_t serial = 0;
  // How the layout came from the one before it, when typing changed the line in
  // one place and only the stretch around the change was shaped again (from is
  // 0 otherwise). Glyphs with a cluster below keptBefore are the previous
  // layout's, unchanged, and come first; glyphs [changedFirst, changedEnd) are
  // new; the glyphs after them are the previous layout's glyphs from cluster
  // resumeFrom on, in the same order, their clusters moved by clusterShift and
  // their x and pen position by dx. Lines in a single direction, without letter
  // spacing, only: clusters never decrease along such a line.
  struct Splice {
    std::uint64_t from = 0;
    std::uint32_t keptBefore = 0;
    std::uint32_t resumeFrom = 0;
    std::int64_t clusterShift = 0;
    std::int64_t dx = 0;
    std::size_t changedFirst = 0;
    std::size_t changedEnd = 0;
  } splice;
};

// A logical font resolved to faces and pixel metrics.
class RealizedFont {
 public:
  virtual ~RealizedFont() = default;
  // Pixels per em of every face used for this font.
  virtual double emPixels() const = 0;
  virtual std::int64_t ascent() const = 0;
  virtual std::int64_t descent() const = 0;
  // The family name of the primary face.
  virtual const std::string& familyName() const = 0;
  // The file of the primary face (for diagnostics and tests).
  virtual const std::string& fileName() const = 0;
  // The id of the primary face (as PathSource records carry); -1 when there is none.
  virtual int primaryFaceId() const = 0;
  // The language text is shaped in, as a BCP 47 tag spelled as given: the
  // options' language, else the character set's; empty for HarfBuzz's default.
  virtual const std::string& shapingLanguage() const = 0;
  virtual const LOGFONTA& logFont() const = 0;
  // Underline and strike-out bands as (top, height) in pixels relative to the baseline.
  virtual void underlineBand(std::int64_t& top, std::int64_t& height) const = 0;
  virtual void strikeOutBand(std::int64_t& top, std::int64_t& height) const = 0;

  // Shapes a UTF-8 text as one line. The layout is the engine's own, valid until
  // the next layout by any realised font.
  virtual LineLayout layoutLine(std::string_view utf8) = 0;
  // The same, copied: returns the line's width (sum of the rounded advances) and
  // fills glyphs with their placement.
  std::int64_t layout(std::string_view utf8, std::vector<PlacedGlyph>& glyphs) {
    const LineLayout line = layoutLine(utf8);
    glyphs.assign(line.glyphs->begin(), line.glyphs->end());
    return line.width;
  }
  // Appends glyphs' outlines, in order, at the given pixel origin (x, baseline
  // y). A line's glyphs go in one call: the work each call has besides the
  // points is a good part of a line never built before.
  virtual void appendOutlines(const PlacedGlyph* glyphs, std::size_t count, std::int64_t originX,
                              std::int64_t originY, PathData& path) = 0;
  void appendOutlines(const std::vector<PlacedGlyph>& glyphs, std::int64_t originX, std::int64_t originY,
                      PathData& path) {
    appendOutlines(glyphs.data(), glyphs.size(), originX, originY, path);
  }
};

// How many layouts were made by splicing the one before (for tests and
// measurements).
std::uint64_t splicedLayoutCount();

// A glyph drawn whose outline could not be loaded (its data is damaged or cut
// short): it was drawn empty.
struct FailedGlyph {
  int faceId = -1;          // as a PathSource names the face
  std::uint32_t glyph = 0;
  char32_t codePoint = 0;   // the first character it was drawn for
};
// The glyphs drawn empty since the last take: each face and glyph once, the
// first kFailedGlyphLimit of them; count is every glyph drawn so.
inline constexpr std::size_t kFailedGlyphLimit = 64;
struct FailedGlyphs {
  std::vector<FailedGlyph> glyphs;
  std::uint64_t count = 0;
};
// Notes a glyph drawn empty because its outline could not be loaded.
void noteFailedGlyph(int faceId, std::uint32_t glyph, char32_t codePoint);
// The failed glyphs noted since the last take, forgotten here.
FailedGlyphs takeFailedGlyphs();

// Resolves a logical font, with options when a setup is given (font_options.h).
// Never returns null: when no face can be opened at all, a font without glyphs
// is returned (text then has width 0 and no outline).
std::shared_ptr<RealizedFont> realize(const LOGFONTA& logfont, std::shared_ptr<const FontSetup> setup = nullptr);

// An installed scalable family and the character sets its languages cover.
struct FamilyInfo {
  std::string name;
  std::vector<BYTE> charsets;
  bool fixedPitch = false;
};
// Every installed scalable family, sorted by name (case-insensitive).
std::vector<FamilyInfo> listFamilies();

// What the engine knows of an opened face, by the id a PathSource carries.
struct FaceInfo {
  std::string file;
  int index = 0;          // face index within the file
  std::string family;
  std::string style;
  int unitsPerEm = 0;
  std::string variation;  // variable-font coordinates, "wght=650,wdth=80"; empty at the default
};
// False when no face has that id.
bool faceInfo(int faceId, FaceInfo& info);
// The glyph's name where the face has glyph names (a post table or CFF); empty otherwise.
std::string glyphName(int faceId, std::uint32_t glyph);

// Adds a font file for this process only; returns the number of faces added.
int addPrivateFontFile(const std::string& fileName);
// The same, without the count: the file is read for its faces only when
// fontconfig is next asked (a match, a fallback, the family list), so that a
// build in the file's own face does not wait for it.
void addPrivateFontFileLater(const std::string& fileName);

// What a cache bounded in bytes holds and how well it serves: entries, bytes,
// limitBytes, hits, misses.
using CacheStats = lru::Counts;

// Glyph outline cache statistics and bound (bytes of cached points and types).
using GlyphCacheStats = CacheStats;
GlyphCacheStats glyphCacheStats();
void setGlyphCacheLimit(std::size_t bytes);
void clearGlyphCache();

// Shaped-piece cache statistics and bound (bytes of keys, glyphs and bookkeeping).
// Pieces of lines shaped before are reused; clearing it makes the next layout
// shape every run whole.
using ShapeCacheStats = CacheStats;
ShapeCacheStats shapeCacheStats();
void setShapeCacheLimit(std::size_t bytes);
void clearShapeCache();

// Forgets every font's last layout: the next layout of any line is made anew
// (from the glyph outline cache alone when the shaped-piece cache is cleared
// too). For benchmarks and tests of a line never laid out before.
void clearLastLayouts();

}  // namespace fontengine
