// The union of a long cluster band by band (see unite_bands.h).
//
// A figure is cut to a band by walking its edges once: a vertex inside the
// band is kept, and where an edge crosses a seam the crossing is added, its y
// computed from the edge's two ends in the order of x and rounded, so that the
// bands on both sides of a seam get the very same crossing. Between a crossing
// out and the next crossing back in, the cut figure runs along the seam; its
// turn is the figure's own. United, every band's rings meet its seams along
// the stretches where the union touches them: rising on a band's right seam,
// falling on its left one, whether the ring is an outer one or a hole (the
// ink lies to the left of the way a ring runs). So along each seam the rising
// and falling stretches of both bands cover the same y exactly once each;
// they are dropped, and the rest of the rings (chains from one seam point to
// another) are joined where one ends and another starts.

#include "export/unite_bands.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace exporter::bands {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using Wide = __int128;

namespace {

cInt floorDiv(cInt a, cInt b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Where the edge p-q meets x = s, rounded to the grid; the same whichever way
// the edge runs.
IntPoint crossing(IntPoint p, IntPoint q, cInt s) {
  if (q.X < p.X) std::swap(p, q);
  const Wide num = static_cast<Wide>(q.Y - p.Y) * (s - p.X), den = q.X - p.X;
  const Wide half = den / 2;
  return IntPoint(s, p.Y + static_cast<cInt>((num >= 0 ? num + half : num - half) / den));
}

// The figure cut to the band between the seams lo and hi (either may be
// missing: the first and the last band are open).
Path cutToBand(const Path& p, const cInt* lo, const cInt* hi) {
  Path out;
  auto push = [&](const IntPoint& v) {
    if (out.empty() || !(out.back() == v)) out.push_back(v);
  };
  const std::size_t n = p.size();
  for (std::size_t k = 0; k < n; ++k) {
    const IntPoint a = p[k], b = p[(k + 1) % n];
    if ((!lo || a.X > *lo) && (!hi || a.X < *hi)) push(a);
    const bool crossesLo = lo && ((a.X < *lo) != (b.X < *lo));
    const bool crossesHi = hi && ((a.X < *hi) != (b.X < *hi));
    if (a.X < b.X) {
      if (crossesLo) push(crossing(a, b, *lo));
      if (crossesHi) push(crossing(a, b, *hi));
    } else {
      if (crossesHi) push(crossing(a, b, *hi));
      if (crossesLo) push(crossing(a, b, *lo));
    }
  }
  while (out.size() > 1 && out.front() == out.back()) out.pop_back();
  return out;
}

std::pair<cInt, cInt> extentX(const Path& p) {
  cInt lo = p[0].X, hi = lo;
  for (const IntPoint& q : p) lo = std::min(lo, q.X), hi = std::max(hi, q.X);
  return {lo, hi};
}

// A stretch of a band's ring from one seam point to another, off the seams.
struct Chain {
  Path points;  // first and last on a seam
  bool used = false;
};

using Key = std::pair<cInt, cInt>;
Key keyOf(const IntPoint& p) { return {p.X, p.Y}; }

}  // namespace

std::vector<cInt> seams(const std::vector<const Path*>& paths, std::size_t figuresPerBand) {
  figuresPerBand = std::max<std::size_t>(figuresPerBand, 1);
  if (paths.size() < 2 * figuresPerBand) return {};
  std::vector<cInt> xs;  // every vertex's x: a seam goes through none
  std::vector<std::pair<cInt, int>> events;
  for (const Path* p : paths) {
    for (const IntPoint& q : *p) xs.push_back(q.X);
    const auto [lo, hi] = extentX(*p);
    events.emplace_back(lo, 1);
    events.emplace_back(hi, -1);
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(events.begin(), events.end());
  // The gaps between extents' ends: how many figures cross each, how many
  // figures start before it, and a free x inside it.
  struct Gap {
    cInt x;
    long cover;
    std::size_t started;
  };
  std::vector<Gap> gaps;
  long cover = 0;
  std::size_t started = 0;
  for (std::size_t i = 0; i < events.size();) {
    const cInt at = events[i].first;
    for (; i < events.size() && events[i].first == at; ++i) {
      cover += events[i].second;
      started += events[i].second > 0;
    }
    if (i == events.size() || cover <= 0) continue;
    const cInt next = events[i].first;
    // A free x near the middle of the gap, tried outwards a few steps.
    const cInt mid = at + (next - at) / 2;
    for (cInt d = 0; d < 64; ++d) {
      const cInt tries[2] = {mid + d, mid - d};
      bool found = false;
      for (cInt x : tries)
        if (x > at && x < next && !std::binary_search(xs.begin(), xs.end(), x)) {
          gaps.push_back(Gap{x, cover, started});
          found = true;
          break;
        }
      if (found || mid + d >= next) break;
    }
  }
  // Greedily: after each seam, the least crossed gap once figuresPerBand
  // figures have started, looked for until twice as many have, and leaving
  // at least half a band after it.
  std::vector<cInt> out;
  std::size_t last = 0;
  for (std::size_t g = 0; g < gaps.size();) {
    std::size_t best = gaps.size();
    std::size_t h = g;
    for (; h < gaps.size() && gaps[h].started < last + 2 * figuresPerBand; ++h) {
      if (gaps[h].started < last + figuresPerBand || paths.size() - gaps[h].started < figuresPerBand / 2 + 1) continue;
      if (best == gaps.size() || gaps[h].cover < gaps[best].cover) best = h;
    }
    if (best == gaps.size()) {
      if (h >= gaps.size()) break;
      last = gaps[h].started;  // no gap in the window: start over after it
      g = h;
      continue;
    }
    out.push_back(gaps[best].x);
    last = gaps[best].started;
    g = best + 1;
  }
  return out;
}

bool unite(const std::vector<const Path*>& paths, const std::vector<cInt>& seam, std::vector<Path>& rings) {
  const std::size_t bandCount = seam.size() + 1;
  std::vector<ClipperLib::Clipper> clippers(bandCount);
  std::vector<bool> anyArea(bandCount, false);
  auto bandOf = [&](cInt x) {
    return static_cast<std::size_t>(std::upper_bound(seam.begin(), seam.end(), x) - seam.begin());
  };
  for (ClipperLib::Clipper& c : clippers) c.PreserveCollinear(true);
  for (const Path* p : paths) {
    const auto [lo, hi] = extentX(*p);
    const std::size_t first = bandOf(lo), last = bandOf(hi);
    for (std::size_t b = first; b <= last; ++b) {
      if (first == last) {
        anyArea[b] = clippers[b].AddPath(*p, ClipperLib::ptSubject, true) || anyArea[b];
        continue;
      }
      const Path piece = cutToBand(*p, b > 0 ? &seam[b - 1] : nullptr, b < seam.size() ? &seam[b] : nullptr);
      if (piece.size() >= 3) anyArea[b] = clippers[b].AddPath(piece, ClipperLib::ptSubject, true) || anyArea[b];
    }
  }
  std::vector<Chain> chains;
  // Per seam: the y stretches the rings run along it, +1 rising, -1 falling.
  std::vector<std::vector<std::pair<cInt, int>>> along(seam.size());
  auto seamIndex = [&](cInt x) -> std::ptrdiff_t {
    auto it = std::lower_bound(seam.begin(), seam.end(), x);
    return it != seam.end() && *it == x ? it - seam.begin() : -1;
  };
  for (std::size_t b = 0; b < bandCount; ++b) {
    if (!anyArea[b]) continue;
    ClipperLib::Paths united;
    if (!clippers[b].Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero)) return false;
    for (Path& r : united) {
      const std::size_t n = r.size();
      if (n < 3) continue;
      // The edge from k to k + 1 runs along a seam.
      auto onSeam = [&](std::size_t k) {
        const IntPoint a = r[k], c = r[(k + 1) % n];
        return a.X == c.X && seamIndex(a.X) >= 0;
      };
      std::size_t start = n;
      for (std::size_t k = 0; k < n; ++k)
        if (onSeam(k)) {
          const std::ptrdiff_t s = seamIndex(r[k].X);
          const cInt y0 = r[k].Y, y1 = r[(k + 1) % n].Y;
          along[static_cast<std::size_t>(s)].emplace_back(std::min(y0, y1), y1 > y0 ? 1 : -1);
          along[static_cast<std::size_t>(s)].emplace_back(std::max(y0, y1), y1 > y0 ? -1 : 1);
          if (!onSeam((k + 1) % n)) start = (k + 1) % n;
        }
      if (start == n) {
        rings.push_back(std::move(r));
        continue;
      }
      // Chains: from the end of a seam stretch to the start of the next.
      for (std::size_t i = 0; i < n;) {
        Chain c;
        std::size_t k = (start + i) % n;
        c.points.push_back(r[k]);
        for (; !onSeam(k); k = (k + 1) % n, ++i) c.points.push_back(r[(k + 1) % n]);
        for (; i < n && onSeam(k); k = (k + 1) % n) ++i;
        if (c.points.size() > 1) chains.push_back(std::move(c));
      }
    }
  }
  // Both bands' stretches along a seam cancel exactly, or the bands disagree.
  for (auto& ev : along) {
    std::sort(ev.begin(), ev.end());
    long sum = 0;
    for (std::size_t i = 0; i < ev.size();) {
      const cInt y = ev[i].first;
      for (; i < ev.size() && ev[i].first == y; ++i) sum += ev[i].second;
      if (sum != 0) return false;
    }
  }
  // Join the chains: each ends where another starts.
  std::vector<std::pair<Key, std::size_t>> starts;
  starts.reserve(chains.size());
  for (std::size_t i = 0; i < chains.size(); ++i) starts.emplace_back(keyOf(chains[i].points.front()), i);
  std::sort(starts.begin(), starts.end());
  std::vector<std::size_t> cursor(starts.size());  // per first entry of a key: next entry to try
  for (std::size_t i = 0; i < starts.size(); ++i) cursor[i] = i;
  auto nextFrom = [&](const IntPoint& p) -> std::ptrdiff_t {
    const Key k = keyOf(p);
    auto it = std::lower_bound(starts.begin(), starts.end(), std::pair<Key, std::size_t>{k, 0});
    if (it == starts.end() || it->first != k) return -1;
    const std::size_t head = static_cast<std::size_t>(it - starts.begin());
    for (std::size_t& j = cursor[head]; j < starts.size() && starts[j].first == k; ++j)
      if (!chains[starts[j].second].used) return static_cast<std::ptrdiff_t>(starts[j++].second);
    return -1;
  };
  const std::size_t plain = rings.size();
  for (std::size_t i = 0; i < chains.size(); ++i) {
    if (chains[i].used) continue;
    chains[i].used = true;
    Path ring(chains[i].points.begin(), chains[i].points.end() - 1);
    const IntPoint home = chains[i].points.front();
    IntPoint at = chains[i].points.back();
    while (!(at == home)) {
      const std::ptrdiff_t next = nextFrom(at);
      if (next < 0) return false;
      Chain& c = chains[static_cast<std::size_t>(next)];
      c.used = true;
      ring.insert(ring.end(), c.points.begin(), c.points.end() - 1);
      at = c.points.back();
    }
    rings.push_back(std::move(ring));
  }
  // Drop the seam points where a joined ring runs straight on.
  for (std::size_t i = plain; i < rings.size(); ++i) {
    Path& r = rings[i];
    const std::size_t n = r.size();
    Path kept;
    kept.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
      const IntPoint a = r[(k + n - 1) % n], v = r[k], c = r[(k + 1) % n];
      if (seamIndex(v.X) >= 0) {
        const Wide cross = static_cast<Wide>(v.X - a.X) * (c.Y - v.Y) - static_cast<Wide>(v.Y - a.Y) * (c.X - v.X);
        const Wide dot = static_cast<Wide>(v.X - a.X) * (c.X - v.X) + static_cast<Wide>(v.Y - a.Y) * (c.Y - v.Y);
        if (cross == 0 && dot > 0) continue;
      }
      kept.push_back(v);
    }
    r = std::move(kept);
  }
  return true;
}

