// The store of last layouts: a byte-bounded cache of layouts by font, and the
// spare layout in which a font that keeps none makes its line.

#include "font/private/last_layouts.h"

#include "win32/lru_cache.h"

namespace fontengine::lastlayouts {

namespace {

using Store = lru::Cache<std::uint64_t, LastLayout>;

// Never destroyed: realised fonts in the registry, itself a static, forget
// theirs as they go, whenever that is at exit.
Store& store() {
  static auto* store = new Store(kLastLayoutBytes, kLastLayoutSlots);
  return *store;
}

// The layout of a font that keeps none: being made, or too long to keep.
LastLayout& spare() {
  static auto* spare = new LastLayout;
  return *spare;
}

std::uint64_t nextLayoutSerial() {
  static std::uint64_t serial = 0;
  return ++serial;
}

void forgetLayout(LastLayout& last) {
  last.font = 0;
  last.serial = 0;
  last.text = std::string();
  last.codes = std::u32string();
  last.glyphs = std::vector<PlacedGlyph>();
  last.splits = std::vector<SplitPoint>();
  last.spliceable = false;
  last.width = 0;
  last.splice = LineLayout::Splice{};
}

// Keeps only what serves the present call: the glyphs and the width.
void serveOnly(LastLayout& from, LastLayout& to) {
  std::vector<PlacedGlyph> glyphs = std::move(from.glyphs);
  const std::int64_t width = from.width;
  forgetLayout(from);
  forgetLayout(to);
  to.glyphs = std::move(glyphs);
  to.width = width;
}

}  // namespace

LastLayout& slotFor(std::uint64_t font) {
  if (Store::Entry* kept = store().find(font)) return kept->value;
  LastLayout& s = spare();
  s.font = 0;
  s.serial = 0;
  return s;
}

LastLayout& keep(LastLayout& last, std::uint64_t font) {
  // Storage a much longer line left behind is given back.
  if (last.glyphs.capacity() > 2 * last.glyphs.size() + 4096) last.glyphs.shrink_to_fit();
  if (last.text.capacity() > 2 * last.text.size() + 4096) last.text.shrink_to_fit();
  if (last.codes.capacity() > 2 * last.codes.size() + 4096) last.codes.shrink_to_fit();
  if (last.splits.capacity() > 2 * last.splits.size() + 4096) last.splits.shrink_to_fit();
  const std::size_t bytes = last.bytes();
  LastLayout& s = spare();
  if (&last == &s) {
    if (bytes > kLastLayoutBytes) {
      // Its glyphs and width serve this call; the rest goes.
      serveOnly(last, last);
      return last;
    }
    last.font = font;
    last.serial = nextLayoutSerial();
    LastLayout& kept = store().insert(font, std::move(last), bytes, lru::Newest::Stays)->value;
    forgetLayout(s);
    return kept;
  }
  // The font's kept layout, changed in place; the spare gives back what a
  // line too long to keep left in it.
  forgetLayout(s);
  if (bytes > kLastLayoutBytes) {
    serveOnly(last, s);
    store().erase(font);
    return s;
  }
  last.font = font;
  last.serial = nextLayoutSerial();
  store().setBytes(font, bytes);
  return last;
}

void forget(std::uint64_t font) { store().erase(font); }

void clear() {
  store().clear();
  forgetLayout(spare());
}

}  // namespace fontengine::lastlayouts

namespace fontengine {

void clearLastLayouts() { lastlayouts::clear(); }

}  // namespace fontengine
