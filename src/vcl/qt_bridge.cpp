#include "vcl/qt_bridge.h"

#include <QApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <list>
#include <new>
#include <utility>

#include "win32/path.h"
#include "win32/syscolors.h"

QColor ToQColor(COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

namespace {
COLORREF fromQColor(const QColor& c) {
  return COLORREF(c.red()) | (COLORREF(c.green()) << 8) | (COLORREF(c.blue()) << 16);
}
}  // namespace

void LoadSystemColors() {
  const QPalette pal = QApplication::palette();
  const int elements[] = {COLOR_BTNFACE, COLOR_WINDOWTEXT, COLOR_WINDOW,   COLOR_BTNTEXT,
                          COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT};
  const COLORREF values[] = {fromQColor(pal.color(QPalette::Window)),     fromQColor(pal.color(QPalette::WindowText)),
                             fromQColor(pal.color(QPalette::Base)),       fromQColor(pal.color(QPalette::ButtonText)),
                             fromQColor(pal.color(QPalette::Dark)),       fromQColor(pal.color(QPalette::Light)),
                             fromQColor(pal.color(QPalette::Highlight)),  fromQColor(pal.color(QPalette::HighlightedText))};
  SetSysColors(8, elements, values);
}

namespace {

// The toolkit fonts made for logical fonts, most recently used first. A form
// gives every control the same font, one field at a time and then once per
// control; each would otherwise be matched through fontconfig again. Bounded
// in bytes: an entry counts its record, its face name and the toolkit font's
// own data; the oldest go beyond kFontCacheBytes. The window adds no font files
// of its own, so a logical font keeps its match for the life of the process.
struct QFontCacheEntry {
  LOGFONTA logFont;
  QFont font;
  std::size_t bytes;
};
constexpr std::size_t kFontCacheBytes = 16 * 1024;
constexpr std::size_t kQFontDataBytes = 256;  // a QFont's shared private data, roughly

// Never destroyed: toolkit fonts must not outlive the toolkit's own font
// caches at exit.
std::list<QFontCacheEntry>& fontCache() {
  static auto* cache = new std::list<QFontCacheEntry>;
  return *cache;
}

QFont makeQFont(TFont& font) {
  // Let the graphics layer pick the face, so that controls show the same face
  // the outline engine draws with; Qt then only has to find it by family name.
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, font.Handle());
  char face[256] = {};
  GetTextFaceA(dc, sizeof face, face);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  DeleteDC(dc);
  QFont q(QString::fromUtf8(face));
  // In 64 bits: a height of -2^31 has no 32-bit magnitude.
  const std::int64_t height = font.Height();
  std::int64_t pixels = height < 0 ? -height : height > 0 ? height : 12;
  if (height > 0 && tm.tmHeight > 0 && tm.tmInternalLeading >= 0)
    pixels = std::max<std::int64_t>(1, height - tm.tmInternalLeading);
  q.setPixelSize(static_cast<int>(std::clamp<std::int64_t>(pixels, 1, 2000)));
  q.setBold(font.Style() & fsBold);
  q.setItalic(font.Style() & fsItalic);
  q.setUnderline(font.Style() & fsUnderline);
  q.setStrikeOut(font.Style() & fsStrikeOut);
  q.setKerning(false);
  return q;
}

}  // namespace

QFont ToQFont(TFont& font) {
  // The style lives in the record too (weight, italic, underline, strike-out),
  // so the record is the whole key.
  const LOGFONTA lf = font.LogFont();
  auto& cache = fontCache();
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->logFont == lf) {
      cache.splice(cache.begin(), cache, it);
      return cache.front().font;
    }
  }
  QFont q = makeQFont(font);
  const std::size_t bytes = sizeof(QFontCacheEntry) + lf.lfFaceName.size() + kQFontDataBytes;
  cache.push_front(QFontCacheEntry{lf, q, bytes});
  // Everything from the first entry that goes over the budget on is older
  // than what stays; the entry just made always stays, whatever its size.
  std::size_t total = 0;
  auto it = cache.begin();
  while (it != cache.end() && (it == cache.begin() || total + it->bytes <= kFontCacheBytes)) total += (it++)->bytes;
  cache.erase(it, cache.end());
  return q;
}

