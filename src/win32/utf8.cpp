// UTF-8: decoding, encoding, checking and repairing.

#include "win32/utf8.h"

#include <cstdint>
#include <cstring>

std::u32string DecodeUtf8(std::string_view s) {
  // At most one code point per byte: written through a pointer, then cut to size.
  std::u32string out(s.size(), U'\0');
  char32_t* o = out.data();
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      // Plain ASCII: eight bytes at a time while all eight are, then one.
      while (i + 8 <= n) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ull) break;
        for (int k = 0; k < 8; ++k) o[k] = p[i + k];
        o += 8;
        i += 8;
      }
      if (i < n && p[i] < 0x80) *o++ = p[i++];
      continue;
    }
    // Three bytes (most CJK text) at once where the lead (E1 to EC, EE, EF)
    // allows every continuation byte: no overlong form or surrogate to rule out.
    if (n - i >= 3 && c >= 0xE1 && c <= 0xEF && c != 0xED && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80) {
      *o++ = static_cast<char32_t>((c & 0x0Fu) << 12 | (p[i + 1] & 0x3Fu) << 6 | (p[i + 2] & 0x3Fu));
      i += 3;
      continue;
    }
    const int valid = Utf8SequenceLength(p + i, n - i);
    if (valid > 0) {
      // Two to four bytes: the lead's payload bits, then six from each continuation.
      char32_t cp = c & (0x7Fu >> valid);
      for (int k = 1; k < valid; ++k) cp = (cp << 6) | (p[i + k] & 0x3F);
      *o++ = cp;
      i += static_cast<std::size_t>(valid);
      continue;
    }
    // The length the lead byte announces; 0 for a byte no sequence starts with.
    const int len = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    // One replacement for a truncated sequence (lead plus the continuation bytes
    // that came); a complete but invalid one (overlong, surrogate, too large)
    // gives one replacement for each byte.
    *o++ = 0xFFFD;
    std::size_t k = 1;
    while (len > 0 && k < static_cast<std::size_t>(len) && i + k < n && (p[i + k] & 0xC0) == 0x80) ++k;
    i += (len > 0 && k < static_cast<std::size_t>(len)) ? k : 1;
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::size_t FirstInvalidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n;) {
    const int len = Utf8SequenceLength(p + i, n - i);
    if (len == 0) return i;
    i += static_cast<std::size_t>(len);
  }
  return std::string_view::npos;
}

std::string ValidUtf8(std::string_view s) {
  if (FirstInvalidUtf8(s) == std::string_view::npos) return std::string(s);
  std::string out;
  for (char32_t cp : DecodeUtf8(s)) AppendUtf8(out, cp);
  return out;
}
