/*
 * Reads and writes of system colours share one process-wide table, filled with defaults on first
 * use and then overwritten in place.
 */
#include "win32/syscolors.h"

#include <array>

namespace {

std::array<COLORREF, COLOR_MAX>& table() {
  // Indexes not assigned below stay 0, which is black.
  static std::array<COLORREF, COLOR_MAX> colors = [] {
    std::array<COLORREF, COLOR_MAX> c{};
    c[COLOR_WINDOW] = 0xFFFFFF;
    c[COLOR_WINDOWTEXT] = 0x000000;
    c[COLOR_BTNFACE] = 0xF0F0F0;
    c[COLOR_BTNSHADOW] = 0xA0A0A0;
    c[COLOR_BTNTEXT] = 0x000000;
    c[COLOR_BTNHIGHLIGHT] = 0xFFFFFF;
    // Blue is the high byte: red 0x00, green 0x78, blue 0xD7.
    c[COLOR_HIGHLIGHT] = 0xD77800;
    c[COLOR_HIGHLIGHTTEXT] = 0xFFFFFF;
    return c;
  }();
  return colors;
}

}  // namespace

COLORREF GetSysColor(int index) {
  if (index < 0 || index >= COLOR_MAX) return 0;
  return table()[static_cast<std::size_t>(index)];
}

BOOL SetSysColors(int n, const int* elements, const COLORREF* values) {
  if (n < 0 || (n > 0 && (!elements || !values))) return FALSE;
  for (int i = 0; i < n; ++i)
    if (elements[i] < 0 || elements[i] >= COLOR_MAX) return FALSE;
  // A separate pass, so a bad index late in the list cannot leave earlier colours changed. The
  // mask drops the top byte: 0x02D77800 is stored as 0xD77800.
  for (int i = 0; i < n; ++i) table()[static_cast<std::size_t>(elements[i])] = values[i] & 0xFFFFFF;
  return TRUE;
}
