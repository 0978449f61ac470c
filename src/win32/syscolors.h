// System colours, indexed as the platform indexes them. The component library
// fills them from the desktop palette; until then they hold the classic values.
#pragma once

#include "win32/wintypes.h"

constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_MAX = 31;

// The colour of a system element; black for an unknown index.
COLORREF GetSysColor(int index);
// Sets n system colours; false when an index is out of range (nothing is set then).
BOOL SetSysColors(int n, const int* elements, const COLORREF* values);
