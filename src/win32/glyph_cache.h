// The glyph outline cache: outlines in pixels relative to the glyph origin, keyed
// by face, em size, synthetic style and glyph. Bounded in bytes (points, types
// and bookkeeping of every entry; 64 MiB unless setGlyphCacheLimit says
// otherwise), least recently used out first. No FreeType types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

#include "win32/font_engine.h"

namespace fontengine {

struct GlyphKey {
  const Face* face;
  double em;
  bool bold;
  bool italic;
  std::uint32_t glyph;
  bool operator==(const GlyphKey& o) const {
    return face == o.face && em == o.em && bold == o.bold && italic == o.italic && glyph == o.glyph;
  }
};

struct GlyphKeyHash {
  std::size_t operator()(const GlyphKey& k) const;
};

struct CachedGlyph {
  GlyphKey key;
  PathData outline;
  std::size_t bytes;
  LONG minX, minY, maxX, maxY;  // the outline's bounds (0 when it is empty)
};

class GlyphCache {
 public:
  // Default bound.
  static constexpr std::size_t kDefaultBytes = 64u << 20;

  // The entry, now the most recently used; null when absent.
  const CachedGlyph* find(const GlyphKey& key);
  // Stores an outline and returns its entry. The newest entry stays even when it
  // alone exceeds the bound: the caller is about to copy it.
  const CachedGlyph* insert(const GlyphKey& key, PathData&& outline);
  void setLimit(std::size_t bytes);
  void clear();
  GlyphCacheStats stats() const { return {lru_.size(), bytes_, limit_, hits_, misses_}; }

 private:
  void evictOldest();

  std::list<CachedGlyph> lru_;
  std::unordered_map<GlyphKey, std::list<CachedGlyph>::iterator, GlyphKeyHash> index_;
  std::size_t bytes_ = 0;
  std::size_t limit_ = kDefaultBytes;
  std::uint64_t hits_ = 0;
  std::uint64_t misses_ = 0;
};

// The process's one glyph cache.
GlyphCache& glyphCache();

}  // namespace fontengine
