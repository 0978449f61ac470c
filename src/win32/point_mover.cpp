// Moving a stretch of path points: the vector mover and the plain loop, and
// the switch between them.

#include "win32/point_mover.h"

#include <cstdint>
#include <cstring>

#include "win32/shortcuts.h"

namespace pathsplice {

namespace {

// One point at a time, in the direction that reads every point before it is
// overwritten.
void movePointsPlain(TPoint* points, std::size_t from, std::size_t to, std::size_t n, LONG dx) {
  const auto add = static_cast<std::uint32_t>(dx);
  auto moved = [&](const TPoint& p) { return TPoint{static_cast<LONG>(static_cast<std::uint32_t>(p.X) + add), p.Y}; };
  if (to <= from) {
    for (std::size_t k = 0; k < n; ++k) points[to + k] = moved(points[from + k]);
  } else {
    for (std::size_t k = n; k-- > 0;) points[to + k] = moved(points[from + k]);
  }
}

// The same in one pass two points at a time, as four 32-bit lanes (X, Y, X, Y).
void movePointsVector(TPoint* points, std::size_t from, std::size_t to, std::size_t n, LONG dx) {
  static_assert(offsetof(TPoint, X) == 0 && offsetof(TPoint, Y) == 4);
  // Two points. Read and written through memcpy: points lie only 4-byte
  // aligned, and an alignment given to a vector type is not kept alike by
  // every compiler.
  typedef std::uint32_t Lanes __attribute__((vector_size(16)));
  const auto add = static_cast<std::uint32_t>(dx);
  const Lanes shift = {add, 0, add, 0};
  const auto* src = reinterpret_cast<const unsigned char*>(points + from);
  auto* dst = reinterpret_cast<unsigned char*>(points + to);
  auto load = [&](std::size_t pair) {
    Lanes v;
    std::memcpy(&v, src + pair * sizeof v, sizeof v);
    return v + shift;
  };
  auto store = [&](std::size_t pair, Lanes v) { std::memcpy(dst + pair * sizeof v, &v, sizeof v); };
  // The odd last point, alone.
  auto last = [&] {
    const TPoint p = points[from + n - 1];
    points[to + n - 1] = TPoint{static_cast<LONG>(static_cast<std::uint32_t>(p.X) + add), p.Y};
  };
  const std::size_t pairs = n / 2;
  if (to <= from) {
    // Forward: what is stored lies below what is still to be read; four
    // pairs are read before any of them is stored; the odd point last.
    std::size_t k = 0;
    for (; k + 4 <= pairs; k += 4) {
      const Lanes a = load(k), b = load(k + 1), c = load(k + 2), d = load(k + 3);
      store(k, a), store(k + 1, b), store(k + 2, c), store(k + 3, d);
    }
    for (; k < pairs; ++k) store(k, load(k));
    if (n % 2 != 0) last();
  } else {
    // Backward: what is stored lies above what is still to be read; the odd
    // point first.
    if (n % 2 != 0) last();
    std::size_t k = pairs;
    for (; k >= 4; k -= 4) {
      const Lanes a = load(k - 1), b = load(k - 2), c = load(k - 3), d = load(k - 4);
      store(k - 1, a), store(k - 2, b), store(k - 3, c), store(k - 4, d);
    }
    for (; k > 0; --k) store(k - 1, load(k - 1));
  }
}


}  // namespace

void movePointsBy(TPoint* points, std::size_t from, std::size_t to, std::size_t n, LONG dx) {
  if (shortcuts::enabled(shortcuts::Shortcut::VectorMove))
    movePointsVector(points, from, to, n, dx);
  else
    movePointsPlain(points, from, to, n, dx);
}

}  // namespace pathsplice
