// The path model: rectangles as figures and the check for path form.

#include "win32/path.h"

#include <algorithm>

#include "win32/int32.h"

namespace pathform {

void PathData::addRectangle(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
  // Whole pixels already; only saturate at the 32-bit range so absurd sizes cannot wrap.
  auto px = [](std::int64_t v) { return saturate32(v); };
  PathSource source{static_cast<int>(points.size()), 4};
  source.minX = std::min(px(left), px(right));
  source.maxX = std::max(px(left), px(right));
  sources.push_back(source);
  points.push_back({px(left), px(top)});
  points.push_back({px(right), px(top)});
  points.push_back({px(right), px(bottom)});
  points.push_back({px(left), px(bottom)});
  types.push_back(PT_MOVETO);
  types.push_back(PT_LINETO);
  types.push_back(PT_LINETO);
  types.push_back(PT_LINETO | PT_CLOSEFIGURE);
}

bool isValidPath(const TPoint* points, const BYTE* types, int count) {
  if (count < 0 || (count > 0 && (!points || !types))) return false;
  return forEachSegment(points, types, count, NoSegmentVisitor{}) == count;
}

}  // namespace pathform
