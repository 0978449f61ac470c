// Numbers as the writers print them, straight into a buffer: whole values as
// integers, others with at most `decimals` digits after the point and no
// trailing zeros; never "-0". Text, CSV and SVG paths print the value rounded to
// `decimals` digits; JSON prints the rounded value's double in rapidjson's
// shortest form (a few values take a digit or two more than the shortest).
#pragma once

#include <charconv>
#include <cmath>

namespace exporter::numbers {

// The most bytes one number takes.
constexpr int kMaxBytes = 64;

inline char* writeInt(char* p, long long v) { return std::to_chars(p, p + 24, v).ptr; }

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

}  // namespace exporter::numbers
