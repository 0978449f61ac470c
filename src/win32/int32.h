// The 32-bit range of the graphics interface's coordinates (LONG): whether a
// wider value fits it, and the value held at its ends. Every place that turns a
// 64-bit sum or a rounded pixel into a coordinate uses these, so absurd sizes
// saturate alike everywhere and never wrap.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <utility>

// True when v is a 32-bit value.
template <std::integral T>
constexpr bool fits32(T v) {
  return std::in_range<std::int32_t>(v);
}

// v held at the 32-bit range.
template <std::integral T>
constexpr std::int32_t saturate32(T v) {
  if (std::cmp_less(v, INT32_MIN)) return INT32_MIN;
  if (std::cmp_greater(v, INT32_MAX)) return INT32_MAX;
  return static_cast<std::int32_t>(v);
}

// A whole number held at the 32-bit range; NaN gives 0.
inline std::int32_t saturate32(double whole) {
  if (std::isnan(whole)) return 0;
  if (whole <= INT32_MIN) return INT32_MIN;
  if (whole >= INT32_MAX) return INT32_MAX;
  return static_cast<std::int32_t>(whole);
}
