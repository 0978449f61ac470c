// outline-points: the outline engine on the command line. Builds the point list
// of a text as the window does and writes it as text (the default), JSON, CSV,
// SVG, DXF or PDF, in pixels or real units, optionally prepared for a cutter.
// Loads no Qt: the graphics interface and the exporters only.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/capture.h"
#include "export/export.h"
#include "export/output.h"
#include "win32/gdi.h"
#include "win32/syscolors.h"
#include "win32/utf8.h"

namespace {

using namespace exporter;

const char kUsage[] =
    "usage: outline-points [options] TEXT\n"
    "       outline-points [options] --text-file FILE\n"
    "       outline-points --list-fonts | --info [options] [TEXT]\n"
    "\n"
    "Prints the outline of TEXT in a font: a line 'count N', then one line per\n"
    "point 'X Y TYPE' in pixels (origin at the text's top-left, y downwards).\n"
    "TYPE is the point's type byte: 6 move-to, 2 line, 4 Bezier, plus 1 where the\n"
    "point closes its figure.\n"
    "\n"
    "font:\n"
    "  --face NAME        face name (default \"MS UI Gothic\", matched through fontconfig)\n"
    "  --font-file PATH   use the font in PATH (TrueType, OpenType, collections,\n"
    "                     WOFF, WOFF2); characters it lacks come from --face\n"
    "  --face-index N     the face within a collection (default 0)\n"
    "  --height N         font height in pixels; negative: character height, positive:\n"
    "                     cell height, 0: default size (default -160)\n"
    "  --size PT          em size in points at --dpi (instead of --height)\n"
    "  --weight N         weight 0-1000; 700 and above is bold (default 400)\n"
    "  --italic           italic (slanted when the face has no italic)\n"
    "  --underline        add the underline rectangle\n"
    "  --strikeout        add the strike-out rectangle\n"
    "  --charset N        character set number (default 128, Shift-JIS; 1 is default)\n"
    "\n"
    "shaping:\n"
    "  --features LIST    OpenType features in HarfBuzz's syntax: kern,-liga,ss01,\n"
    "                     aalt=2, kern[3:5] (kern and liga are off unless named)\n"
    "  --var LIST         variable-font axes, wght=650,wdth=80, or a named instance\n"
    "  --letter-spacing N pixels (at the font's size and --dpi) added after each\n"
    "                     character; negative tightens\n"
    "  --language TAG     BCP 47 language for shaping (ja, tr, zh-Hant)\n"
    "  --script TAG       ISO 15924 script (Latn, Arab)\n"
    "  --direction D      ltr or rtl\n"
    "\n"
    "text:\n"
    "  --text-file FILE   read the text from FILE ('-': standard input); one final\n"
    "                     line break is dropped\n"
    "  --multiline        lay out each line of the text below the one before, at the\n"
    "                     font's line spacing (otherwise line breaks stay in one line)\n"
    "  --lenient          replace invalid UTF-8 and NUL bytes with U+FFFD instead of\n"
    "                     failing\n"
    "\n"
    "output:\n"
    "  --format F         text (default), json, csv, svg (the view's picture),\n"
    "                     svg-path (filled paths), dxf, pdf\n"
    "  --output FILE      write to FILE ('-': standard output, the default); a file\n"
    "                     is replaced whole or not at all\n"
    "  --svg FILE         also write the picture the window shows to FILE as SVG\n"
    "  --units U          px (default; mm for dxf), pt, mm, em, font (the font's\n"
    "                     design units: origin on the baseline, y upwards)\n"
    "  --dpi N            pixels per inch for pt and mm (default 96)\n"
    "  --y-up             origin on the first baseline, y upwards (default for dxf)\n"
    "  --group G          svg-path: one path per glyph (default) or per line\n"
    "\n"
    "fabrication:\n"
    "  --flatten TOL      curves become line segments within TOL output units\n"
    "  --union            merge overlapping figures into outer contours and holes\n"
    "  --orient           outer figures counter-clockwise, holes clockwise\n"
    "  --stats            print figures, points, segments, cut length and area on\n"
    "                     standard error\n"
    "\n"
    "information:\n"
    "  --list-fonts       list the faces fontconfig knows: family, style, file, face\n"
    "                     index and named instance, separated by tabs\n"
    "  --info             describe the face the font resolves to: names, metrics,\n"
    "                     axes, named instances, feature tags\n"
    "  --help             show this text\n"
    "\n"
    "exit status: 0 done; 1 bad usage, bad input (text, font file) or an output\n"
    "that cannot be written; 2 an error of the outline engine.\n";

constexpr std::size_t kMaxTextBytes = std::size_t{64} << 20;
// The most lines --multiline stacks.
constexpr std::size_t kMaxLines = 1000000;

// A failure with its exit status.
struct Failure {
  int status;
  std::string message;
};

[[noreturn]] void usageError(const std::string& message) { throw Failure{1, message}; }

// The letter spacing the engine takes, in the pixels of the build.
constexpr double kMaxLetterSpacing = 1e6;

// A number as a message shows it: up to six significant digits.
std::string shortNumber(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// The option a refused font option came from, as a message's prefix.
const char* optionOf(ext::FontErrorCode code) {
  using C = ext::FontErrorCode;
  switch (code) {
    case C::FileNotFound:
    case C::NotARegularFile:
    case C::FileEmpty:
    case C::FileTooLarge:
    case C::UnreadableFont:
    case C::NotScalable: return "--font-file: ";
    case C::FaceIndexOutOfRange: return "--face-index: ";
    case C::BadFeature: return "--features: ";
    case C::BadVariation:
    case C::NotVariable:
    case C::UnknownAxis:
    case C::UnknownInstance: return "--var: ";
    case C::BadLetterSpacing: return "--letter-spacing: ";
    case C::BadLanguage: return "--language: ";
    case C::BadScript: return "--script: ";
    case C::BadDirection: return "--direction: ";
    default: return "";
  }
}

// Whether two outputs are one: both standard output (by any of its names), or
// one file (by its path once links and dots are resolved, also for files not
// made yet).
bool sameOutput(const std::string& a, const std::string& b) {
  const auto isStdout = [](const std::string& s) {
    return s == "-" || s == "/dev/stdout" || s == "/dev/fd/1" || s == "/proc/self/fd/1";
  };
  if (isStdout(a) || isStdout(b)) return isStdout(a) && isStdout(b);
  std::error_code ea, eb;
  const std::filesystem::path pa = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ea), ea);
  const std::filesystem::path pb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, eb), eb);
  if (ea || eb) return a == b;
  return pa == pb;
}

