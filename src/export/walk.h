// Walking a point list in path form figure by figure.
#pragma once

#include "win32/wintypes.h"

namespace exporter {

// Calls visit(first, end) for each figure of a valid point list: the points
// [first, end) from a move-to up to the next move-to or the end.
template <class Visit>
void ForEachFigure(const BYTE* types, int count, Visit&& visit) {
  int first = 0;
  for (int i = 1; i <= count; ++i) {
    if (i == count || types[i] == PT_MOVETO) {
      if (i > first) visit(first, i);
      first = i;
    }
  }
}

}  // namespace exporter
