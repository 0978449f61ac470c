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

// The flush is part of the check: fwrite may only have filled the stdio buffer, so a full disk or
// a closed pipe can show up first in fflush. Empty data passes the first test, since 0 bytes were
// asked for and written.
void writeStdout(std::string_view data) {
  if (std::fwrite(data.data(), 1, data.size(), stdout) != data.size() || std::fflush(stdout) != 0)
    throw Failure{1, std::string("cannot write standard output: ") + std::strerror(errno)};
}

// Bytes of 0x80 and above go through unchanged unless they form a C1 control, so other UTF-8 text
// stays readable.
std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, a byte such as 0xC3 would be negative and pass the test for less than
    // 0x20; the cast prevents that.
    const auto c = static_cast<unsigned char>(text[i]);
    char hex[8];
    if (c < 0x20 || c == 0x7F) {
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // U+0080 to U+009F, the C1 controls (CSI among them), in UTF-8.
      std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned char>(text[++i]));
      // The second byte alone gives the code: C2 stands for 0x80 and the next byte adds its low
      // six bits, so C2 9B is U+009B. The ++i above has already consumed that byte.
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string describe(const CapturedText& b) {
  // Without details only the face name is known, so the description is this one line.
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
  // A height the font does not give is left out, not printed as 0.
  if (d.xHeight) line("x-height", std::to_string(*d.xHeight));
  if (d.capHeight) line("cap height", std::to_string(*d.capHeight));
  // The three numbers are minimum, default and maximum, in that order; the value in use follows
  // "at".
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
  // The two feature lines appear even when their lists are empty, unlike the variation line.
  line("GSUB features", join(d.gsubFeatures));
  line("GPOS features", join(d.gposFeatures));
  if (!d.variation.empty()) line("variation", d.variation);
  return out;
}

// printable also escapes tabs and line breaks inside a field (a tab becomes \x09), so a row keeps
// its five columns.
std::string fontList() {
  std::string out;
  for (const ext::InstalledFace& f : ext::ListInstalledFaces())
    out += printable(f.family) + '\t' + printable(f.style) + '\t' + printable(f.file) + '\t' +
           std::to_string(f.faceIndex) + '\t' + printable(f.namedInstance) + '\n';
  return out;
}

}  // namespace outline_points
