// The shaped-piece cache: glyphs as shaping gave them (font units) for a piece
// of a run, keyed by everything the shaping call saw: face, script, direction,
// language, features, the piece's text and the context around it. Bounded in
// bytes (keys, glyphs and bookkeeping of every entry; 8 MiB unless
// setShapeCacheLimit says otherwise), least recently used out first
// (lru::Cache). One per process, shared by every realised font. No HarfBuzz
// types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "font/font_engine.h"
#include "win32/lru_cache.h"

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
  const std::vector<ShapedGlyph>* find(std::u32string_view key) {
    const auto* entry = cache_.find(key);
    return entry ? &entry->value : nullptr;
  }
  // Stores a piece; the least recently used go until the bound holds again.
  void insert(std::u32string_view key, std::vector<ShapedGlyph>&& glyphs);
  void setLimit(std::size_t bytes) { cache_.setLimit(bytes); }
  void clear() { cache_.clear(); }
  ShapeCacheStats stats() const { return cache_.counts(); }

 private:
  lru::Cache<std::u32string, std::vector<ShapedGlyph>> cache_{kDefaultBytes};
};

ShapeCache& shapeCache();

}  // namespace fontengine
