// The glyph outline cache and its statistics (see glyph_cache.h).

#include "font/private/glyph_cache.h"

#include <utility>

namespace fontengine {

// Stores glyph outlines in a size-limited cache and keeps a separate tally of glyphs that failed.
// insert takes over an outline, pads it, charges its bytes and returns a pointer to the stored
// entry; noteFailedGlyph fills the tally and takeFailedGlyphs hands it over and empties it.
const CachedGlyph* GlyphCache::insert(const GlyphKey& key, PathData&& outline, bool failed) {
  const std::size_t count = outline.points.size();
  // Measured before padding, since the added (0, 0) points would stretch the box.
  const pathform::Bounds<LONG> b = pathform::boundsOf(outline.points.data(), count);
  constexpr LONG kNear = CachedGlyph::kNear;
  const bool near = b.minX >= -kNear && b.minY >= -kNear && b.maxX <= kNear && b.maxY <= kNear;
  // Rounds up to whole copy steps: were the step 8, 13 points would take 16 slots. The entry still
  // records 13.
  const std::size_t padded = (count + CachedGlyph::kCopyStep - 1) / CachedGlyph::kCopyStep * CachedGlyph::kCopyStep;
  outline.types.resize(count, BYTE{0});
  outline.points.insert(outline.points.end(), padded - count, TPoint{0, 0});
  outline.types.insert(outline.types.end(), padded - count, BYTE{0});
  // An entry's cost: its node (key, outline, bounds and cost), 64 bytes of
  // index and allocation bookkeeping, and the outline's storage.
  const std::size_t bytes = sizeof(Cache::Entry) + 64 + outline.points.capacity() * sizeof(TPoint) +
                            outline.types.capacity();
  return &cache_.insert(key,
                        CachedGlyph{std::move(outline.points), std::move(outline.types), count, b.minX, b.minY,
                                    b.maxX, b.maxY, failed, near},
                        bytes, lru::Newest::Stays)
              ->value;
}

namespace {

FailedGlyphs& failedGlyphs() {
  static FailedGlyphs failed;
  return failed;
}

}  // namespace

void noteFailedGlyph(int faceId, std::uint32_t glyph, char32_t codePoint) {
  FailedGlyphs& f = failedGlyphs();
  // Counts repeated failures too, whereas the list holds a face and glyph pair once and stops
  // growing at its limit.
  ++f.count;
  for (const FailedGlyph& g : f.glyphs)
    if (g.faceId == faceId && g.glyph == glyph) return;
  if (f.glyphs.size() < kFailedGlyphLimit) f.glyphs.push_back(FailedGlyph{faceId, glyph, codePoint});
}

FailedGlyphs takeFailedGlyphs() { return std::exchange(failedGlyphs(), FailedGlyphs{}); }

GlyphCacheStats glyphCacheStats() { return glyphCache().stats(); }
void setGlyphCacheLimit(std::size_t bytes) { glyphCache().setLimit(bytes); }
void clearGlyphCache() { glyphCache().clear(); }

}  // namespace fontengine
