// Editing a line against building it afresh: arbitrary bytes give a line, a
// place in it, bytes cut there and bytes inserted; one outline object builds
// the line and then the edited line (which may splice the last layout and path),
// another builds the edited line from nothing. Their lists (points, types,
// sources, extent) must be the same, with or without the speed shortcuts.
//   byte 0: face, height and style (bits 0-5) and the shortcuts turned off
//   (bits 6-7: none, vector-move, path-splice, all); bytes 1-2: where (modulo the line's length
//   plus one); byte 3: bytes cut (0-7); byte 4: bytes inserted (0-15), taken
//   from the end of the rest; the rest: the line.

#include <cstdint>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "Unit1.h"
#include "win32/shortcuts.h"

namespace {

bool sameList(const TFontOutLine& a, const TFontOutLine& b) {
  if (a.FCount != b.FCount || !(a.FRect == b.FRect)) return false;
  if (a.FCount > 0 && (std::memcmp(a.FPoints.get(), b.FPoints.get(), sizeof(TPoint) * static_cast<std::size_t>(a.FCount)) != 0 ||
                       std::memcmp(a.FTypes.get(), b.FTypes.get(), static_cast<std::size_t>(a.FCount)) != 0))
    return false;
  return a.Sources() == b.Sources();
}


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  static const char* const faces[] = {"DejaVu Sans", "MS UI Gothic"};
  static const int heights[] = {-40, -13, -160, -700000000};
  using shortcuts::Shortcut;
  static const std::vector<Shortcut> plain[] = {
      {},
      {Shortcut::VectorMove},
      {Shortcut::PathSplice},
      {Shortcut::StrokeMemo, Shortcut::DirectPaint, Shortcut::LayoutSplice, Shortcut::PathSplice,
       Shortcut::VectorMove},
  };
  std::list<shortcuts::PlainScope> off;  // on again when the input is done
  for (Shortcut s : plain[data[0] >> 6]) off.emplace_back(s);
  TFont font;
  font.SetName(faces[data[0] & 1]);
  font.SetHeight(heights[(data[0] >> 1) & 3]);
  font.SetCharset((data[0] & 8) ? SHIFTJIS_CHARSET : DEFAULT_CHARSET);
  font.SetStyle(((data[0] & 16) ? fsBold : 0u) | ((data[0] & 32) ? fsItalic : 0u));
  const std::size_t insertLength = std::min<std::size_t>(data[4] & 15, size - 5);
  const std::string line(reinterpret_cast<const char*>(data + 5), size - 5 - insertLength);
  const std::string insert(reinterpret_cast<const char*>(data + size - insertLength), insertLength);
  const std::size_t at = (static_cast<std::size_t>(data[1]) | static_cast<std::size_t>(data[2]) << 8) % (line.size() + 1);
  std::string edited = line;
  edited.replace(at, std::min<std::size_t>(data[3] & 7, line.size() - at), insert);

  static TFontOutLine* typed = new TFontOutLine();  // one object, as the window has
  static TFontOutLine* fresh = new TFontOutLine();
  try {
    typed->SetFont(&font);
    typed->SetText(line);
    typed->SetText(edited);
    fresh->SetText("");
    fresh->SetFont(&font);
    fresh->SetText(edited);
  } catch (const Exception&) {
    return 0;  // "Integer overflow" and the like: the lists are not compared
  }
  if (!sameList(*typed, *fresh)) __builtin_trap();
  // And back to the line, against a fresh build of it.
  try {
    typed->SetText(line);
    fresh->SetText("");
    fresh->SetText(line);
  } catch (const Exception&) {
    return 0;
  }
  if (!sameList(*typed, *fresh)) __builtin_trap();
  return 0;
}
