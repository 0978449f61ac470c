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
// The glyphs of a run being shaped: grown by glyphs about to be written, so
// not filled as it grows.
using ShapedRun = std::vector<ShapedGlyph, pathform::NoFillAllocator<ShapedGlyph>>;

// What holds shaped pieces not stored yet: a shaper that stores the pieces of
// the stretch it shaped last only once a look-up could find them (a line never
// seen before is built without storing its pieces; the edit after it stores
// them before it looks any up).
class PendingPieces {
 public:
  virtual void storePending() = 0;  // into the cache, now
  virtual void dropPending() = 0;   // forgotten, never stored

 protected:
  ~PendingPieces() = default;
};

class ShapeCache {
 public:
  static constexpr std::size_t kDefaultBytes = 8u << 20;

  // The glyphs of a piece, in logical order (the first character's first), now
  // the most recently used; null when absent. Valid until the next insert.
  const std::vector<ShapedGlyph>* find(std::u32string_view key) {
    storePending();
    const auto* entry = cache_.find(key);
    return entry ? &entry->value : nullptr;
  }
  // Stores a piece; the least recently used go until the bound holds again.
  // start is the hash of where it starts (see mayStartAt).
  void insert(std::u32string_view key, std::vector<ShapedGlyph>&& glyphs, std::uint64_t start);
  // False when no piece stored with that start hash can be in the cache: the
  // look-ups there would all miss (counted as misses).
  bool mayStartAt(std::uint64_t start) {
    storePending();
    const std::uint64_t bit = start & (kFilterBits - 1);
    if (((current_[bit / 64] | previous_[bit / 64]) >> (bit % 64)) & 1) return true;
    ++filteredMisses_;
    return false;
  }
  void setLimit(std::size_t bytes) {
    storePending();
    cache_.setLimit(bytes);
  }
  void clear();
  // Pieces held back by holder, stored before the next look-up, count or
  // limit; another holder's are stored now. One holder at a time.
  void holdPending(PendingPieces* holder) {
    if (pending_ != holder) storePending();
    pending_ = holder;
  }
  // The holder goes: what it held is never stored.
  void forgetPending(PendingPieces* holder) {
    if (pending_ == holder) pending_ = nullptr;
  }
  void storePending() {
    if (PendingPieces* holder = pending_) {
      pending_ = nullptr;
      holder->storePending();
    }
  }
  // The counts (shapeCacheStats stores held-back pieces first).
  ShapeCacheStats stats() const {
    ShapeCacheStats s = cache_.counts();
    s.misses += filteredMisses_;
    return s;
  }

 private:
  static constexpr std::size_t kFilterBits = std::size_t{1} << 18;  // per generation
  // Starts noted in a generation before the next begins: a quarter of its bits.
  static constexpr std::size_t kGenerationNotes = kFilterBits / 4;
  using Bits = std::array<std::uint64_t, kFilterBits / 64>;

  lru::Cache<std::u32string, std::vector<ShapedGlyph>> cache_{kDefaultBytes};
  Bits current_{};
  Bits previous_{};
  std::size_t notes_ = 0;  // starts noted in the current generation
  PendingPieces* pending_ = nullptr;
  std::uint64_t filteredMisses_ = 0;
};

ShapeCache& shapeCache();

}  // namespace fontengine
