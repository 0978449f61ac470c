// The glyph outline cache: outlines in pixels relative to the glyph origin, keyed
// by face, em size, synthetic style and glyph. Bounded in bytes (points, types
// and bookkeeping of every entry; 64 MiB unless setGlyphCacheLimit says
// otherwise), least recently used out first. No FreeType types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <unordered_map>

#include "font/font_engine.h"

namespace fontengine {

// The face pointer stands for the file, the face index and the variation
// coordinates: a face at other coordinates is another Face (FaceStore), and faces
// are never freed, so outlines of different instances never share an entry.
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
  std::size_t operator()(const GlyphKey& k) const {
    std::uint64_t emBits;
    std::memcpy(&emBits, &k.em, sizeof emBits);
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(k.face);
    h = h * 0x9E3779B97F4A7C15ull ^ emBits;
    h = h * 0x9E3779B97F4A7C15ull ^ (std::uint64_t(k.glyph) << 2 | (k.bold ? 1 : 0) | (k.italic ? 2 : 0));
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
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

  // The entry, now the most recently used; null when absent. Inline: every glyph
  // drawn asks.
  const CachedGlyph* find(const GlyphKey& key) {
    auto it = index_.find(key);
    if (it == index_.end()) {
      ++misses_;
      return nullptr;
    }
    ++hits_;
    lru_.splice(lru_.begin(), lru_, it->second);
    return &*it->second;
  }
  // Stores an outline and returns its entry. The newest entry stays even when it
  // alone exceeds the bound: the caller is about to copy it.
  const CachedGlyph* insert(const GlyphKey& key, PathData&& outline);
  void setLimit(std::size_t bytes);
  void clear();
  GlyphCacheStats stats() const { return {lru_.size(), bytes_, limit_, hits_, misses_}; }
  // Counts a hit that a caller served from an entry it remembered (see epoch).
  void countHit() { ++hits_; }
  // Changes whenever an entry may have gone (eviction, clear): an entry pointer
  // taken while the epoch had its present value is still valid. Callers that
  // remember entries across lookups check it instead of looking up again.
  std::uint64_t epoch() const { return epoch_; }

 private:
  void evictOldest();

  std::list<CachedGlyph> lru_;
  std::unordered_map<GlyphKey, std::list<CachedGlyph>::iterator, GlyphKeyHash> index_;
  std::size_t bytes_ = 0;
  std::size_t limit_ = kDefaultBytes;
  std::uint64_t hits_ = 0;
  std::uint64_t misses_ = 0;
  std::uint64_t epoch_ = 0;
};

// The process's one glyph cache.
inline GlyphCache& glyphCache() {
  static GlyphCache cache;
  return cache;
}

}  // namespace fontengine
