// The path model: a point list in path form (points and their PT_* types), where
// each stretch of it came from, what makes a point list valid, the one walk
// over its segments that every reader of a point list uses (painting, SVG,
// export, hit-testing, tests), the one scan for a figure's extent and the one
// bounding box, each over any point type. No toolkit and no font library here.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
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

// An allocator that leaves the elements a vector grows by unfilled: a path is
// grown by the points about to be written over it (a whole line's glyph
// outlines at a time), and filling them with zeros first would cost as much as
// writing them. Every other construction is the standard one.
template <class T>
struct NoFillAllocator : std::allocator<T> {
  static_assert(std::is_trivial_v<T>);
  using value_type = T;
  template <class U>
  struct rebind {
    using other = NoFillAllocator<U>;
  };
  NoFillAllocator() = default;
  template <class U>
  NoFillAllocator(const NoFillAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using PointStore = std::vector<TPoint, NoFillAllocator<TPoint>>;
using TypeStore = std::vector<BYTE, NoFillAllocator<BYTE>>;

// A point list in path form, as the path bracket stores it, with the source of
// each stretch of points in point order.
struct PathData {
  PointStore points;
  TypeStore types;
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
// (every argument a const Point&, whatever the point type: the engine's
// TPoint, an exporter's or an icon's point). typeAt(i) gives the PT_* type of
// point i. Path form: each figure starts with a move, Bézier points come in
// threes, the close flag sits only on a line or Bézier end point, and after a
// close the next point must be a move. The walk stops at the first point that
// breaks these rules, having visited everything before it. Returns that
// point's index, or count when the whole list is in path form. Inline and
// allocation-free: painting and hit-testing call it on every frame.
template <class Point, class TypeAt, class Visitor>
int walkSegments(const Point* points, TypeAt&& typeAt, int count, Visitor&& visitor) {
  bool inFigure = false;
  int i = 0;
  while (i < count) {
    const BYTE t = typeAt(i);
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
      if (i + 2 >= count || t != PT_BEZIERTO || typeAt(i + 1) != PT_BEZIERTO ||
          (typeAt(i + 2) & ~PT_CLOSEFIGURE) != PT_BEZIERTO)
        return i;
      last = i + 2;
      visitor.cubicTo(points[i], points[i + 1], points[i + 2]);
    } else {
      return i;
    }
    if (typeAt(last) & PT_CLOSEFIGURE) {
      visitor.close();
      inFigure = false;
    }
    i = last + 1;
  }
  return count;
}

// The walk over points and their types in two arrays (the path bracket's form).
template <class Point, class Visitor>
int forEachSegment(const Point* points, const BYTE* types, int count, Visitor&& visitor) {
  return walkSegments(points, [types](int i) { return types[i]; }, count, visitor);
}

// The walk over points that carry their own type byte (a member `type`).
template <class Point, class Visitor>
int forEachSegment(const Point* points, int count, Visitor&& visitor) {
  return walkSegments(points, [points](int i) { return static_cast<BYTE>(points[i].type); }, count, visitor);
}

// A visitor that does nothing: forEachSegment with it only checks the form.
struct NoSegmentVisitor {
  template <class Point>
  void moveTo(const Point&) {}
  template <class Point>
  void lineTo(const Point&) {}
  template <class Point>
  void cubicTo(const Point&, const Point&, const Point&) {}
  void close() {}
};

// The first figure start at or after point `from`: the index of the first
// PT_MOVETO there, or count. The one scan forward for a figure's edge.
inline int figureStartFrom(const BYTE* types, int from, int count) {
  while (from < count && types[from] != PT_MOVETO) ++from;
  return from;
}

// Where the figure that contains point `from` ends: the index of the next
// PT_MOVETO after it, or count.
inline int nextFigureStart(const BYTE* types, int from, int count) { return figureStartFrom(types, from + 1, count); }

// Where the figure that contains point i starts: the last PT_MOVETO at or
// before it, or 0. The one scan backward.
inline int figureStartOf(const BYTE* types, int i) {
  while (i > 0 && types[i] != PT_MOVETO) --i;
  return i;
}

// Calls figure(first, end) for every figure of a point list, in order: a
// figure is a PT_MOVETO point and every point up to the next one (a list that
// does not start with a move has its first points as a figure of their own).
template <class Figure>
void forEachFigure(const BYTE* types, int count, Figure&& figure) {
  for (int first = 0; first < count;) {
    const int end = nextFigureStart(types, first, count);
    figure(first, end);
    first = end;
  }
}

// A point's coordinates, whatever its type: members x and y of any arithmetic
// type, or the engine's X and Y.
template <class Point>
constexpr auto pointX(const Point& p) -> decltype(p.x) { return p.x; }
template <class Point>
constexpr auto pointY(const Point& p) -> decltype(p.y) { return p.y; }
constexpr LONG pointX(const TPoint& p) { return p.X; }
constexpr LONG pointY(const TPoint& p) { return p.Y; }

// The least and greatest coordinates of a set of points.
template <class T>
struct Bounds {
  T minX{}, minY{}, maxX{}, maxY{};
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

// The bounds of n points; all zero when there are none.
template <class Point>
auto boundsOf(const Point* points, std::size_t n) {
  using T = std::remove_cvref_t<decltype(pointX(points[0]))>;
  Bounds<T> b;
  if (n == 0) return b;
  b.minX = b.maxX = pointX(points[0]);
  b.minY = b.maxY = pointY(points[0]);
  for (std::size_t i = 1; i < n; ++i) {
    const T x = pointX(points[i]), y = pointY(points[i]);
    b.minX = std::min(b.minX, x), b.maxX = std::max(b.maxX, x);
    b.minY = std::min(b.minY, y), b.maxY = std::max(b.maxY, y);
  }
  return b;
}

// True when the point list is in path form (see forEachSegment); a negative
// count or missing arrays for a non-empty list are not.
bool isValidPath(const TPoint* points, const BYTE* types, int count);

}  // namespace pathform