std::vector<std::ptrdiff_t> enclosingRings(const std::vector<Path>& rings) {
  const std::size_t count = rings.size();
  std::vector<std::ptrdiff_t> parent(count, -1);
  if (count == 0) return parent;
  cInt lo = rings[0][0].X, hi = lo;
  std::vector<double> area(count);
  for (std::size_t r = 0; r < count; ++r) {
    const auto [a, b] = extentX(rings[r]);
    lo = std::min(lo, a), hi = std::max(hi, b);
    area[r] = std::abs(ClipperLib::Area(rings[r]));
  }
  // The edges by the columns of x they span (an edge spans at least one).
  const cInt width = (hi - lo) / static_cast<cInt>(count) + 1;
  const std::size_t columns = static_cast<std::size_t>((hi - lo) / width) + 1;
  auto column = [&](cInt x) { return static_cast<std::size_t>((x - lo) / width); };
  std::vector<std::size_t> begin(columns + 1, 0);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;  // ring, edge
  auto eachEdge = [&](auto&& visit) {
    for (std::size_t r = 0; r < count; ++r) {
      const Path& p = rings[r];
      for (std::size_t k = 0; k < p.size(); ++k) {
        const IntPoint a = p[k], b = p[(k + 1) % p.size()];
        if (a.X == b.X) continue;  // never crossed under the half-open rule below
        for (std::size_t c = column(std::min(a.X, b.X)); c <= column(std::max(a.X, b.X)); ++c) visit(c, r, k);
      }
    }
  };
  eachEdge([&](std::size_t c, std::size_t, std::size_t) { ++begin[c + 1]; });
  for (std::size_t c = 0; c < columns; ++c) begin[c + 1] += begin[c];
  std::vector<std::size_t> fill(begin.begin(), begin.end() - 1);
  entries.resize(begin[columns]);
  eachEdge([&](std::size_t c, std::size_t r, std::size_t k) {
    entries[fill[c]++] = {static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(k)};
  });
  // From the middle of an edge of each ring, a ray upwards: the rings it
  // crosses an odd number of times are around the ring, the smallest of them
  // the innermost.
  std::vector<std::uint32_t> hits;
  for (std::size_t r = 0; r < count; ++r) {
    const Path& p = rings[r];
    std::size_t k = 0;
    while (k < p.size() && p[k].X == p[(k + 1) % p.size()].X) ++k;
    if (k == p.size()) continue;
    const IntPoint a = p[k], b = p[(k + 1) % p.size()];
    const cInt x2 = a.X + b.X, y2 = a.Y + b.Y;  // doubled, to stay on integers
    hits.clear();
    const std::size_t c = column(floorDiv(x2, 2));
    for (std::size_t e = begin[c]; e < begin[c + 1]; ++e) {
      const auto [o, j] = entries[e];
      if (o == r) continue;
      const Path& q = rings[o];
      IntPoint u = q[j], v = q[(j + 1) % q.size()];
      if (v.X < u.X) std::swap(u, v);
      if (!(2 * u.X <= x2 && x2 < 2 * v.X)) continue;
      // Above the point: 2 * (u.Y + (v.Y - u.Y) * (x - u.X) / (v.X - u.X)) > y2.
      const Wide dx = v.X - u.X;
      if (static_cast<Wide>(2 * u.Y - y2) * dx + static_cast<Wide>(v.Y - u.Y) * (x2 - 2 * u.X) > 0) hits.push_back(o);
    }
    std::sort(hits.begin(), hits.end());
    for (std::size_t h = 0; h < hits.size();) {
      std::size_t e = h;
      while (e < hits.size() && hits[e] == hits[h]) ++e;
      const std::size_t o = hits[h];
      if ((e - h) % 2 == 1 && (parent[r] < 0 || area[o] < area[static_cast<std::size_t>(parent[r])]))
        parent[r] = static_cast<std::ptrdiff_t>(o);
      h = e;
    }
  }
  return parent;
}

}  // namespace exporter::bands
