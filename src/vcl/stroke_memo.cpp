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

namespace {

// The last outline stroked straight into an image, and the pixels the painter
// set for it. A view that paints the same outline again at the same place (the
// start of a long line while the user types at its end) writes those pixels
// rather than stroking every curve again. The pixels are learnt on the second
// paint of the same outline, from the painter itself; the memo holds at most
// kStrokeMemoKeyBytes of points and types and kStrokeMemoRunBytes of pixel
// runs, and a stroke beyond either is always left to the painter.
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
struct StrokeMemo {
  std::vector<TPoint> points;
  std::vector<BYTE> types;
  StrokeSetting setting;
  // The pixels, once learnt; or the knowledge that this stroke cannot be kept.
  bool learnt = false, unkeepable = false;
  std::vector<StrokeRun> runs;
};
constexpr std::size_t kStrokeMemoKeyBytes = 256 * 1024;
constexpr std::size_t kStrokeMemoRunBytes = 4u << 20;
// The area saved while the pixels are learnt (device pixels of the clip).
constexpr std::size_t kStrokeLearnBytes = 64u << 20;

StrokeMemo& strokeMemo() {
  static auto* memo = new StrokeMemo;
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
  StrokeMemo& m = strokeMemo();
  const auto n = static_cast<std::size_t>(count);
  if (n * (sizeof(TPoint) + 1) > kStrokeMemoKeyBytes) return false;
  StrokeSetting setting{color, width, target.Scale(), target.Dx(), target.Dy(), static_cast<int>(painter.renderHints()),
                        target.ImageSize(), bytesPerLine, clip, bounds};
  const bool same = m.points.size() == n && m.types.size() == n && m.setting == setting &&
                    std::memcmp(m.points.data(), points, n * sizeof(TPoint)) == 0 &&
                    std::memcmp(m.types.data(), types, n) == 0;
  if (!same) {
    // Noted; the painter strokes it. Its pixels are learnt if it comes again.
    m.learnt = m.unkeepable = false;
    m.points.clear();
    m.types.clear();
    m.runs.clear();
    try {
      m.points.assign(points, points + n);
      m.types.assign(types, types + n);
    } catch (const std::bad_alloc&) {
      m.points.clear();
      m.types.clear();
      return false;
    }
    m.setting = std::move(setting);
    return false;
  }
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
  return true;
}
