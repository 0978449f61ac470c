// The glyph outline cache and its statistics (see glyph_cache.h).

#include "font/private/glyph_cache.h"

#include <algorithm>

namespace fontengine {

const CachedGlyph* GlyphCache::insert(const GlyphKey& key, PathData&& outline) {
  const std::size_t bytes = sizeof(CachedGlyph) + 64 + outline.points.capacity() * sizeof(TPoint) +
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
  lru_.push_front(CachedGlyph{key, std::move(outline), bytes, minX, minY, maxX, maxY});
  index_[key] = lru_.begin();
  bytes_ += bytes;
  while (bytes_ > limit_ && lru_.size() > 1) evictOldest();
  return &lru_.front();
}

void GlyphCache::setLimit(std::size_t bytes) {
  limit_ = bytes;
  while (bytes_ > limit_ && !lru_.empty()) evictOldest();
}

void GlyphCache::clear() {
  ++epoch_;
  lru_.clear();
  index_.clear();
  bytes_ = 0;
}

void GlyphCache::evictOldest() {
  ++epoch_;
  bytes_ -= lru_.back().bytes;
  index_.erase(lru_.back().key);
  lru_.pop_back();
}

GlyphCacheStats glyphCacheStats() { return glyphCache().stats(); }
void setGlyphCacheLimit(std::size_t bytes) { glyphCache().setLimit(bytes); }
void clearGlyphCache() { glyphCache().clear(); }

}  // namespace fontengine
