// Numbers as the writers print them: the rounding of values that are not
// whole (numbers.h has the whole ones and says how each format prints).

#include "export/numbers.h"

#include <rapidjson/internal/dtoa.h>

namespace exporter::numbers {

namespace {

constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
constexpr unsigned long long kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

double rounded(double v, int decimals) {
  const double s = kScale[decimals];
  const double r = std::round(v * s) / s;
  return r == 0 ? 0.0 : r;
}

}  // namespace

char* writeRounded(char* p, double v, int decimals) {
  const double n = std::round(v * kScale[decimals]);
  if (std::fabs(n) < 1e15) {
    // n / 10^decimals printed from the integer n: below 1e15 the double of the
    // quotient lies within a tenth of the last digit of it, so these are the
    // digits that printing that double to `decimals` places gives.
    if (n == 0) {
      *p = '0';
      return p + 1;
    }
    const auto i = static_cast<long long>(n);
    const unsigned long long a = i < 0 ? 0 - static_cast<unsigned long long>(i) : static_cast<unsigned long long>(i);
    if (i < 0) *p++ = '-';
    const unsigned long long unit = kPow10[decimals];
    p = writeUint(p, a / unit);
    unsigned long long frac = a % unit;
    if (frac == 0) return p;
    *p = '.';
    char* last = p + decimals;
    for (char* q = last; q > p; --q, frac /= 10) *q = static_cast<char>('0' + frac % 10);
    while (*last == '0') --last;
    return last + 1;
  }
  // Far out of any outline's range: the value printed to `decimals` places.
  v = rounded(v, decimals);
  if (v == std::trunc(v) && std::fabs(v) < 9e15) return writeInt(p, static_cast<long long>(v));
  char* const start = p;
  auto [end, ec] = std::to_chars(p, p + kMaxBytes, v, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return std::to_chars(p, p + kMaxBytes, v).ptr;
  while (end > start && end[-1] == '0') --end;
  if (end > start && end[-1] == '.') --end;
  return end;
}

char* writeJsonRounded(char* p, double v, int decimals) {
  v = rounded(v, decimals);
  if (v == std::trunc(v) && std::fabs(v) < 9e15) return writeInt(p, static_cast<long long>(v));
  if (!std::isfinite(v)) return p;  // rapidjson writes no value for it
  return rapidjson::internal::dtoa(v, p);
}

}  // namespace exporter::numbers
