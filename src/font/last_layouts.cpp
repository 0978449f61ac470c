// The store of last layouts: its slots, their bound and their order of use.

#include "font/private/last_layouts.h"

#include <array>

namespace fontengine::lastlayouts {

namespace {

// Never destroyed: realised fonts in the registry, itself a static, forget
// theirs as they go, whenever that is at exit.
std::array<LastLayout, kLastLayoutSlots>& slots() {
  static auto* slots = new std::array<LastLayout, kLastLayoutSlots>;
  return *slots;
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

}  // namespace

LastLayout& slotFor(std::uint64_t font) {
  static std::uint64_t clock = 0;
  LastLayout* pick = nullptr;
  for (LastLayout& slot : slots()) {
    if (slot.font == font) {
      slot.used = ++clock;
      return slot;
    }
    if (!pick || (pick->font != 0 && (slot.font == 0 || slot.used < pick->used))) pick = &slot;
  }
  pick->font = 0;
  pick->serial = 0;
  pick->used = ++clock;
  return *pick;
}

void keep(LastLayout& last, std::uint64_t font) {
  // Storage a much longer line left behind is given back.
  if (last.glyphs.capacity() > 2 * last.glyphs.size() + 4096) last.glyphs.shrink_to_fit();
  if (last.text.capacity() > 2 * last.text.size() + 4096) last.text.shrink_to_fit();
  if (last.codes.capacity() > 2 * last.codes.size() + 4096) last.codes.shrink_to_fit();
  if (last.splits.capacity() > 2 * last.splits.size() + 4096) last.splits.shrink_to_fit();
  for (LastLayout& slot : slots())
    if (slot.font == 0 && &slot != &last) forgetLayout(slot);
  if (last.bytes() <= kLastLayoutBytes) {
    last.font = font;
    last.serial = nextLayoutSerial();
    for (;;) {
      std::size_t total = 0;
      LastLayout* oldest = nullptr;
      for (LastLayout& slot : slots()) {
        if (slot.font == 0) continue;
        total += slot.bytes();
        if (&slot != &last && (!oldest || slot.used < oldest->used)) oldest = &slot;
      }
      if (total <= kLastLayoutBytes || !oldest) break;
      forgetLayout(*oldest);
    }
  } else {
    // Its glyphs and width serve this call; the rest goes.
    std::vector<PlacedGlyph> glyphs = std::move(last.glyphs);
    const std::int64_t width = last.width;
    forgetLayout(last);
    last.glyphs = std::move(glyphs);
    last.width = width;
  }
}

void forget(std::uint64_t font) {
  for (LastLayout& slot : slots())
    if (slot.font == font) forgetLayout(slot);
}

}  // namespace fontengine::lastlayouts
