// The shaped-piece cache: glyphs as shaping gave them (font units) for a piece
// of a run, keyed by everything the shaping call saw: face, script, direction,
// language, features, the piece's text and the context around it. Bounded in
// bytes (keys, glyphs and bookkeeping of every entry; 8 MiB unless
// setShapeCacheLimit says otherwise), least recently used out first. One per
// process, shared by every realised font. No HarfBuzz types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "font/font_engine.h"

namespace fontengine {

// A glyph as shaping gives it, in font units.
struct ShapedGlyph {
  std::uint32_t glyph;
  std::int32_t xAdvance, xOffset, yOffset;
  std::uint32_t cluster;  // code point index from the start of its piece
};

class ShapeCache {
 public:
  static constexpr std::size_t kDefaultBytes = 8u << 20;

  // The glyphs of a piece, in logical order (the first character's first), now
  // the most recently used; null when absent. Valid until the next insert.
  const std::vector<ShapedGlyph>* find(std::u32string_view key);
  // Stores a piece; the least recently used go until the bound holds again.
  void insert(std::u32string_view key, std::vector<ShapedGlyph>&& glyphs);
  void setLimit(std::size_t bytes);
  void clear();
  ShapeCacheStats stats() const { return {lru_.size(), bytes_, limit_, hits_, misses_}; }

 private:
  struct Entry {
    std::u32string key;
    std::vector<ShapedGlyph> glyphs;
    std::size_t bytes;
  };
  void evictOldest();

  std::list<Entry> lru_;  // most recently used first
  std::unordered_map<std::u32string_view, std::list<Entry>::iterator> index_;  // views into the entries' keys
  std::size_t bytes_ = 0;
  std::size_t limit_ = kDefaultBytes;
  std::uint64_t hits_ = 0;
  std::uint64_t misses_ = 0;
};

ShapeCache& shapeCache();

}  // namespace fontengine