bool parseInt(std::string_view s, int& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && !s.empty();
}

bool parseDouble(std::string_view s, double& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && !s.empty() && std::isfinite(out);
}

struct Settings {
  LOGFONTA font;
  bool sizeGiven = false;
  double sizePt = 0;
  std::string text;
  bool haveText = false;
  std::string textFile;
  bool multiline = false, lenient = false;
  Format format = Format::Text;
  std::string output = "-";
  std::string svgFile;
  Units units = Units::Px;
  bool unitsGiven = false;
  double dpi = kScreenPixelsPerInch;
  bool yUp = false;
  Group group = Group::Glyph;
  double flatten = 0;
  bool unite = false, orient = false, stats = false;
  ext::FontOptions options;  // letterSpacing in output pixels until a build scales it
  bool faceIndexGiven = false;
  bool faceGiven = false;
  bool listFonts = false, info = false, help = false;
};

Settings parseArguments(int argc, char** argv) {
  Settings s;
  s.font.lfFaceName = "MS UI Gothic";
  s.font.lfHeight = -160;
  s.font.lfCharSet = SHIFTJIS_CHARSET;
  bool textsOnly = false;  // after "--" every argument is text
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (textsOnly || arg.size() < 2 || arg[0] != '-' || arg[1] != '-') {
      if (arg == "-h" && !textsOnly) {
        s.help = true;
        continue;
      }
      if (s.haveText) usageError("give the text as one argument (quote it)");
      s.text = arg;
      s.haveText = true;
      continue;
    }
    auto value = [&]() -> std::string_view {
      if (i + 1 >= argc) usageError(std::string(arg) + " needs a value");
      return argv[++i];
    };
    auto number = [&](double low, double high) {
      double v = 0;
      const std::string_view text = value();
      if (!parseDouble(text, v) || v < low || v > high)
        usageError(std::string(arg) + " needs a number from " + std::to_string(static_cast<long long>(low)) +
                   " to " + std::to_string(static_cast<long long>(high)) + ", not '" + std::string(text) + "'");
      return v;
    };
    auto positive = [&](double high) {
      const double v = number(0, high);
      if (!(v > 0)) usageError(std::string(arg) + " must be greater than 0");
      return v;
    };
    int n = 0;
    if (arg == "--help") {
      s.help = true;
    } else if (arg == "--") {
      textsOnly = true;
    } else if (arg == "--face") {
      const std::string_view v = value();
      if (v.empty()) usageError("--face needs a name");
      s.font.lfFaceName = v;
      s.faceGiven = true;
    } else if (arg == "--height" || arg == "--weight" || arg == "--charset") {
      const std::string_view v = value();
      if (!parseInt(v, n)) usageError(std::string(arg) + " needs a whole number");
      if (arg == "--height") {
        s.font.lfHeight = n;
      } else if (arg == "--weight") {
        if (n < 0 || n > 1000) usageError("--weight must be between 0 and 1000");
        s.font.lfWeight = n >= FW_BOLD ? FW_BOLD : FW_NORMAL;
      } else {
        if (n < 0 || n > 255) usageError("--charset must be between 0 and 255");
        s.font.lfCharSet = static_cast<BYTE>(n);
      }
    } else if (arg == "--size") {
      s.sizePt = positive(1e6);
      s.sizeGiven = true;
    } else if (arg == "--italic") {
      s.font.lfItalic = 1;
    } else if (arg == "--underline") {
      s.font.lfUnderline = 1;
    } else if (arg == "--strikeout") {
      s.font.lfStrikeOut = 1;
    } else if (arg == "--svg") {
      const std::string_view v = value();
      if (v.empty()) usageError("--svg needs a file name");
      s.svgFile = v;
    } else if (arg == "--format") {
      const std::string_view v = value();
      if (!ParseFormat(v, s.format))
        usageError("--format must be text, json, csv, svg, svg-path, dxf or pdf, not '" + std::string(v) + "'");
    } else if (arg == "--output") {
      const std::string_view v = value();
      if (v.empty()) usageError("--output needs a file name ('-' for standard output)");
      s.output = v;
    } else if (arg == "--units") {
      const std::string_view v = value();
      if (!ParseUnits(v, s.units)) usageError("--units must be px, pt, mm, em or font, not '" + std::string(v) + "'");
      s.unitsGiven = true;
    } else if (arg == "--dpi") {
      s.dpi = number(1, 100000);  // below one pixel an inch, point and mm sizes leave the double range
    } else if (arg == "--y-up") {
      s.yUp = true;
    } else if (arg == "--group") {
      const std::string_view v = value();
      if (v == "glyph")
        s.group = Group::Glyph;
      else if (v == "line")
        s.group = Group::Line;
      else
        usageError("--group must be glyph or line, not '" + std::string(v) + "'");
    } else if (arg == "--flatten") {
      s.flatten = positive(1e9);
    } else if (arg == "--union") {
      s.unite = true;
    } else if (arg == "--orient") {
      s.orient = true;
    } else if (arg == "--stats") {
      s.stats = true;
    } else if (arg == "--text-file") {
      const std::string_view v = value();
      if (v.empty()) usageError("--text-file needs a file name ('-' for standard input)");
      s.textFile = v;
    } else if (arg == "--multiline") {
      s.multiline = true;
    } else if (arg == "--lenient") {
      s.lenient = true;
    } else if (arg == "--font-file") {
      const std::string_view v = value();
      if (v.empty()) usageError("--font-file needs a file name");
      s.options.fontFile = v;
    } else if (arg == "--face-index") {
      const std::string_view v = value();
      if (!parseInt(v, n) || n < 0) usageError("--face-index needs a whole number from 0");
      s.options.faceIndex = n;
      s.faceIndexGiven = true;
    } else if (arg == "--features") {
      s.options.features = value();
      if (s.options.features.empty()) usageError("--features needs a list (kern,-liga,ss01)");
    } else if (arg == "--var") {
      s.options.variations = value();
      if (s.options.variations.empty()) usageError("--var needs axis values (wght=650) or an instance name");
    } else if (arg == "--letter-spacing") {
      s.options.letterSpacing = number(-kMaxLetterSpacing, kMaxLetterSpacing);
    } else if (arg == "--language") {
      s.options.language = value();
      if (s.options.language.empty()) usageError("--language needs a tag (ja, tr, zh-Hant)");
    } else if (arg == "--script") {
      s.options.script = value();
      if (s.options.script.empty()) usageError("--script needs a tag (Latn, Arab)");
    } else if (arg == "--direction") {
      s.options.direction = value();
      if (s.options.direction != "ltr" && s.options.direction != "rtl")
        usageError("--direction must be ltr or rtl, not '" + s.options.direction + "'");
    } else if (arg == "--list-fonts") {
      s.listFonts = true;
    } else if (arg == "--info") {
      s.info = true;
    } else {
      usageError("unknown option " + std::string(arg) + " (see --help)");
    }
  }
  if (!s.textFile.empty() && s.haveText) usageError("give either TEXT or --text-file, not both");
  if (!s.svgFile.empty() && sameOutput(s.svgFile, s.output))
    usageError(sameOutput(s.output, "-") ? "--svg " + s.svgFile + " and the outline would both go to standard output;"
                                           " give --output FILE"
                                         : "--svg and --output name the same file");
  if (s.faceIndexGiven && s.options.fontFile.empty()) usageError("--face-index needs --font-file");
  if (!s.unitsGiven && s.format == Format::Dxf) {
    s.units = Units::Mm;  // what cutters and CAD expect
    s.yUp = true;
  }
  if (s.format == Format::Dxf) s.yUp = true;  // a drawing runs upwards; downwards it would be mirrored
  return s;
}

