// UTF-8, the program's 8-bit encoding: the one rule for what is valid, decoding
// with replacement, encoding, and checking or repairing outside text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length (1 to 4) of the valid UTF-8 sequence that starts at p, of the
// `left` bytes there; 0 when none starts there (a stray or unused byte, an
// overlong form, a surrogate, beyond U+10FFFF, or cut short). The one rule of
// validity the decoder and the checks below share.
inline int Utf8SequenceLength(const unsigned char* p, std::size_t left) {
  const unsigned c = p[0];
  if (c < 0x80) return 1;
  int len = 0;
  unsigned lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;  // no overlong forms
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;  // no overlong forms
    if (c == 0xF4) hi = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  if (static_cast<std::size_t>(len) > left || p[1] < lo || p[1] > hi) return 0;
  for (int k = 2; k < len; ++k)
    if ((p[k] & 0xC0) != 0x80) return 0;
  return len;
}

// Decodes UTF-8; a truncated sequence becomes one U+FFFD, each byte of any other
// invalid sequence (overlong, surrogate, beyond U+10FFFF, stray) one U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
// Appends a code point (at most U+10FFFF) as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);
// The byte offset of the first byte that is not part of valid UTF-8; npos when
// the whole text is valid.
std::size_t FirstInvalidUtf8(std::string_view text);
// The text as valid UTF-8: valid text as it is, invalid bytes replaced as
// DecodeUtf8 replaces them.
std::string ValidUtf8(std::string_view text);
