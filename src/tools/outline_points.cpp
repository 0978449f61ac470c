// outline-points: the outline engine on the command line. Builds the point list of
// a text exactly as the window does and prints it.

#include <charconv>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include <fstream>

#include "OutlineSvg.h"
#include "Unit1.h"

namespace {

const char kUsage[] =
    "usage: outline-points [options] TEXT\n"
    "\n"
    "Prints the outline of TEXT in a font: a line 'count N', then one line per\n"
    "point 'X Y TYPE' in pixels (origin at the text's top-left, y downwards).\n"
    "TYPE is the point's type byte: 6 move-to, 2 line, 4 Bezier, plus 1 where the\n"
    "point closes its figure.\n"
    "\n"
    "options:\n"
    "  --face NAME     face name (default \"MS UI Gothic\", matched through fontconfig)\n"
    "  --height N      font height in pixels; negative: character height, positive:\n"
    "                  cell height, 0: default size (default -160)\n"
    "  --weight N      weight 0-1000; 700 and above is bold (default 400)\n"
    "  --italic        italic (slanted when the face has no italic)\n"
    "  --underline     add the underline rectangle\n"
    "  --strikeout     add the strike-out rectangle\n"
    "  --svg FILE      also write the picture the window shows (outline and\n"
    "                  markers on the view's background) to FILE as SVG; the\n"
    "                  picture is as large as the text\n"
    "  --charset N     character set number (default 128, Shift-JIS; 1 is default)\n"
    "  --help          show this text\n";

bool parseInt(std::string_view s, int& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "outline-points: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  TFont font;
  font.SetName("MS UI Gothic");
  font.SetHeight(-160);
  font.SetCharset(SHIFTJIS_CHARSET);
  TFontStyles style = 0;
  std::string text;
  bool haveText = false;
  std::string svgFile;

  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    int n = 0;
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--face") {
      const char* v = value();
      if (!v || !*v) return fail("--face needs a name");
      font.SetName(v);
    } else if (arg == "--height" || arg == "--weight" || arg == "--charset") {
      const char* v = value();
      if (!v || !parseInt(v, n)) return fail(std::string(arg) + " needs a whole number");
      if (arg == "--height") {
        font.SetHeight(n);
      } else if (arg == "--weight") {
        if (n < 0 || n > 1000) return fail("--weight must be between 0 and 1000");
        style = n >= FW_BOLD ? (style | fsBold) : (style & ~unsigned(fsBold));
      } else {
        if (n < 0 || n > 255) return fail("--charset must be between 0 and 255");
        font.SetCharset(static_cast<BYTE>(n));
      }
    } else if (arg == "--svg") {
      const char* v = value();
      if (!v || !*v) return fail("--svg needs a file name");
      svgFile = v;
    } else if (arg == "--italic") {
      style |= fsItalic;
    } else if (arg == "--underline") {
      style |= fsUnderline;
    } else if (arg == "--strikeout") {
      style |= fsStrikeOut;
    } else if (arg == "--") {
      if (i + 1 < argc) text = argv[++i], haveText = true;
    } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
      return fail("unknown option " + std::string(arg) + " (see --help)");
    } else if (haveText) {
      return fail("give the text as one argument (quote it)");
    } else {
      text = arg;
      haveText = true;
    }
  }
  if (!haveText) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  font.SetStyle(style);

  try {
    // The font first, then the text: one build of the text, in its font.
    TFontOutLine outline;
    outline.SetFont(&font);
    outline.SetText(text);
    if (!svgFile.empty()) {
      std::ofstream svg(svgFile, std::ios::binary);
      WriteOutlineSvg(outline, std::max(1, outline.FRect.Right), std::max(1, outline.FRect.Bottom), clBtnFace, svg);
      svg.close();
      if (!svg) return fail("cannot write " + svgFile);
    }
    // Written in blocks: the text of millions of points is never held whole.
    std::string out = "count " + std::to_string(outline.FCount) + "\n";
    out.reserve(1 << 16);
    char line[48];
    for (int i = 0; i < outline.FCount; ++i) {
      const int len = std::snprintf(line, sizeof line, "%d %d %u\n", outline.FPoints[i].X, outline.FPoints[i].Y,
                                    static_cast<unsigned>(outline.FTypes[i]));
      out.append(line, static_cast<std::size_t>(len));
      if (out.size() > (1 << 16) - sizeof line) {
        std::fwrite(out.data(), 1, out.size(), stdout);
        out.clear();
      }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  } catch (...) {
    return fail(ExceptionMessage(std::current_exception()));
  }
}
