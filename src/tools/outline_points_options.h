// outline-points' command line: the settings it fills, and the one table of
// options (name, argument, help text, setter) from which both the parser and
// --help are made.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "export/export.h"
#include "win32/ext.h"
#include "win32/wintypes.h"

namespace outline_points {

// The largest letter spacing the engine takes, in the pixels of the build.
inline constexpr double kMaxLetterSpacing = 1e6;

// Everything the command line sets.
struct Settings {
  LOGFONTA font;
  bool sizeGiven = false;
  double sizePt = 0;
  std::string text;
  bool haveText = false;
  std::string textFile;
  bool multiline = false, lenient = false;
  exporter::Format format = exporter::Format::Text;
  std::string output = "-";
  std::string svgFile;
  exporter::Units units = exporter::Units::Px;
  bool unitsGiven = false;
  double dpi = kScreenPixelsPerInch;
  bool yUp = false;
  exporter::Group group = exporter::Group::Glyph;
  double flatten = 0;
  bool unite = false, orient = false, stats = false;
  ext::FontOptions options;  // letterSpacing in output pixels until a build scales it
  bool faceIndexGiven = false;
  bool faceGiven = false;
  bool listFonts = false, info = false, help = false;
};

// An option's value as its setter receives it, with the checks several options
// share; every refusal names the option.
class OptionValue {
 public:
  OptionValue(std::string_view option, std::string_view text) : option_(option), text_(text) {}
  // The option as given ("--dpi").
  std::string_view option() const { return option_; }
  // The value as given; empty for a switch.
  std::string_view text() const { return text_; }
  // A finite number from low to high.
  double number(double low, double high) const;
  // A number greater than 0, at most high.
  double positive(double high) const;
  // A whole number.
  int whole() const;

 private:
  std::string_view option_;
  std::string_view text_;
};

// One command-line option.
struct Option {
  const char* heading;   // the --help group this option opens, or nullptr
  const char* name;      // "--face"
  const char* argument;  // what --help calls its value ("NAME"); nullptr for a switch
  const char* help;      // its --help text, '\n' between lines
  void (*set)(Settings&, const OptionValue&);
};

// Every option, in --help's order.
std::span<const Option> options();
// The text --help prints (and a run without text prints on standard error).
const std::string& usageText();
// Reads the arguments into Settings; bad usage throws a Failure with status 1.
Settings parseArguments(int argc, char** argv);

}  // namespace outline_points
