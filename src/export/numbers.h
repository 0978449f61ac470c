// Numbers as the writers print them, straight into a buffer: whole values as
// integers, others with at most `decimals` digits after the point and no
// trailing zeros; never "-0". Text, CSV and SVG paths print the value rounded to
// `decimals` digits; JSON prints the rounded value's double in rapidjson's
// shortest form (a few values take a digit or two more than the shortest).
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "export/output.h"

namespace exporter::numbers {

// The most bytes one number takes, with the room a write may overrun.
constexpr int kMaxBytes = 64;

// Decimal digits without a branch for numbers below 10^8 (most numbers of an
// outline have a handful of digits of varying count, which a loop per digit
// mispredicts): eight digits made at once in one 64-bit word, the leading zeros
// shifted out, the word stored whole (the writers' buffer has the room) and the
// digits counted by comparisons.
inline char* writeUint(char* p, std::uint64_t v) {
  if (v >= 100000000) return std::to_chars(p, p + 24, v).ptr;
  // The word's lanes halve down to digits: two 4-digit halves, four 2-digit
  // quarters, eight digits, the first digit in the lowest byte.
  const std::uint64_t merged = (v / 10000) | ((v % 10000) << 32);
  const std::uint64_t hundreds = ((merged * 10486) >> 20) & 0x0000007F0000007FULL;
  const std::uint64_t pairs = hundreds | ((merged - hundreds * 100) << 16);
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000FULL;
  const std::uint64_t digits = tens | ((pairs - tens * 10) << 8);
  const int n = 1 + (v >= 10) + (v >= 100) + (v >= 1000) + (v >= 10000) + (v >= 100000) + (v >= 1000000) +
                (v >= 10000000);
  const std::uint64_t word = (digits + 0x3030303030303030ULL) >> (8 * (8 - n));
  std::memcpy(p, &word, 8);  // little-endian: the first digit first
  return p + n;
}

inline char* writeInt(char* p, long long v) {
  if (v < 0) {
    *p++ = '-';
    return writeUint(p, 0 - static_cast<std::uint64_t>(v));
  }
  return writeUint(p, static_cast<std::uint64_t>(v));
}

// The value rounded to decimals digits (0 to 8), never -0.
char* writeRounded(char* p, double v, int decimals);
// The same for JSON: rounded to decimals digits, then as rapidjson prints it
// (nothing for a value that is not finite).
char* writeJsonRounded(char* p, double v, int decimals);

// Whole numbers of moderate size are their own rounding: the common case of
// pixels and font units takes the short way.
inline bool plainWhole(double v) { return v == std::trunc(v) && std::fabs(v) < 1e9; }

inline char* writeNumber(char* p, double v, int decimals) {
  return plainWhole(v) ? writeInt(p, static_cast<long long>(v)) : writeRounded(p, v, decimals);
}

inline char* writeJsonNumber(char* p, double v, int decimals) {
  return plainWhole(v) ? writeInt(p, static_cast<long long>(v)) : writeJsonRounded(p, v, decimals);
}

// The same appended to a string or put into an Output.
inline void appendNumber(std::string& out, double v, int decimals) {
  char buf[kMaxBytes];
  out.append(buf, writeNumber(buf, v, decimals));
}

inline void appendInt(std::string& out, long long v) {
  char buf[32];
  out.append(buf, writeInt(buf, v));
}

inline void putNumber(Output& out, double v, int decimals) { out.used(writeNumber(out.room(kMaxBytes), v, decimals)); }

inline void putJsonNumber(Output& out, double v, int decimals) {
  out.used(writeJsonNumber(out.room(kMaxBytes), v, decimals));
}

inline void putInt(Output& out, long long v) { out.used(writeInt(out.room(32), v)); }

}  // namespace exporter::numbers
