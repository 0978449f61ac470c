// PolyDraw with arbitrary types and points onto an offscreen canvas; the same
// drawing painted again gives the painter's own pixels.

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <cstring>
#include <vector>

#include "vcl/qt_bridge.h"
#include "win32/gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Each point is 9 bytes: X, Y (little endian, any 32-bit value) and its type.
  const std::size_t n = size / 9;
  std::vector<TPoint> points(n);
  std::vector<BYTE> types(n);
  for (std::size_t i = 0; i < n; ++i) {
    std::memcpy(&points[i].X, data + 9 * i, 4);
    std::memcpy(&points[i].Y, data + 9 * i + 4, 4);
    types[i] = data[9 * i + 8];
  }
  // Mostly small coordinates, so that the drawing itself is exercised too.
  if (size % 2 == 0)
    for (TPoint& p : points) p.X %= 80, p.Y %= 80;
  // Painted three times into a 32-bit image (drawn by the painter, then its
  // pixels learnt, then written from what was learnt) and once into an image
  // only the painter draws into: all four pictures must be the same.
  auto paint = [&](QImage& image) {
    image.fill(Qt::white);
    QPainter painter(&image);
    QtSurface surface(painter);
    HDC dc = CreateCompatibleDC(nullptr);
    SetDCSurface(dc, &surface);
    const BOOL ok = PolyDraw(dc, points.data(), types.data(), static_cast<int>(n));
    if (ok != ValidatePath(points.data(), types.data(), static_cast<int>(n))) __builtin_trap();
    DeleteDC(dc);
  };
  static QImage reference(64, 64, QImage::Format_RGB888);
  paint(reference);
  const QImage expected = reference.convertToFormat(QImage::Format_RGB32);
  static QImage image(64, 64, QImage::Format_RGB32);
  for (int k = 0; k < 3; ++k) {
    paint(image);
    for (int y = 0; y < 64; ++y)
      if (std::memcmp(image.constScanLine(y), expected.constScanLine(y), 64 * 4) != 0) __builtin_trap();
  }
  return 0;
}
