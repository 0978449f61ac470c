// The one cache bounded in bytes, least recently used out first: each entry
// is stored with what it costs (its owner counts its key, value and
// bookkeeping), and inserting past the bound evicts from the oldest end. It
// counts hits and misses, and an epoch that changes whenever an entry may have
// gone, so that a caller may hold on to entries between look-ups. Header-only,
// no font library and no toolkit: every layer's caches use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace lru {

// What the index is keyed on: the key itself, or, for a string key, a view of
// the entry's own string (so that the key is stored once, and looked up
// without making a string).
template <class Key>
struct IndexKey {
  using type = Key;
};
template <class Char, class Traits, class Alloc>
struct IndexKey<std::basic_string<Char, Traits, Alloc>> {
  using type = std::basic_string_view<Char, Traits>;
};

// What a cache holds and how well it serves.
struct Counts {
  std::size_t entries = 0;     // entries held
  std::size_t bytes = 0;       // bytes held, as the owner counts them
  std::size_t limitBytes = 0;  // the bound
  std::uint64_t hits = 0;      // look-ups answered from the cache
  std::uint64_t misses = 0;    // look-ups that found nothing
};

// Whether an insert may evict the entry it has just made (when that entry
// alone exceeds the bound) or keeps it for the caller, who is about to use it.
enum class Newest { MayGo, Stays };

template <class Key, class Value, class Hash = std::hash<typename IndexKey<Key>::type>,
          class Equal = std::equal_to<typename IndexKey<Key>::type>>
class Cache {
 public:
  using Lookup = typename IndexKey<Key>::type;
  struct Entry {
    Key key;
    Value value;
    std::size_t bytes;  // what the entry costs against the bound
  };

  // At most limitBytes together and, when given, at most maxEntries entries.
  explicit Cache(std::size_t limitBytes, std::size_t maxEntries = SIZE_MAX)
      : limit_(limitBytes), maxEntries_(maxEntries) {}
  Cache(const Cache&) = delete;
  Cache& operator=(const Cache&) = delete;

  // The entry, now the most recently used; null when absent. Inline: callers
  // ask for every glyph and piece.
  Entry* find(const Lookup& key) {
    auto it = index_.find(key);
    if (it == index_.end()) {
      ++misses_;
      return nullptr;
    }
    ++hits_;
    lru_.splice(lru_.begin(), lru_, it->second);
    return &*it->second;
  }

  // Stores an entry of the given cost as the most recently used, replacing one
  // with an equal key, then evicts the least recently used until the bound
  // holds (the new entry last, or never with Newest::Stays). Returns the new
  // entry, null when it was evicted at once.
  Entry* insert(Key key, Value value, std::size_t bytes, Newest newest = Newest::MayGo) {
    erase(Lookup(key));
    lru_.push_front(Entry{std::move(key), std::move(value), bytes});
    index_.emplace(Lookup(lru_.front().key), lru_.begin());
    bytes_ += bytes;
    const std::size_t keep = newest == Newest::Stays ? 1 : 0;
    while ((bytes_ > limit_ || lru_.size() > maxEntries_) && lru_.size() > keep) evictOldest();
    return lru_.empty() ? nullptr : &lru_.front();
  }

  // An entry changed in place: its new cost, and it becomes the most recently
  // used; the others go, least recently used first, until the bound holds.
  // False when the key is absent.
  bool setBytes(const Lookup& key, std::size_t bytes) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    bytes_ = bytes_ - it->second->bytes + bytes;
    it->second->bytes = bytes;
    lru_.splice(lru_.begin(), lru_, it->second);
    while (bytes_ > limit_ && lru_.size() > 1) evictOldest();
    return true;
  }

  // Drops the entry with that key, if any.
  void erase(const Lookup& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    ++epoch_;
    bytes_ -= it->second->bytes;
    lru_.erase(it->second);
    index_.erase(it);
  }

  // Changes the bound, evicting (every entry, if need be) until it holds.
  void setLimit(std::size_t bytes) {
    limit_ = bytes;
    while (bytes_ > limit_ && !lru_.empty()) evictOldest();
  }
  // Drops every entry; the hit and miss counts stay.
  void clear() {
    ++epoch_;
    index_.clear();
    lru_.clear();
    bytes_ = 0;
  }

  Counts counts() const { return {lru_.size(), bytes_, limit_, hits_, misses_}; }
  std::size_t bytes() const { return bytes_; }
  std::size_t limit() const { return limit_; }
  // Counts hits that a caller served from entries it remembered (see epoch).
  void countHits(std::uint64_t n) { hits_ += n; }
  // Changes whenever an entry may have gone (eviction, replacement, clear): an
  // entry pointer taken while the epoch had its present value is still valid.
  std::uint64_t epoch() const { return epoch_; }

 private:
  void evictOldest() {
    ++epoch_;
    bytes_ -= lru_.back().bytes;
    index_.erase(Lookup(lru_.back().key));
    lru_.pop_back();
  }

  std::list<Entry> lru_;  // most recently used first
  std::unordered_map<Lookup, typename std::list<Entry>::iterator, Hash, Equal> index_;
  std::size_t bytes_ = 0;
  std::size_t limit_;
  std::size_t maxEntries_;
  std::uint64_t hits_ = 0;
  std::uint64_t misses_ = 0;
  std::uint64_t epoch_ = 0;
};

}  // namespace lru
