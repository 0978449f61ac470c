// The shaped-piece cache, least recently used out first.

#include "font/private/shape_cache.h"

namespace fontengine {

namespace {
// What an entry costs besides its key and glyphs: list node, index node, vector
// and string headers.
constexpr std::size_t kEntryOverhead = 128;
}  // namespace

void ShapeCache::insert(std::u32string_view key, std::vector<ShapedGlyph>&& glyphs) {
  glyphs.shrink_to_fit();
  const std::size_t bytes =
      key.size() * sizeof(char32_t) + glyphs.size() * sizeof(ShapedGlyph) + kEntryOverhead;
  cache_.insert(std::u32string(key), std::move(glyphs), bytes);
}

ShapeCache& shapeCache() {
  static ShapeCache cache;
  return cache;
}

ShapeCacheStats shapeCacheStats() { return shapeCache().stats(); }
void setShapeCacheLimit(std::size_t bytes) { shapeCache().setLimit(bytes); }
void clearShapeCache() { shapeCache().clear(); }

}  // namespace fontengine
