// The glyph outline cache and its statistics (see glyph_cache.h).

#include "font/private/glyph_cache.h"

#include <algorithm>

namespace fontengine {

const CachedGlyph* GlyphCache::insert(const GlyphKey& key, PathData&& outline) {
  // An entry's cost: its node (key, outline, bounds and cost), 64 bytes of
  // index and allocation bookkeeping, and the outline's storage.
  const std::size_t bytes = sizeof(Cache::Entry) + 64 + outline.points.capacity() * sizeof(TPoint) +
                            outline.types.capacity();
  LONG minX = 0, minY = 0, maxX = 0, maxY = 0;
  if (!outline.points.empty()) {
    minX = maxX = outline.points[0].X;
    minY = maxY = outline.points[0].Y;
    for (const TPoint& p : outline.points) {
      minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
      minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
    }
  }
  return &cache_.insert(key, CachedGlyph{std::move(outline), minX, minY, maxX, maxY}, bytes, lru::Newest::Stays)->value;
}

GlyphCacheStats glyphCacheStats() { return glyphCache().stats(); }
void setGlyphCacheLimit(std::size_t bytes) { glyphCache().setLimit(bytes); }
void clearGlyphCache() { glyphCache().clear(); }

}  // namespace fontengine
