// The glyph outline cache: outlines in pixels relative to the glyph origin, keyed
// by face, em size, synthetic style and glyph. Bounded in bytes (points, types
// and bookkeeping of every entry; 64 MiB unless setGlyphCacheLimit says
// otherwise), least recently used out first (lru::Cache). No FreeType types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "font/font_engine.h"
#include "win32/lru_cache.h"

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

// A cached outline and its bounds. Its points and types are padded (with
// zeros) to a whole number of kCopyStep, so that a glyph is appended to a path
// in whole steps, with no loop for the rest: the padding lands where the next
// glyph's points go, or past the path's end.
struct CachedGlyph {
  static constexpr std::size_t kCopyStep = 4;
  PointStore points;
  TypeStore types;
  std::size_t count = 0;        // the outline's points, padding not counted
  LONG minX, minY, maxX, maxY;  // the outline's bounds (0 when it is empty)
  bool failed = false;          // the glyph's data could not be loaded: the outline is empty
  bool near = true;             // every point is within kNear of the origin
  // A reach that two values within it can add up to and still fit 32 bits.
  static constexpr LONG kNear = LONG{1} << 30;
};

class GlyphCache {
 public:
  // Default bound.
  static constexpr std::size_t kDefaultBytes = 64u << 20;

  // The entry, now the most recently used; null when absent. Inline: every glyph
  // drawn asks.
  const CachedGlyph* find(const GlyphKey& key) {
    const auto* entry = cache_.find(key);
    return entry ? &entry->value : nullptr;
  }
  // Stores an outline and returns its entry. The newest entry stays even when it
  // alone exceeds the bound: the caller is about to copy it.
  const CachedGlyph* insert(const GlyphKey& key, PathData&& outline, bool failed);
  void setLimit(std::size_t bytes) { cache_.setLimit(bytes); }
  void clear() { cache_.clear(); }
  GlyphCacheStats stats() const { return cache_.counts(); }
  // Counts hits that a caller served from entries it remembered (see epoch).
  void countHits(std::uint64_t n) { cache_.countHits(n); }
  // Changes whenever an entry may have gone (eviction, clear): an entry pointer
  // taken while the epoch had its present value is still valid. Callers that
  // remember entries across lookups check it instead of looking up again.
  std::uint64_t epoch() const { return cache_.epoch(); }

 private:
  using Cache = lru::Cache<GlyphKey, CachedGlyph, GlyphKeyHash>;
  Cache cache_{kDefaultBytes};
};

// The process's one glyph cache.
inline GlyphCache& glyphCache() {
  static GlyphCache cache;
  return cache;
}

}  // namespace fontengine
