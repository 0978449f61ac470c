// outline-points' own output: standard output, whole files, the view's
// picture, the face description and the font list.

#include "outline_points_output.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "export/export.h"
#include "export/output.h"
#include "outline_points_messages.h"
#include "win32/gdi.h"
#include "win32/syscolors.h"

namespace outline_points {

using namespace exporter;

void writeStdout(std::string_view data) {
  if (std::fwrite(data.data(), 1, data.size(), stdout) != data.size() || std::fflush(stdout) != 0)
    throw Failure{1, std::string("cannot write standard output: ") + std::strerror(errno)};
}

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    char hex[8];
    if (c < 0x20 || c == 0x7F) {
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // U+0080 to U+009F, the C1 controls (CSI among them), in UTF-8.
      std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned char>(text[++i]));
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string viewSvg(const CapturedText& b) {
  std::string svg;
  if (b.lines.size() == 1) {
    const CapturedLine& l = b.lines[0];
    WriteViewSvg(l.points.data(), l.types.data(), static_cast<int>(l.points.size()), std::max<LONG>(1, l.rect.Right),
                 std::max<LONG>(1, l.rect.Bottom), GetSysColor(COLOR_BTNFACE), svg);
    return svg;
  }
  // The view's picture of the pixel build: lines stacked at the line spacing,
  // which must keep every point and the picture's height in 32-bit device
  // coordinates, as one line's build does.
  const auto fits = [](std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
  const std::int64_t height = static_cast<std::int64_t>(b.lines.size()) * b.metrics.tmHeight;
  if (!fits(height)) throw EngineError(kDoesNotFit);
  std::vector<TPoint> points;
  std::vector<BYTE> types;
  LONG width = 0;
  for (std::size_t i = 0; i < b.lines.size(); ++i) {
    const std::int64_t dy = static_cast<std::int64_t>(i) * b.metrics.tmHeight;
    for (const TPoint& p : b.lines[i].points) {
      if (!fits(p.Y + dy)) throw EngineError(kDoesNotFit);
      points.push_back(TPoint{p.X, static_cast<LONG>(p.Y + dy)});
    }
    types.insert(types.end(), b.lines[i].types.begin(), b.lines[i].types.end());
    width = std::max(width, b.lines[i].rect.Right);
  }
  WriteViewSvg(points.data(), types.data(), static_cast<int>(points.size()), std::max<LONG>(1, width),
               std::max<LONG>(1, static_cast<LONG>(height)), GetSysColor(COLOR_BTNFACE), svg);
  return svg;
}

std::string describe(const CapturedText& b) {
  if (!b.haveDetails) return "family: " + printable(b.faceName) + "\n";
  const ext::FontDetails& d = b.details;
  std::string out;
  auto line = [&](const char* key, const std::string& value) { out += std::string(key) + ": " + printable(value) + "\n"; };
  auto join = [](const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : " ") + x;
    return s;
  };
  line("family", d.family);
  line("style", d.style);
  line("full name", d.fullName);
  line("PostScript name", d.postScriptName);
  line("file", d.file);
  line("face index", std::to_string(d.faceIndex) + " of " + std::to_string(d.faceCount));
  line("outlines", d.outlineFormat);
  line("glyphs", std::to_string(d.glyphCount));
  line("units per em", std::to_string(d.unitsPerEm));
  line("ascent", std::to_string(d.ascent));
  line("descent", std::to_string(d.descent));
  line("line gap", std::to_string(d.lineGap));
  if (d.xHeight) line("x-height", std::to_string(*d.xHeight));
  if (d.capHeight) line("cap height", std::to_string(*d.capHeight));
  for (const ext::FontAxis& a : d.axes)
    line("axis", a.tag + " " + shortNumber(a.minimum) + " " + shortNumber(a.defaultValue) + " " +
                     shortNumber(a.maximum) + (a.name.empty() ? "" : " " + a.name) + (a.hidden ? " (hidden)" : "") +
                     ", at " + shortNumber(a.value));
  for (const ext::FontInstance& i : d.instances) {
    std::string coords;
    for (double c : i.coordinates) {
      if (!coords.empty()) coords += ' ';
      coords += shortNumber(c);
    }
    line("instance", i.name + " (" + coords + ")");
  }
  line("GSUB features", join(d.gsubFeatures));
  line("GPOS features", join(d.gposFeatures));
  if (!d.variation.empty()) line("variation", d.variation);
  return out;
}

std::string fontList() {
  std::string out;
  for (const ext::InstalledFace& f : ext::ListInstalledFaces())
    out += printable(f.family) + '\t' + printable(f.style) + '\t' + printable(f.file) + '\t' +
           std::to_string(f.faceIndex) + '\t' + printable(f.namedInstance) + '\n';
  return out;
}

}  // namespace outline_points