// ---------------------------------------------------------------------------
// Text

// Reads a whole file ('-': standard input), at most kMaxTextBytes.
std::string readTextFile(const std::string& name) {
  FILE* f = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
  if (!f) usageError("--text-file: cannot open " + name + ": " + std::strerror(errno));
  struct stat st {};
  if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    if (f != stdin) std::fclose(f);
    usageError("--text-file: " + name + " is a directory");
  }
  std::string text;
  char buf[1 << 16];
  for (;;) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, f);
    text.append(buf, n);
    if (text.size() > kMaxTextBytes) {
      if (f != stdin) std::fclose(f);
      usageError("--text-file: " + name + " holds more than 64 MiB of text");
    }
    if (n < sizeof buf) break;
  }
  const bool failed = std::ferror(f);
  const int err = errno;
  if (f != stdin) std::fclose(f);
  if (failed) usageError("--text-file: cannot read " + name + ": " + std::strerror(err));
  // A text file's last line ends with a line break that is no part of the text.
  if (!text.empty() && text.back() == '\n') {
    text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
  }
  return text;
}

// The byte offset of the first byte that is not part of valid UTF-8, or of a NUL;
// npos when there is none.
std::size_t firstInvalidByte(std::string_view s) {
  const auto* b = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned c = b[i];
    if (c == 0) return i;
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len = 0;
    unsigned lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;  // no overlong forms
      if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;  // nothing beyond U+10FFFF
    } else {
      return i;
    }
    if (i + len > n) return i;
    if (b[i + 1] < lo || b[i + 1] > hi) return i;
    for (std::size_t k = 2; k < len; ++k)
      if (b[i + k] < 0x80 || b[i + k] > 0xBF) return i;
    i += len;
  }
  return std::string_view::npos;
}

