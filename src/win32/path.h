// The path model: a point list in path form (points and their PT_* types), where
// each stretch of it came from, what makes a point list valid, and the one walk
// over its segments that every reader of a point list uses (painting, SVG,
// export, hit-testing, tests). No toolkit and no font library here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "win32/wintypes.h"

namespace pathform {

// Where a stretch of a recorded path came from: the glyph that drew it and the
// character its cluster starts at. Figures not drawn by a glyph (the background
// box, underline and strike-out bands) have no character and no face.
struct PathSource {
  int firstPoint = 0;       // index of the stretch's first point in the point list
  int pointCount = 0;       // points in the stretch (whole figures)
  int charIndex = -1;       // code point index in the drawn text; -1 when not from a glyph
  char32_t codePoint = 0;   // the character at charIndex; 0 when none
  std::uint32_t glyph = 0;  // glyph id in its face
  int faceId = -1;          // the face (see fontengine::faceInfo); -1 when none
  LONG minX = kUnknownMinX;  // the least X of the stretch's points; kUnknownMinX when not known
  LONG penX = 0;             // where the glyph's pen position was; 0 when not from a glyph
  LONG advance = 0;          // how far the glyph moved the pen; 0 when not from a glyph, or for a mark
  LONG maxX = kUnknownMaxX;  // the greatest X of the stretch's points; kUnknownMaxX when not known
  static constexpr LONG kUnknownMinX = INT32_MIN;
  static constexpr LONG kUnknownMaxX = INT32_MAX;
  friend bool operator==(const PathSource&, const PathSource&) = default;
};

// A point list in path form, as the path bracket stores it, with the source of
// each stretch of points in point order.
struct PathData {
  std::vector<TPoint> points;
  std::vector<BYTE> types;
  std::vector<PathSource> sources;
  void clear() {
    points.clear();
    types.clear();
    sources.clear();
  }
  std::size_t size() const { return points.size(); }
  // Appends a closed rectangle figure (top-left, top-right, bottom-right, bottom-left).
  void addRectangle(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);
};

// Walks a point list segment by segment, calling on the visitor
//   moveTo(p)            a PT_MOVETO point: a figure starts
//   lineTo(p)            a PT_LINETO point
//   cubicTo(c1, c2, p)   a Bézier triple: two plain PT_BEZIERTO control points,
//                        then the end point
//   close()              right after the line or cubic whose last point carries
//                        PT_CLOSEFIGURE
// (every argument a const TPoint&). Path form: each figure starts with a move,
// Bézier points come in threes, the close flag sits only on a line or Bézier
// end point, and after a close the next point must be a move. The walk stops at
// the first point that breaks these rules, having visited everything before it.
// Returns that point's index, or count when the whole list is in path form.
// Inline and allocation-free: painting and hit-testing call it on every frame.
template <class Visitor>
int forEachSegment(const TPoint* points, const BYTE* types, int count, Visitor&& visitor) {
  bool inFigure = false;
  int i = 0;
  while (i < count) {
    const BYTE t = types[i];
    if (t == PT_MOVETO) {
      visitor.moveTo(points[i]);
      inFigure = true;
      ++i;
      continue;
    }
    if (!inFigure) return i;
    const BYTE kind = t & ~PT_CLOSEFIGURE;
    int last = i;  // the segment's end point, which may carry the close flag
    if (kind == PT_LINETO) {
      visitor.lineTo(points[i]);
    } else if (kind == PT_BEZIERTO) {
      if (i + 2 >= count || t != PT_BEZIERTO || types[i + 1] != PT_BEZIERTO ||
          (types[i + 2] & ~PT_CLOSEFIGURE) != PT_BEZIERTO)
        return i;
      last = i + 2;
      visitor.cubicTo(points[i], points[i + 1], points[i + 2]);
    } else {
      return i;
    }
    if (types[last] & PT_CLOSEFIGURE) {
      visitor.close();
      inFigure = false;
    }
    i = last + 1;
  }
  return count;
}

// A visitor that does nothing: forEachSegment with it only checks the form.
struct NoSegmentVisitor {
  void moveTo(const TPoint&) {}
  void lineTo(const TPoint&) {}
  void cubicTo(const TPoint&, const TPoint&, const TPoint&) {}
  void close() {}
};

// True when the point list is in path form (see forEachSegment); a negative
// count or missing arrays for a non-empty list are not.
bool isValidPath(const TPoint* points, const BYTE* types, int count);

}  // namespace pathform
