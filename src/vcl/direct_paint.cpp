// Direct painting: filled rectangles written straight into the painter's image
// where that gives exactly the painter's pixels (see direct_paint.h).
#include "vcl/direct_paint.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <cmath>
#include <cwchar>

DirectTarget::DirectTarget(QPainter& painter, bool wanted) {
  if (!wanted) return;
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

// Wider than this (pixels), a row is filled by fillPixels; narrower (a
// marker), by a plain loop.
constexpr std::size_t kShortRow = 8;

}  // namespace

bool DirectTarget::FillRect(const TRect& r, COLORREF color) {
  if (!bits_) return false;
  // The rectangle in device pixels, in 64 bits: far coordinates cannot wrap.
  const std::int64_t left = std::int64_t{r.Left} * scale_ + dx_, right = std::int64_t{r.Right} * scale_ + dx_;
  const std::int64_t top = std::int64_t{r.Top} * scale_ + dy_, bottom = std::int64_t{r.Bottom} * scale_ + dy_;
  for (const QRect& c : clip_) {
    if (left < c.left() || right > std::int64_t{c.right()} + 1 || top < c.top() || bottom > std::int64_t{c.bottom()} + 1)
      continue;
    const std::uint32_t pixel = DevicePixel(color);
    const auto width = static_cast<std::size_t>(right - left);
    unsigned char* line = bits_ + top * bytesPerLine_ + left * 4;
    if (width <= kShortRow) {  // a marker: a few pixels a row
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
