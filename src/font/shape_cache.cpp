// The shaped-piece cache, least recently used out first.

#include "font/private/shape_cache.h"

namespace fontengine {

namespace {
// What an entry costs besides its key and glyphs: list node, index node, vector
// and string headers.
constexpr std::size_t kEntryOverhead = 128;
}  // namespace

void ShapeCache::insert(std::u32string_view key, std::vector<ShapedGlyph>&& glyphs, std::uint64_t start) {
  glyphs.shrink_to_fit();
  const std::size_t bytes =
      key.size() * sizeof(char32_t) + glyphs.size() * sizeof(ShapedGlyph) + kEntryOverhead;
  cache_.insert(std::u32string(key), std::move(glyphs), bytes);
  // Pieces stored more than a generation ago may be found no more: only a
  // look-up that would have hit is lost, never a wrong answer given.
  if (++notes_ > kGenerationNotes) {
    previous_ = current_;
    current_.fill(0);
    notes_ = 1;
  }
  const std::uint64_t bit = start & (kFilterBits - 1);
  current_[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

void ShapeCache::clear() {
  if (PendingPieces* holder = pending_) {
    pending_ = nullptr;
    holder->dropPending();
  }
  cache_.clear();
  current_.fill(0);
  previous_.fill(0);
  notes_ = 0;
}

ShapeCache& shapeCache() {
  static ShapeCache cache;
  return cache;
}

ShapeCacheStats shapeCacheStats() {
  shapeCache().storePending();
  return shapeCache().stats();
}
void setShapeCacheLimit(std::size_t bytes) { shapeCache().setLimit(bytes); }
void clearShapeCache() { shapeCache().clear(); }

}  // namespace fontengine
