// The glyph outline cache and its statistics (see glyph_cache.h).

#include "font/private/glyph_cache.h"

namespace fontengine {

const CachedGlyph* GlyphCache::insert(const GlyphKey& key, PathData&& outline) {
  // An entry's cost: its node (key, outline, bounds and cost), 64 bytes of
  // index and allocation bookkeeping, and the outline's storage.
  const std::size_t bytes = sizeof(Cache::Entry) + 64 + outline.points.capacity() * sizeof(TPoint) +
                            outline.types.capacity();
  const pathform::Bounds<LONG> b = pathform::boundsOf(outline.points.data(), outline.points.size());
  return &cache_.insert(key, CachedGlyph{std::move(outline), b.minX, b.minY, b.maxX, b.maxY}, bytes,
                        lru::Newest::Stays)
              ->value;
}

GlyphCacheStats glyphCacheStats() { return glyphCache().stats(); }
void setGlyphCacheLimit(std::size_t bytes) { glyphCache().setLimit(bytes); }
void clearGlyphCache() { glyphCache().clear(); }

}  // namespace fontengine
