// The stroke memo: the last outline stroked straight into an image, and the
// pixels the painter set for it, written again when the same outline is
// stroked at the same place (see stroke_memo.h).
#include "vcl/stroke_memo.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "vcl/qt_bridge.h"
#include "win32/lru_cache.h"

namespace {

// The last outline stroked straight into an image, and the pixels the painter
// set for it. A view that paints the same outline again at the same place (the
// start of a long line while the user types at its end) writes those pixels
// rather than stroking every curve again. The pixels are learnt on the second
// paint of the same outline, from the painter itself; the memo holds at most
// kStrokeMemoKeyBytes of points and types and kStrokeMemoRunBytes of pixel
// runs (one entry of the byte-bounded cache), and a stroke beyond either is
// always left to the painter.
struct StrokeRun {
  std::size_t at;        // byte offset of the run's first pixel in the image
  std::uint32_t length;  // pixels
};
// What the painter's pixels depend on besides the figures: the pen, the
// painter's placement, clip and hints, and the image's geometry.
struct StrokeSetting {
  COLORREF color = 0;
  int width = 0, scale = 0, dx = 0, dy = 0;
  int hints = 0;
  QSize size;
  qsizetype bytesPerLine = 0;
  std::vector<QRect> clip;
  TRect bounds{};
  bool operator==(const StrokeSetting&) const = default;
};
// A stroke as the memo looks it up: the caller's figures and setting, not
// copied. An entry's own stroke gives the same view of its storage.
struct StrokeView {
  const TPoint* points;
  const BYTE* types;
  std::size_t count;
  const StrokeSetting* setting;
  bool operator==(const StrokeView& o) const {
    return count == o.count && *setting == *o.setting &&
           std::memcmp(points, o.points, count * sizeof(TPoint)) == 0 && std::memcmp(types, o.types, count) == 0;
  }
};
// A stroke as the memo keeps it.
struct StrokeKey {
  std::vector<TPoint> points;
  std::vector<BYTE> types;
  StrokeSetting setting;
  operator StrokeView() const { return {points.data(), types.data(), points.size(), &setting}; }
};
// Hashes the count, the pen and placement, and at most 16 points spread along
// the stroke: enough to tell the strokes of a view apart, and the look-up's
// equality compares the whole stroke anyway.
struct StrokeViewHash {
  std::size_t operator()(const StrokeView& v) const {
    std::uint64_t h = v.count;
    auto mix = [&h](std::uint64_t x) { h = (h ^ x) * 0x9E3779B97F4A7C15ull; };
    const StrokeSetting& s = *v.setting;
    mix(s.color), mix(static_cast<std::uint32_t>(s.width)), mix(static_cast<std::uint32_t>(s.scale));
    mix(static_cast<std::uint32_t>(s.dx) | std::uint64_t(static_cast<std::uint32_t>(s.dy)) << 32);
    const std::size_t step = v.count / 16 + 1;
    for (std::size_t i = 0; i < v.count; i += step)
      mix(static_cast<std::uint32_t>(v.points[i].X) | std::uint64_t(static_cast<std::uint32_t>(v.points[i].Y)) << 32);
    if (v.count) mix(static_cast<std::uint32_t>(v.points[v.count - 1].X) ^ v.types[v.count - 1]);
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};
// The painter's pixels of a stroke, once learnt; or the knowledge that this
// stroke cannot be kept.
struct StrokePixels {
  bool learnt = false, unkeepable = false;
  std::vector<StrokeRun> runs;
};
constexpr std::size_t kStrokeMemoKeyBytes = 256 * 1024;
constexpr std::size_t kStrokeMemoRunBytes = 4u << 20;
// The area saved while the pixels are learnt (device pixels of the clip).
constexpr std::size_t kStrokeLearnBytes = 64u << 20;

}  // namespace

// The stroke's view is its index key, so that a look-up copies nothing.
template <>
struct lru::IndexKey<StrokeKey> {
  using type = StrokeView;
};

namespace {

// One stroke at a time: the last one stroked, bounded by its figures' and its
// pixel runs' bytes.
using StrokeMemo = lru::Cache<StrokeKey, StrokePixels, StrokeViewHash>;

std::size_t keyBytes(std::size_t n) { return n * (sizeof(TPoint) + 1) + sizeof(StrokeKey); }

StrokeMemo& strokeMemo() {
  static auto* memo = new StrokeMemo(kStrokeMemoKeyBytes + kStrokeMemoRunBytes + sizeof(StrokeKey), 1);
  return *memo;
}

std::uint64_t strokesFromMemo = 0;

}  // namespace

std::uint64_t StrokesFromMemo() { return strokesFromMemo; }

bool StrokeFromMemo(QPainter& painter, const DirectTarget& target, const TRect& bounds, const TPoint* points,
                    const BYTE* types, int count, COLORREF color, int width) {
  unsigned char* const bits = target.Bits();
  const qsizetype bytesPerLine = target.BytesPerLine();
  const std::vector<QRect>& clip = target.Clip();
  StrokeMemo& memo = strokeMemo();
  const auto n = static_cast<std::size_t>(count);
  if (n * (sizeof(TPoint) + 1) > kStrokeMemoKeyBytes) return false;
  StrokeSetting setting{color, width, target.Scale(), target.Dx(), target.Dy(), static_cast<int>(painter.renderHints()),
                        target.ImageSize(), bytesPerLine, clip, bounds};
  const StrokeView stroke{points, types, n, &setting};
  StrokeMemo::Entry* entry = memo.find(stroke);
  if (!entry) {
    // Noted; the painter strokes it. Its pixels are learnt if it comes again.
    try {
      memo.insert(StrokeKey{{points, points + n}, {types, types + n}, std::move(setting)}, StrokePixels{},
                  keyBytes(n));
    } catch (const std::bad_alloc&) {
      memo.clear();
    }
    return false;
  }
  StrokePixels& m = entry->value;
  if (m.unkeepable) return false;
  const std::uint32_t pen = DevicePixel(color);
  if (m.learnt) {
    for (const StrokeRun& r : m.runs) std::fill_n(reinterpret_cast<std::uint32_t*>(bits + r.at), r.length, pen);
    ++strokesFromMemo;
    return true;
  }

  // Learning: the clip's pixels are saved and set to a colour unlike the pen
  // in every channel, the painter strokes, and every pixel of the pen's colour
  // is the stroke's. Every other pixel gets its saved value back. A pixel of
  // any third value means the painter blended (the stroke is then not kept, and
  // drawn again on the saved pixels).
  std::size_t area = 0;
  for (const QRect& c : clip) area += static_cast<std::size_t>(c.width()) * static_cast<std::size_t>(c.height());
  if (area * sizeof(std::uint32_t) > kStrokeLearnBytes) {
    m.unkeepable = true;
    return false;
  }
  const std::uint32_t unlike = pen ^ 0x00FFFFFFu;
  // The saved pixels and the runs' storage (at its bound) are made before
  // anything is changed, so that nothing can fail while the clip holds the
  // stand-in colour.
  std::vector<std::uint32_t> saved;
  try {
    saved.resize(area);
    m.runs.clear();
    m.runs.reserve(kStrokeMemoRunBytes / sizeof(StrokeRun));
  } catch (const std::bad_alloc&) {
    m.unkeepable = true;
    return false;
  }
  auto row = [&](const QRect& c, int y) {
    return reinterpret_cast<std::uint32_t*>(bits + static_cast<qsizetype>(y) * bytesPerLine) + c.left();
  };
  std::size_t k = 0;
  for (const QRect& c : clip)
    for (int y = c.top(); y <= c.bottom(); ++y, k += static_cast<std::size_t>(c.width())) {
      std::copy_n(row(c, y), c.width(), saved.data() + k);
      std::fill_n(row(c, y), c.width(), unlike);
    }
  StrokeWithPainter(painter, bounds, points, types, count, color, width);
  bool blended = false, tooMany = false;
  k = 0;
  for (const QRect& c : clip)
    for (int y = c.top(); y <= c.bottom(); ++y) {
      std::uint32_t* line = row(c, y);
      for (int x = 0; x < c.width(); ++x, ++k) {
        const auto at = static_cast<std::size_t>(reinterpret_cast<unsigned char*>(line + x) - bits);
        if (line[x] == unlike) {
          line[x] = saved[k];
        } else if (line[x] != pen) {
          blended = true;
        } else if (!m.runs.empty() && m.runs.back().at + m.runs.back().length * sizeof(std::uint32_t) == at) {
          ++m.runs.back().length;
        } else if (m.runs.size() < m.runs.capacity()) {
          m.runs.push_back(StrokeRun{at, 1});
        } else {
          tooMany = true;
        }
      }
    }
  if (blended || tooMany) {
    k = 0;
    for (const QRect& c : clip)
      for (int y = c.top(); y <= c.bottom(); ++y, k += static_cast<std::size_t>(c.width()))
        std::copy_n(saved.data() + k, c.width(), row(c, y));
    m.unkeepable = true;
    m.runs = std::vector<StrokeRun>();
    StrokeWithPainter(painter, bounds, points, types, count, color, width);
    return true;
  }
  m.learnt = true;
  if (m.runs.capacity() > 2 * m.runs.size() + 4096) m.runs.shrink_to_fit();
  memo.setBytes(stroke, keyBytes(n) + m.runs.capacity() * sizeof(StrokeRun));
  return true;
}
