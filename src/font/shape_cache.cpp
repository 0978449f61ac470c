// The shaped-piece cache, least recently used out first.

#include "font/private/shape_cache.h"

namespace fontengine {

namespace {
// What an entry costs besides its key and glyphs: list node, index node, vector
// and string headers.
constexpr std::size_t kEntryOverhead = 128;
}  // namespace

const std::vector<ShapedGlyph>* ShapeCache::find(std::u32string_view key) {
  auto it = index_.find(key);
  if (it == index_.end()) {
    ++misses_;
    return nullptr;
  }
  ++hits_;
  lru_.splice(lru_.begin(), lru_, it->second);
  return &it->second->glyphs;
}

void ShapeCache::insert(std::u32string_view key, std::vector<ShapedGlyph>&& glyphs) {
  if (auto it = index_.find(key); it != index_.end()) {
    bytes_ -= it->second->bytes;
    lru_.erase(it->second);
    index_.erase(it);
  }
  glyphs.shrink_to_fit();
  const std::size_t bytes =
      key.size() * sizeof(char32_t) + glyphs.size() * sizeof(ShapedGlyph) + kEntryOverhead;
  lru_.push_front(Entry{std::u32string(key), std::move(glyphs), bytes});
  index_.emplace(std::u32string_view(lru_.front().key), lru_.begin());
  bytes_ += bytes;
  while (bytes_ > limit_ && !lru_.empty()) evictOldest();
}

void ShapeCache::evictOldest() {
  index_.erase(std::u32string_view(lru_.back().key));
  bytes_ -= lru_.back().bytes;
  lru_.pop_back();
}

void ShapeCache::setLimit(std::size_t bytes) {
  limit_ = bytes;
  while (bytes_ > limit_ && !lru_.empty()) evictOldest();
}

void ShapeCache::clear() {
  index_.clear();
  lru_.clear();
  bytes_ = 0;
}

ShapeCache& shapeCache() {
  static ShapeCache cache;
  return cache;
}

ShapeCacheStats shapeCacheStats() { return shapeCache().stats(); }
void setShapeCacheLimit(std::size_t bytes) { shapeCache().setLimit(bytes); }
void clearShapeCache() { shapeCache().clear(); }

}  // namespace fontengine
