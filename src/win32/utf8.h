// UTF-8, the program's 8-bit encoding: decoding with replacement and encoding.
#pragma once

#include <string>
#include <string_view>

// Decodes UTF-8; a truncated sequence becomes one U+FFFD, each byte of any other
// invalid sequence (overlong, surrogate, beyond U+10FFFF, stray) one U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
// Appends a code point (at most U+10FFFF) as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);