QtSurface::QtSurface(QPainter& painter) : painter_(painter) {
  // The painter's clip where it has one, otherwise its whole device, in the
  // painter's logical coordinates.
  QRect r = painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect()
                                  : QRect(0, 0, painter.device()->width(), painter.device()->height());
  bounds_ = TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};

  // Direct fills: see the class comment for when they give the painter's pixels.
  QPaintEngine* engine = painter.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
      engine->paintDevice()->devType() != QInternal::Image)
    return;
  auto* image = static_cast<QImage*>(engine->paintDevice());
  const QImage::Format format = image->format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    return;
  if (!image->isDetached() || painter.opacity() != 1.0 || painter.testRenderHint(QPainter::Antialiasing) ||
      (painter.compositionMode() != QPainter::CompositionMode_SourceOver &&
       painter.compositionMode() != QPainter::CompositionMode_Source))
    return;
  const QTransform t = painter.deviceTransform();
  if (t.type() > QTransform::TxScale || t.m11() != t.m22() || t.m11() < 1 || t.m11() > 64 ||
      t.m11() != std::floor(t.m11()) || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()) ||
      std::fabs(t.dx()) > 1e6 || std::fabs(t.dy()) > 1e6)
    return;
  QRegion clip = engine->systemClip();
  if (clip.isEmpty()) clip = QRegion(image->rect());
  clip &= image->rect();
  if (painter.hasClipping()) clip &= t.map(painter.clipRegion());
  for (const QRect& c : clip) clip_.push_back(c);
  if (clip_.empty()) return;
  scale_ = static_cast<int>(t.m11());
  dx_ = static_cast<int>(t.dx());
  dy_ = static_cast<int>(t.dy());
  bytesPerLine_ = image->bytesPerLine();
  imageSize_ = image->size();
  bits_ = image->bits();  // detached already: no copy
}

