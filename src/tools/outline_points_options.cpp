// outline-points' command line. Each option is one row of kOptions: the parser
// looks options up there and --help is written from the same rows, so an option
// cannot be parsed without being documented, or the other way round.

#include "outline_points_options.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "outline_points_messages.h"

namespace outline_points {

namespace {

using exporter::Format;
using exporter::Group;
using exporter::Units;

// from_chars takes no leading blank or plus sign, and the test p == end refuses anything left
// after the digits, so "12px" and "12.5" both fail. A number beyond int fails through ec. After a
// failure out may still have been written ("12px" leaves 12), so callers must go by the result
// alone.
bool parseInt(std::string_view s, int& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && !s.empty();
}

// Works as parseInt does, independent of the locale, so the decimal sign is a point. from_chars
// also reads "inf" and "nan"; isfinite turns them away, which the range test in
// OptionValue::number relies on, since a NaN compares false with both bounds.
bool parseDouble(std::string_view s, double& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && !s.empty() && std::isfinite(out);
}

// The value as a string, refused with `message` when empty.
std::string nonEmpty(const OptionValue& v, const char* message) {
  // usageError throws, so the return below is reached only with a value.
  if (v.text().empty()) usageError(message);
  return std::string(v.text());
}

// Where a file name leads: the file itself (device and inode) when it exists,
// else the absolute name it would be made under. Links are followed, a
// dangling one to the name it would create, read from the link's own folder.
struct FileKey {
  bool exists = false;
  // Set only when exists is true, as are device and inode; path is filled only when it is false.
  bool regular = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::filesystem::path path;
};

// The links are followed by hand because stat fails on a dangling link and would not tell which
// name it leads to. After the loop, path is that final name, and stat decides which half of the
// key is filled.
FileKey keyOf(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path path = name;
  // The count ends a circle of links, which would otherwise never stop; stat then fails on it and
  // the key falls back to a name.
  for (int links = 0; links < 40 && fs::is_symlink(fs::symlink_status(path, ec)); ++links) {
    const fs::path target = fs::read_symlink(path, ec);
    if (ec) break;
    // A relative target counts from the folder of the link, not from the working directory: a link
    // out/a.svg pointing to b.svg gives out/b.svg.
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  FileKey key;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    key.exists = true;
    key.regular = S_ISREG(st.st_mode);
    key.device = st.st_dev;
    key.inode = st.st_ino;
    return key;
  }
  // Resolves the folders that exist and tidies the rest, so that two spellings of a file not made
  // yet, such as new.svg and ./new.svg, compare equal.
  key.path = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (ec) key.path = fs::path(name).lexically_normal();
  return key;
}

// An inode number is unique only within its device, so both must match; hard links to one file do.
// A file that exists never equals one that does not.
bool sameKey(const FileKey& a, const FileKey& b) {
  if (a.exists != b.exists) return false;
  return a.exists ? a.device == b.device && a.inode == b.inode : a.path == b.path;
}

// Goes by the spelling alone and looks nothing up in the file system.
bool isStandardOutput(const std::string& s) {
  return s == "-" || s == "/dev/stdout" || s == "/dev/fd/1" || s == "/proc/self/fd/1";
}

// Whether two outputs are one: both standard output (by any of its names), or
// one file (also through links, and for files not made yet).
bool sameOutput(const std::string& a, const std::string& b) {
  // Settled before keyOf is called, so that "-" is not looked up as a file of that name.
  if (isStandardOutput(a) || isStandardOutput(b)) return isStandardOutput(a) && isStandardOutput(b);
  return sameKey(keyOf(a), keyOf(b));
}

// Whether writing the output would replace an input file: the same regular
// file by any name (a hard or symbolic link, a dangling link to it).
bool outputReplaces(const std::string& output, const std::string& input) {
  // An empty input means the option was not given, and "-" is standard input; neither names a file
  // that could be replaced.
  if (input.empty() || input == "-" || isStandardOutput(output)) return false;
  const FileKey in = keyOf(input);
  // Inputs such as a pipe or a device are let through, as only a regular file has contents that a
  // replacement would lose.
  return in.exists && in.regular && sameKey(keyOf(output), in);
}

// Refuses outputs that would destroy an input of the run.
void checkOutputsAgainstInputs(const Settings& s) {
  const std::pair<const char*, const std::string*> inputs[] = {{"--text-file", &s.textFile},
                                                               {"--font-file", &s.options.fontFile}};
  const std::pair<const char*, const std::string*> outputs[] = {{"--output", &s.output}, {"--svg", &s.svgFile}};
  for (const auto& [outName, out] : outputs) {
    // Without --svg its name is empty and there is nothing to compare.
    if (out->empty()) continue;
    for (const auto& [inName, in] : inputs)
      if (outputReplaces(*out, *in))
        usageError(std::string(outName) + " " + *out + " is the same file as " + inName + " " + *in +
                   ", which it would replace; give another output");
  }
}

using S = Settings;
using V = OptionValue;

// A row holds the heading that opens a group in --help (or null), the name, the argument's label,
// the help text and the setter. A null label makes the option a flag, and the parser then takes no
// value for it. The order of the rows is the order of --help. Setters assign, so a repeated option
// keeps its last value; checks that involve two options belong at the end of parseArguments,
// because options come in any order.
const Option kOptions[] = {
    // ---- font
    {"font", "--face", "NAME", "face name (default \"MS UI Gothic\", matched through fontconfig)",
     [](S& s, const V& v) {
       s.font.lfFaceName = nonEmpty(v, "--face needs a name");
       // Lets run warn of a substituted face only when the user named one; the default face is
       // replaced without a word.
       s.faceGiven = true;
     }},
    {nullptr, "--font-file", "PATH",
     "use the font in PATH (TrueType, OpenType, collections,\n"
     "WOFF, WOFF2); characters it lacks come from --face",
     [](S& s, const V& v) { s.options.fontFile = nonEmpty(v, "--font-file needs a file name"); }},
    {nullptr, "--face-index", "N", "the face within a collection (default 0)",
     [](S& s, const V& v) {
       int n = 0;
       if (!parseInt(v.text(), n) || n < 0) usageError("--face-index needs a whole number from 0");
       s.options.faceIndex = n;
       // Remembered apart from the number, so that an explicit 0 without --font-file is refused
       // too.
       s.faceIndexGiven = true;
     }},
    {nullptr, "--height", "N",
     "font height in pixels; negative: character height, positive:\n"
     "cell height, 0: default size (default -160)",
     [](S& s, const V& v) { s.font.lfHeight = v.whole(); }},
    {nullptr, "--size", "PT", "em size in points at --dpi (instead of --height)",
     [](S& s, const V& v) {
       // Only stored here, because --dpi may still follow. run turns it into lfHeight once
       // everything is read, and so it wins over --height whichever came first.
       s.sizePt = v.positive(1e6);
       s.sizeGiven = true;
     }},
    {nullptr, "--weight", "N", "weight 0-1000; 700 and above is bold (default 400)",
     [](S& s, const V& v) {
       const int n = v.whole();
       if (n < 0 || n > 1000) usageError("--weight must be between 0 and 1000");
       // Only two weights come out of the range: 650 becomes FW_NORMAL, 700 and 900 become
       // FW_BOLD.
       s.font.lfWeight = n >= FW_BOLD ? FW_BOLD : FW_NORMAL;
     }},
    {nullptr, "--italic", nullptr, "italic (slanted when the face has no italic)",
     [](S& s, const V&) { s.font.lfItalic = 1; }},
    {nullptr, "--underline", nullptr, "add the underline rectangle", [](S& s, const V&) { s.font.lfUnderline = 1; }},
    {nullptr, "--strikeout", nullptr, "add the strike-out rectangle", [](S& s, const V&) { s.font.lfStrikeOut = 1; }},
    {nullptr, "--charset", "N",
     "character set number (default 128, Shift-JIS; 1 is default)\n"
     "it also sets the shaping language: 128 shapes as Japanese",
     [](S& s, const V& v) {
       const int n = v.whole();
       // Checked before the cast, which would wrap 256 round to 0.
       if (n < 0 || n > 255) usageError("--charset must be between 0 and 255");
       s.font.lfCharSet = static_cast<BYTE>(n);
     }},
    // ---- shaping
    {"shaping", "--features", "LIST",
     "OpenType features in HarfBuzz's syntax: kern,-liga,ss01,\n"
     "aalt=2, kern[3:5] (kern and liga are off unless named)",
     [](S& s, const V& v) { s.options.features = nonEmpty(v, "--features needs a list (kern,-liga,ss01)"); }},
    {nullptr, "--var", "LIST", "variable-font axes, wght=650,wdth=80, or a named instance",
     [](S& s, const V& v) {
       s.options.variations = nonEmpty(v, "--var needs axis values (wght=650) or an instance name");
     }},
    {nullptr, "--letter-spacing", "N",
     "pixels (at the font's size and --dpi) added after each\n"
     "character; negative tightens",
     [](S& s, const V& v) { s.options.letterSpacing = v.number(-kMaxLetterSpacing, kMaxLetterSpacing); }},
    {nullptr, "--language", "TAG",
     "BCP 47 language for shaping (ja, tr, zh-Hant)\n"
     "(default: the --charset's language, ja for 128)",
     [](S& s, const V& v) { s.options.language = nonEmpty(v, "--language needs a tag (ja, tr, zh-Hant)"); }},
    {nullptr, "--script", "TAG", "ISO 15924 script (Latn, Arab)",
     [](S& s, const V& v) { s.options.script = nonEmpty(v, "--script needs a tag (Latn, Arab)"); }},
    {nullptr, "--direction", "D", "paragraph direction, ltr or rtl",
     [](S& s, const V& v) {
       s.options.direction = v.text();
       if (s.options.direction != "ltr" && s.options.direction != "rtl")
         usageError("--direction must be ltr or rtl, not '" + s.options.direction + "'");
     }},
    // ---- text
    {"text", "--text-file", "FILE",
     "read the text from FILE ('-': standard input); one final\n"
     "line break is dropped",
     [](S& s, const V& v) {
       s.textFile = nonEmpty(v, "--text-file needs a file name ('-' for standard input)");
     }},
    {nullptr, "--multiline", nullptr,
     "lay out each line of the text below the one before, at the\n"
     "font's line spacing (otherwise line breaks stay in one line)",
     [](S& s, const V&) { s.multiline = true; }},
    {nullptr, "--lenient", nullptr,
     "replace invalid UTF-8 and NUL bytes with U+FFFD instead of\n"
     "failing",
     [](S& s, const V&) { s.lenient = true; }},
    // ---- output
    {"output", "--format", "F",
     "text (default), json, csv, svg (the view's picture),\n"
     "svg-path (filled paths), dxf, pdf",
     [](S& s, const V& v) {
       if (!exporter::ParseFormat(v.text(), s.format))
         usageError("--format must be text, json, csv, svg, svg-path, dxf or pdf, not '" + std::string(v.text()) +
                    "'");
     }},
    {nullptr, "--output", "FILE",
     "write to FILE ('-': standard output, the default); a file\n"
     "is replaced whole or not at all",
     [](S& s, const V& v) { s.output = nonEmpty(v, "--output needs a file name ('-' for standard output)"); }},
    {nullptr, "--svg", "FILE", "also write the picture the window shows to FILE as SVG",
     [](S& s, const V& v) { s.svgFile = nonEmpty(v, "--svg needs a file name"); }},
    {nullptr, "--units", "U",
     "px (default; mm for dxf), pt, mm, em, font (the font's\n"
     "design units: origin on the baseline, y upwards)",
     [](S& s, const V& v) {
       if (!exporter::ParseUnits(v.text(), s.units))
         usageError("--units must be px, pt, mm, em or font, not '" + std::string(v.text()) + "'");
       // Tells an explicit --units px from the default, which --format dxf changes to millimetres.
       s.unitsGiven = true;
     }},
    {nullptr, "--dpi", "N", "pixels per inch for pt and mm (default 96)",
     // Below one pixel an inch, point and mm sizes leave the double range.
     [](S& s, const V& v) { s.dpi = v.number(1, 100000); }},
    {nullptr, "--y-up", nullptr, "origin on the first baseline, y upwards (default for dxf)",
     [](S& s, const V&) { s.yUp = true; }},
    {nullptr, "--group", "G", "svg-path: one path per glyph (default) or per line",
     [](S& s, const V& v) {
       if (v.text() == "glyph")
         s.group = Group::Glyph;
       else if (v.text() == "line")
         s.group = Group::Line;
       else
         usageError("--group must be glyph or line, not '" + std::string(v.text()) + "'");
     }},
    // ---- fabrication
    {"fabrication", "--flatten", "TOL", "curves become line segments within TOL output units",
     [](S& s, const V& v) { s.flatten = v.positive(1e9); }},
    {nullptr, "--union", nullptr, "merge overlapping figures into outer contours and holes",
     [](S& s, const V&) { s.unite = true; }},
    {nullptr, "--orient", nullptr, "outer figures counter-clockwise, holes clockwise",
     [](S& s, const V&) { s.orient = true; }},
    {nullptr, "--stats", nullptr,
     "print figures, points, segments, cut length and area on\n"
     "standard error",
     [](S& s, const V&) { s.stats = true; }},
    // ---- information
    {"information", "--list-fonts", nullptr,
     "list the faces fontconfig knows: family, style, file, face\n"
     "index and named instance, separated by tabs",
     [](S& s, const V&) { s.listFonts = true; }},
    {nullptr, "--info", nullptr,
     "describe the face the font resolves to: names, metrics,\n"
     "axes, named instances, feature tags",
     [](S& s, const V&) { s.info = true; }},
    {nullptr, "--help", nullptr, "show this text", [](S& s, const V&) { s.help = true; }},
};

// The type bytes are those of GDI's GetPath: a line that closes its figure shows as 3, a closing
// Bezier point as 5.
const char kUsageHead[] =
    "usage: outline-points [options] TEXT\n"
    "       outline-points [options] --text-file FILE\n"
    "       outline-points --list-fonts | --info [options] [TEXT]\n"
    "\n"
    "Prints the outline of TEXT in a font: a line 'count N', then one line per\n"
    "point 'X Y TYPE' in pixels (origin at the text's top-left, y downwards).\n"
    "TYPE is the point's type byte: 6 move-to, 2 line, 4 Bezier, plus 1 where the\n"
    "point closes its figure.\n";

// These numbers must agree with main, which returns a Failure's own status, 1 for a refused font
// option and 2 for engine errors and other exceptions.
const char kUsageTail[] =
    "exit status: 0 done; 1 bad usage, bad input (text, font file) or an output\n"
    "that cannot be written; 2 an error of the outline engine.\n";

// --help's columns: an option and its argument, then its text from here on.
constexpr std::size_t kHelpColumn = 21;

std::string makeUsage() {
  std::string out = kUsageHead;
  for (const Option& o : kOptions) {
    if (o.heading) out.append("\n").append(o.heading).append(":\n");
    std::string left = std::string("  ") + o.name + (o.argument ? std::string(" ") + o.argument : "");
    // At least one blank follows the left part. "  --letter-spacing N" has 20 characters and just
    // fits the column of 21; a longer one would push the first line of its text to the right.
    left.resize(std::max(left.size() + 1, kHelpColumn), ' ');
    out += left;
    for (const char* c = o.help; *c; ++c) {
      out += *c;
      // Line breaks within a help text are followed by blanks up to the column, so the rows of
      // kOptions need no indentation of their own.
      if (*c == '\n') out.append(kHelpColumn, ' ');
    }
    out += '\n';
  }
  return out + "\n" + kUsageTail;
}

// Names must match in full: there are no abbreviations, and "--size=12" is not found, since a
// value is a separate argument.
const Option* findOption(std::string_view name) {
  for (const Option& o : kOptions)
    if (name == o.name) return &o;
  return nullptr;
}

}  // namespace

// Both bounds are allowed. The message prints them as whole numbers, so a bound with a fraction
// would be shown cut off.
double OptionValue::number(double low, double high) const {
  double v = 0;
  if (!parseDouble(text_, v) || v < low || v > high)
    usageError(std::string(option_) + " needs a number from " + std::to_string(static_cast<long long>(low)) +
               " to " + std::to_string(static_cast<long long>(high)) + ", not '" + std::string(text_) + "'");
  return v;
}

// A negative value already fails in number with the range message; only zero gets as far as the
// second one.
double OptionValue::positive(double high) const {
  const double v = number(0, high);
  if (!(v > 0)) usageError(std::string(option_) + " must be greater than 0");
  return v;
}

// Sets no range beyond that of int; setters that need one, such as --weight, test it themselves.
int OptionValue::whole() const {
  int n = 0;
  if (!parseInt(text_, n)) usageError(std::string(option_) + " needs a whole number");
  return n;
}

std::span<const Option> options() { return kOptions; }

const std::string& usageText() {
  // Built on the first call and kept, so the reference stays valid for the rest of the run.
  static const std::string usage = makeUsage();
  return usage;
}

// Works in two stages: the loop applies each argument as it comes, then the checks below compare
// settings that may have arrived in any order. --help is only noted, so a mistake elsewhere on the
// line is still reported. Every refusal leaves by usageError.
Settings parseArguments(int argc, char** argv) {
  Settings s;
  // These three defaults are also written out in the help texts of --face, --height and --charset,
  // which must change with them.
  s.font.lfFaceName = "MS UI Gothic";
  s.font.lfHeight = -160;
  s.font.lfCharSet = SHIFTJIS_CHARSET;
  bool textsOnly = false;  // after "--" every argument is text
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Only two leading dashes make an option. An empty argument, a lone "-" and "-5" are therefore
    // text, and the size test keeps the two index reads within the argument.
    if (textsOnly || arg.size() < 2 || arg[0] != '-' || arg[1] != '-') {
      if (arg == "-h" && !textsOnly) {
        s.help = true;
        continue;
      }
      // Asks haveText rather than the text itself, because an empty argument counts as a text
      // given.
      if (s.haveText) usageError("give the text as one argument (quote it)");
      s.text = arg;
      s.haveText = true;
      continue;
    }
    if (arg == "--") {
      textsOnly = true;
      continue;
    }
    const Option* option = findOption(arg);
    if (!option) usageError("unknown option " + std::string(arg) + " (see --help)");
    std::string_view value;
    if (option->argument) {
      if (i + 1 >= argc) usageError(std::string(arg) + " needs a value");
      // Takes the next argument whatever it looks like, which is what lets "--height -20" and
      // "--output -" work.
      value = argv[++i];
    }
    option->set(s, OptionValue(arg, value));
  }
  if (!s.textFile.empty() && s.haveText) usageError("give either TEXT or --text-file, not both");
  if (!s.svgFile.empty() && sameOutput(s.svgFile, s.output))
    usageError(sameOutput(s.output, "-") ? "--svg " + s.svgFile + " and the outline would both go to standard output;"
                                           " give --output FILE"
                                         : "--svg and --output name the same file");
  // Done before run opens any output, so a clash ends the run with the input untouched.
  checkOutputsAgainstInputs(s);
  if (s.faceIndexGiven && s.options.fontFile.empty()) usageError("--face-index needs --font-file");
  // Waits until after the loop because --units may follow --format. "--format dxf --units px"
  // keeps pixels, though y still runs upwards.
  if (!s.unitsGiven && s.format == Format::Dxf) {
    s.units = Units::Mm;  // what cutters and CAD expect
    s.yUp = true;
  }
  if (s.format == Format::Dxf) s.yUp = true;  // a drawing runs upwards; downwards it would be mirrored
  return s;
}

}  // namespace outline_points
