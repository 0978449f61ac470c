#include "vcl/qt_bridge.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>
#include <new>
#include <utility>

#include "vcl/stroke_memo.h"
#include "win32/path.h"
#include "win32/shortcuts.h"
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

QtSurface::QtSurface(QPainter& painter)
    : painter_(painter),
      directFills_(shortcuts::enabled(shortcuts::Shortcut::DirectPaint)),
      strokeMemo_(shortcuts::enabled(shortcuts::Shortcut::StrokeMemo)),
      // The image is read when either shortcut writes into it.
      target_(painter, directFills_ || strokeMemo_) {
  // The painter's clip where it has one, otherwise its whole device, in the
  // painter's logical coordinates.
  QRect r = painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect()
                                  : QRect(0, 0, painter.device()->width(), painter.device()->height());
  bounds_ = TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void QtSurface::fillRect(const TRect& r, COLORREF color) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  if (directFills_ && target_.FillRect(r, color)) return;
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
    const int end = pathform::nextFigureStart(t, begin, count);
    const auto box = pathform::boundsOf(p + begin, static_cast<std::size_t>(end - begin));
    if (!(box.maxX < left || box.minX > right || box.maxY < top || box.minY > bottom))
      pathform::forEachSegment(p + begin, t + begin, end - begin, PainterPathBuilder{path});
    begin = end;
  }
  return path;
}
}  // namespace

void QtSurface::strokePath(const TPoint* points, const BYTE* types, int count, COLORREF color, int width) {
  if (strokeMemo_ && target_.Usable() && count > 0 &&
      StrokeFromMemo(painter_, target_, bounds_, points, types, count, color, width))
    return;
  StrokeWithPainter(painter_, bounds_, points, types, count, color, width);
}

void StrokeWithPainter(QPainter& painter, const TRect& bounds, const TPoint* points, const BYTE* types, int count,
                       COLORREF color, int width) {
  QPen pen(ToQColor(color));
  pen.setWidth(width <= 1 ? 0 : width);  // width 0 is Qt's cosmetic one-pixel pen
  pen.setCosmetic(true);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(toPainterPath(points, types, count, bounds, std::max(width, 1) + 1));
  painter.restore();
}

void QtSurface::fillPath(const TPoint* points, const BYTE* types, int count, COLORREF color) {
  QPainterPath path = toPainterPath(points, types, count, bounds_, 1);
  path.setFillRule(Qt::WindingFill);
  painter_.save();
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.fillPath(path, ToQColor(color));
  painter_.restore();
}