namespace {

// Sets n 32-bit pixels: through the C library's wide-character fill, whose
// wide stores outrun a plain loop over a view's rows.
void fillPixels(std::uint32_t* pixels, std::size_t n, std::uint32_t value) {
  static_assert(sizeof(wchar_t) == sizeof(std::uint32_t));
  std::wmemset(reinterpret_cast<wchar_t*>(pixels), static_cast<wchar_t>(value), n);
}

// A colour as an opaque pixel of the 32-bit formats written directly.
std::uint32_t devicePixel(COLORREF color) {
  return 0xFF000000u | ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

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

bool QtSurface::fillDirect(const TRect& r, COLORREF color) {
  if (!bits_) return false;
  // The rectangle in device pixels, in 64 bits: far coordinates cannot wrap.
  const std::int64_t left = std::int64_t{r.Left} * scale_ + dx_, right = std::int64_t{r.Right} * scale_ + dx_;
  const std::int64_t top = std::int64_t{r.Top} * scale_ + dy_, bottom = std::int64_t{r.Bottom} * scale_ + dy_;
  for (const QRect& c : clip_) {
    if (left < c.left() || right > std::int64_t{c.right()} + 1 || top < c.top() || bottom > std::int64_t{c.bottom()} + 1)
      continue;
    const std::uint32_t pixel = devicePixel(color);
    const auto width = static_cast<std::size_t>(right - left);
    unsigned char* line = bits_ + top * bytesPerLine_ + left * 4;
    if (width <= 8) {  // a marker: a few pixels a row
      for (std::int64_t y = top; y < bottom; ++y, line += bytesPerLine_) {
        auto* row = reinterpret_cast<std::uint32_t*>(line);
        for (std::size_t x = 0; x < width; ++x) row[x] = pixel;
      }
    } else {
      for (std::int64_t y = top; y < bottom; ++y, line += bytesPerLine_)
        fillPixels(reinterpret_cast<std::uint32_t*>(line), width, pixel);
    }
    return true;
  }
  return false;
}

void QtSurface::fillRect(const TRect& r, COLORREF color) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  if (fillDirect(r, color)) return;
  // Right and bottom are exclusive: exactly (Right - Left) x (Bottom - Top) pixels.
  painter_.fillRect(QRectF(r.Left, r.Top, double(r.Right) - r.Left, double(r.Bottom) - r.Top), ToQColor(color));
}

namespace {
// Builds a painter path from the path model's segments.
struct PainterPathBuilder {
  QPainterPath& path;
  void moveTo(const TPoint& p) { path.moveTo(p.X, p.Y); }
  void lineTo(const TPoint& p) { path.lineTo(p.X, p.Y); }
  void cubicTo(const TPoint& c1, const TPoint& c2, const TPoint& p) {
    path.cubicTo(c1.X, c1.Y, c2.X, c2.Y, p.X, p.Y);
  }
  void close() { path.closeSubpath(); }
};

// The figures of a valid point list as a painter path, leaving out every figure
// whose points (control points included, so the whole curve) lie beyond the
// margin around the area: a long line costs only what is visible.
QPainterPath toPainterPath(const TPoint* p, const BYTE* t, int count, const TRect& area, int margin) {
  QPainterPath path;
  const std::int64_t left = std::int64_t{area.Left} - margin, right = std::int64_t{area.Right} + margin;
  const std::int64_t top = std::int64_t{area.Top} - margin, bottom = std::int64_t{area.Bottom} + margin;
  int begin = 0;
  while (begin < count) {
    // One figure: from its move to the next move, with its bounding box.
    int end = begin + 1;
    LONG x0 = p[begin].X, x1 = p[begin].X, y0 = p[begin].Y, y1 = p[begin].Y;
    while (end < count && t[end] != PT_MOVETO) {
      x0 = std::min(x0, p[end].X), x1 = std::max(x1, p[end].X);
      y0 = std::min(y0, p[end].Y), y1 = std::max(y1, p[end].Y);
      ++end;
    }
    if (!(x1 < left || x0 > right || y1 < top || y0 > bottom))
      pathform::forEachSegment(p + begin, t + begin, end - begin, PainterPathBuilder{path});
    begin = end;
  }
  return path;
}
}  // namespace

void QtSurface::strokePath(const TPoint* points, const BYTE* types, int count, COLORREF color, int width) {
  if (bits_ && count > 0 && strokeFromMemo(points, types, count, color, width)) return;
  strokeWithPainter(points, types, count, color, width);
}

bool QtSurface::strokeFromMemo(const TPoint* points, const BYTE* types, int count, COLORREF color, int width) {
  StrokeMemo& m = strokeMemo();
  const auto n = static_cast<std::size_t>(count);
  if (n * (sizeof(TPoint) + 1) > kStrokeMemoKeyBytes) return false;
  StrokeSetting setting{color, width, scale_, dx_, dy_, static_cast<int>(painter_.renderHints()),
                        imageSize_, bytesPerLine_, clip_, bounds_};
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
  const std::uint32_t pen = devicePixel(color);
  if (m.learnt) {
    for (const StrokeRun& r : m.runs) std::fill_n(reinterpret_cast<std::uint32_t*>(bits_ + r.at), r.length, pen);
    ++strokesFromMemo;
    return true;
  }

  // Learning: the clip's pixels are saved and set to a colour unlike the pen
  // in every channel, the painter strokes, and every pixel of the pen's colour
  // is the stroke's. Every other pixel gets its saved value back. A pixel of
  // any third value means the painter blended (the stroke is then not kept, and
  // drawn again on the saved pixels).
  std::size_t area = 0;
  for (const QRect& c : clip_) area += static_cast<std::size_t>(c.width()) * static_cast<std::size_t>(c.height());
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
    return reinterpret_cast<std::uint32_t*>(bits_ + static_cast<qsizetype>(y) * bytesPerLine_) + c.left();
  };
  std::size_t k = 0;
  for (const QRect& c : clip_)
    for (int y = c.top(); y <= c.bottom(); ++y, k += static_cast<std::size_t>(c.width())) {
      std::copy_n(row(c, y), c.width(), saved.data() + k);
      std::fill_n(row(c, y), c.width(), unlike);
    }
  strokeWithPainter(points, types, count, color, width);
  bool blended = false, tooMany = false;
  k = 0;
  for (const QRect& c : clip_)
    for (int y = c.top(); y <= c.bottom(); ++y) {
      std::uint32_t* line = row(c, y);
      for (int x = 0; x < c.width(); ++x, ++k) {
        const auto at = static_cast<std::size_t>(reinterpret_cast<unsigned char*>(line + x) - bits_);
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
    for (const QRect& c : clip_)
      for (int y = c.top(); y <= c.bottom(); ++y, k += static_cast<std::size_t>(c.width()))
        std::copy_n(saved.data() + k, c.width(), row(c, y));
    m.unkeepable = true;
    m.runs = std::vector<StrokeRun>();
    strokeWithPainter(points, types, count, color, width);
    return true;
  }
  m.learnt = true;
  if (m.runs.capacity() > 2 * m.runs.size() + 4096) m.runs.shrink_to_fit();
  return true;
}

void QtSurface::strokeWithPainter(const TPoint* points, const BYTE* types, int count, COLORREF color, int width) {
  QPen pen(ToQColor(color));
  pen.setWidth(width <= 1 ? 0 : width);  // width 0 is Qt's cosmetic one-pixel pen
  pen.setCosmetic(true);
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setPen(pen);
  painter_.setBrush(Qt::NoBrush);
  painter_.drawPath(toPainterPath(points, types, count, bounds_, std::max(width, 1) + 1));
  painter_.restore();
}

void QtSurface::fillPath(const TPoint* points, const BYTE* types, int count, COLORREF color) {
  QPainterPath path = toPainterPath(points, types, count, bounds_, 1);
  path.setFillRule(Qt::WindingFill);
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.fillPath(path, ToQColor(color));
  painter_.restore();
}