std::string checkedText(std::string text, bool lenient) {
  const std::size_t bad = firstInvalidByte(text);
  if (bad == std::string_view::npos) return text;
  if (!lenient) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(text[bad]));
    usageError(std::string(text[bad] == 0 ? "the text has a NUL byte" : "the text is not valid UTF-8") +
               " at byte offset " + std::to_string(bad) + " (" + hex + "); --lenient replaces it with U+FFFD");
  }
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : DecodeUtf8(text)) AppendUtf8(out, cp == 0 ? U'\uFFFD' : cp);
  return out;
}

// The lines of the text (the text itself when it is one line: a long text is
// then not held twice).
std::vector<std::string> splitLines(std::string&& text, bool multiline) {
  std::vector<std::string> lines;
  if (!multiline) {
    lines.push_back(std::move(text));
    return lines;
  }
  // Every stacked line costs a few hundred bytes and some microseconds even
  // when empty; a text of nothing but line breaks would otherwise run for
  // minutes into many gigabytes.
  const std::size_t count = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (count > kMaxLines)
    usageError("--multiline: the text has " + std::to_string(count) + " lines; at most " +
               std::to_string(kMaxLines) + " can be stacked");
  lines.reserve(count);
  std::size_t start = 0;
  for (;;) {
    const std::size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Axis values beyond an axis's range are used at its nearest end, as variable
// fonts are; the user hears of it rather than finding a different outline. The
// settings are read as the engine reads them, the last of each axis counting.
void warnOfClampedAxes(const std::string& variations, const std::vector<ext::FontAxis>& axes) {
  const std::vector<ext::AxisSetting> settings = ext::AxisSettings(variations);
  for (const ext::FontAxis& axis : axes) {
    const auto last = std::find_if(settings.rbegin(), settings.rend(),
                                   [&](const ext::AxisSetting& setting) { return setting.tag == axis.tag; });
    if (last == settings.rend() || (last->value >= axis.minimum && last->value <= axis.maximum)) continue;
    std::fprintf(stderr, "outline-points: warning: --var %s=%s is outside the axis's range (%s to %s); %s is used\n",
                 axis.tag.c_str(), shortNumber(last->value).c_str(), shortNumber(axis.minimum).c_str(),
                 shortNumber(axis.maximum).c_str(), shortNumber(axis.value).c_str());
  }
}

// ---------------------------------------------------------------------------
// Output

void writeStdout(std::string_view data) {
  if (std::fwrite(data.data(), 1, data.size(), stdout) != data.size() || std::fflush(stdout) != 0)
    throw Failure{1, std::string("cannot write standard output: ") + std::strerror(errno)};
}

void writeOutput(const std::string& name, std::string_view data) {
  if (name == "-") return writeStdout(data);
  std::string error;
  if (!WriteFileAtomically(name, data, error)) throw Failure{1, error};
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

// What --info prints: the primary face's names, metrics, axes, named instances
// and feature tags.
std::string describe(const CapturedText& b) {
  if (!b.haveDetails) return "family: " + b.faceName + "\n";
  const ext::FontDetails& d = b.details;
  std::string out;
  auto line = [&](const char* key, const std::string& value) { out += std::string(key) + ": " + value + "\n"; };
  auto join = [](const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : " ") + x;
    return s;
  };
  auto num = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return std::string(buf);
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
    line("axis", a.tag + " " + num(a.minimum) + " " + num(a.defaultValue) + " " + num(a.maximum) +
                     (a.name.empty() ? "" : " " + a.name) + (a.hidden ? " (hidden)" : "") + ", at " + num(a.value));
  for (const ext::FontInstance& i : d.instances) {
    std::string coords;
    for (double c : i.coordinates) {
      if (!coords.empty()) coords += ' ';
      coords += num(c);
    }
    line("instance", i.name + " (" + coords + ")");
  }
  line("GSUB features", join(d.gsubFeatures));
  line("GPOS features", join(d.gposFeatures));
  if (!d.variation.empty()) line("variation", d.variation);
  return out;
}

// Lists the faces fontconfig knows: family, style, file, face index and named
// instance, separated by tabs.
int listFonts() {
  std::string out;
  for (const ext::InstalledFace& f : ext::ListInstalledFaces())
    out += f.family + '\t' + f.style + '\t' + f.file + '\t' + std::to_string(f.faceIndex) + '\t' +
           f.namedInstance + '\n';
  writeStdout(out);
  return 0;
}

int run(int argc, char** argv) {
  Settings s = parseArguments(argc, argv);
  if (s.help) {
    writeStdout(kUsage);
    return 0;
  }
  if (s.listFonts) return listFonts();
  if (!s.textFile.empty()) {
    s.text = readTextFile(s.textFile);
    s.haveText = true;
  }
  if (!s.haveText && !s.info) {
    std::fputs(kUsage, stderr);
    throw Failure{1, "no text given"};
  }
  s.text = checkedText(std::move(s.text), s.lenient);
  if (s.sizeGiven) s.font.lfHeight = -std::max(1L, std::lround(s.sizePt * s.dpi / kPointsPerInch));

  const bool anyText = s.text.find_first_not_of(" \t\r\n") != std::string::npos;
  const std::vector<std::string> lines = splitLines(std::move(s.text), s.multiline);
  if (!s.options.fontFile.empty()) {
    // Once the engine has accepted the file, fontconfig learns it too, so that
    // characters the face lacks fall back as they would with the font
    // installed (as the window, which has it installed, does).
    { Capture check(s.font, s.options); }
    AddFontResourceExA(s.options.fontFile.c_str(), FR_PRIVATE, nullptr);
  }
  // The pixel build: what the window shows, and the output in pixels.
  CapturedText pixels = CaptureText(s.font, s.options, lines);
  if (pixels.faceName.empty() && (anyText || s.info))
    std::fputs("outline-points: warning: no font could be found (fontconfig knows no scalable face); "
               "the outline is empty\n", stderr);
  const ext::FontDetails& face = pixels.details;
  const bool haveFace = pixels.haveDetails && face.unitsPerEm > 0;
  if (pixels.haveDetails) warnOfClampedAxes(s.options.variations, face.axes);

  FontMetrics font = FontOf(pixels);
  // The em in output pixels: given in points (exact outside pixels, whole
  // pixels in them), or the negative height, or what the engine made of a
  // cell height.
  const double emPx = s.sizeGiven && s.units != Units::Px ? s.sizePt * s.dpi / kPointsPerInch
                      : s.font.lfHeight < 0
                          ? -static_cast<double>(s.font.lfHeight)
                          : static_cast<double>(pixels.metrics.tmHeight - pixels.metrics.tmInternalLeading);
  font.emPx = emPx;

  if (s.info) {
    writeStdout(describe(pixels));
    return 0;
  }

  // Outside pixels, the text is built at one pixel per font unit, where the
  // engine's points are the design coordinates, and scaled exactly from there;
  // the letter spacing, given in pixels at the font's size, scales with it.
  // The pixel build's points are then needed only for the view's picture.
  const bool wantView = s.format == Format::Svg || !s.svgFile.empty();
  CapturedText design;
  const bool useDesign = s.units != Units::Px && haveFace;
  if (useDesign) {
    if (!wantView) pixels.lines = {};
    LOGFONTA lf = s.font;
    lf.lfHeight = -face.unitsPerEm;
    ext::FontOptions options = s.options;
    options.letterSpacing = s.options.letterSpacing * face.unitsPerEm / emPx;
    // The design build counts the spacing in font units, where the engine takes
    // at most a million: refused here in the user's own pixels.
    if (std::fabs(options.letterSpacing) > kMaxLetterSpacing)
      usageError("--letter-spacing " + shortNumber(s.options.letterSpacing) + " is too large at this size outside px"
                 " (at most " + shortNumber(kMaxLetterSpacing * emPx / face.unitsPerEm) + " pixels here)");
    design = CaptureText(lf, options, lines);
  }

  Input in = InputOf(useDesign ? design : pixels);
  in.font = font;
  if (useDesign) {
    in.designUnits = true;
    in.pxPerBuildPx = emPx / face.unitsPerEm;
  }
  Options options;
  options.units = s.units;
  options.dpi = s.dpi;
  options.yUp = s.yUp;
  options.group = s.group;
  options.engineVersion = TRESSALT_VERSION;

  // Text, JSON and CSV of the outline as built stream from the engine's list;
  // everything else, and anything the fabrication steps change, goes through
  // the Document.
  const bool streamed = (s.format == Format::Text || s.format == Format::Json || s.format == Format::Csv) &&
                        !s.unite && !(s.flatten > 0) && !s.orient && !s.stats;
  std::optional<DocumentView> view;
  Document doc;
  if (streamed) {
    view.emplace(in, options);
  } else {
    doc = MakeDocument(in, options);
    // Finer than a millionth of an em is no tolerance a cutter or a screen can
    // tell, and it would make millions of chords per curve.
    if (s.flatten > 0 && s.flatten < doc.em * 1e-6)
      usageError("--flatten " + shortNumber(s.flatten) + " is finer than a millionth of an em (" +
                 shortNumber(doc.em * 1e-6) + " " + std::string(UnitsName(doc.options.units)) + ")");
    if (s.unite) Unite(doc, s.flatten);
    if (s.flatten > 0) Flatten(doc, s.flatten);
    if (s.orient) Orient(doc, s.flatten);
  }
  std::string bytes;  // the formats written whole
  switch (s.format) {
    case Format::Svg: bytes = viewSvg(pixels); break;
    case Format::SvgPath: WriteSvgPath(doc, bytes); break;
    case Format::Dxf: WriteDxf(doc, s.flatten, bytes); break;
    case Format::Pdf: WritePdf(doc, bytes); break;
    default: break;
  }
  if (!s.svgFile.empty()) writeOutput(s.svgFile, viewSvg(pixels));

  FileOutput out;
  std::string error;
  if (s.output == "-")
    out.openStandardOutput();
  else if (!out.open(s.output, error))
    throw Failure{1, error};
  switch (s.format) {
    case Format::Text: view ? WriteText(*view, out) : WriteText(doc, out); break;
    case Format::Json: view ? WriteJson(*view, out) : WriteJson(doc, out); break;
    case Format::Csv: view ? WriteCsv(*view, out) : WriteCsv(doc, out); break;
    default: out.append(bytes); break;
  }
  if (!out.finish(error)) throw Failure{1, error};
  if (s.stats) {
    const Stats st = Measure(doc);
    const std::string unit(UnitsName(doc.options.units));
    std::fprintf(stderr, "figures %zu, points %zu, segments %zu, length %.4f %s, area %.4f %s^2\n", st.figures,
                 st.points, st.segments, st.length, unit.c_str(), st.area, unit.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const Failure& f) {
    std::fprintf(stderr, "outline-points: %s\n", f.message.c_str());
    return f.status;
  } catch (const FontOptionError& e) {
    std::fprintf(stderr, "outline-points: %s%s\n", optionOf(e.code()), e.what());
    return 1;
  } catch (const EngineError& e) {
    std::fprintf(stderr, "outline-points: %s\n", e.what());
    return 2;
  } catch (const std::bad_alloc&) {
    std::fputs("outline-points: Out of memory\n", stderr);
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "outline-points: %s\n", e.what());
    return 2;
  }
}
