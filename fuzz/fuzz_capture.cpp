// The capture: arbitrary bytes as the text of TFontOutLine::SetText, in a few
// faces and heights, synthesised bold and italic included. The first two bytes
// choose the font; every list built must be in path form.

#include <cstdint>
#include <string>

#include "Unit1.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  static const char* const faces[] = {"MS UI Gothic", "ＭＳ ゴシック", "DejaVu Sans", "No Such Face"};
  static const int heights[] = {-160, -13, 0, 1, -1, 40, -2000, -700000000, 2147483647, -2147483647 - 1};
  static TFontOutLine* outline = new TFontOutLine();  // one object, as the window has
  TFont font;
  font.SetName(faces[data[0] & 3]);
  font.SetHeight(heights[(data[0] >> 2) % 10]);
  font.SetCharset((data[1] & 1) ? SHIFTJIS_CHARSET : DEFAULT_CHARSET);
  font.SetStyle(((data[1] & 2) ? fsBold : 0u) | ((data[1] & 4) ? fsItalic : 0u) | ((data[1] & 8) ? fsUnderline : 0u) |
                ((data[1] & 16) ? fsStrikeOut : 0u));
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  try {
    outline->SetText(text);
    outline->SetFont(&font);
  } catch (const Exception&) {
    // "Integer overflow", "Out of system resources": the previous list stays.
  }
  const TFontOutLine& o = *outline;
  if ((o.FPoints != nullptr) != (o.FCount > 0) || (o.FTypes != nullptr) != (o.FCount > 0)) __builtin_trap();
  if (o.FCount > 0 && !ValidatePath(o.FPoints.get(), o.FTypes.get(), o.FCount)) __builtin_trap();
  return 0;
}
