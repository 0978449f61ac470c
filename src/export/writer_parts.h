// The small parts the point writers (text, JSON, CSV) share: outside text made
// valid UTF-8, a point type's name, glyph names looked up once per glyph, short
// runs of bytes copied as one fixed block, the running point counter, and the
// header of either source of figures. Internal to the exporters.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "export/export.h"
#include "export/figures.h"
#include "win32/utf8.h"

namespace exporter {

// A point type's name in JSON and CSV ("move", "line", "bezier").
inline const char* typeName(BYTE type) {
  switch (type & ~PT_CLOSEFIGURE) {
    case PT_MOVETO: return "move";
    case PT_LINETO: return "line";
    case PT_BEZIERTO: return "bezier";
    default: return "unknown";
  }
}

// A figure's glyph name as a format prints it, looked up and encoded once per
// glyph.
template <std::string (*Encode)(const std::string&)>
class GlyphNames {
 public:
  const std::string& of(const FigureHeader& f) {
    const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint32_t>(f.faceId)) << 32 | f.glyph;
    auto [it, fresh] = names_.try_emplace(key);
    if (fresh) it->second = Encode(ext::GetGlyphName(f.faceId, f.glyph));
    return it->second;
  }

 private:
  std::unordered_map<std::uint64_t, std::string> names_;
};

// A short run of bytes kept in a block of fixed size, so that copying it is a
// fixed move whatever its length (the buffer always has the room).
struct Piece {
  static constexpr std::size_t kMax = 64;
  char bytes[kMax] = {};
  std::size_t size = 0;
  // False (and nothing kept) when s is longer than kMax.
  bool assign(std::string_view s) {
    if (s.size() > kMax) return false;
    std::memcpy(bytes, s.data(), s.size());
    size = s.size();
    return true;
  }
  char* copyTo(char* q) const {
    std::memcpy(q, bytes, kMax);
    return q + size;
  }
};

// The running index of points and figures, counted in decimal digits.
class Counter {
 public:
  char* copyTo(char* q) const {
    std::memcpy(q, digits_, sizeof digits_);
    return q + size_;
  }
  void next() {
    for (std::size_t i = size_; i-- > 0;) {
      if (digits_[i] != '9') {
        ++digits_[i];
        return;
      }
      digits_[i] = '0';
    }
    // All nines: one digit more.
    std::memmove(digits_ + 1, digits_, size_);
    digits_[0] = '1';
    ++size_;
  }

 private:
  char digits_[24] = {'0'};
  std::size_t size_ = 1;
};

// The headers of the two sources of figures.
inline const Document& headerOf(const Document& doc) { return doc; }
inline const Document& headerOf(const DocumentView& view) { return view.header(); }

}  // namespace exporter
