#include "export/command_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "export/capture.h"
#include "win32/syscolors.h"

namespace exporter {

namespace {

// A number as a command line gives it: as many digits as it takes.
std::string number(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  // The shortest form that reads back the same.
  for (int digits = 1; digits <= 17; ++digits) {
    char shorter[40];
    std::snprintf(shorter, sizeof shorter, "%.*g", digits, v);
    if (std::strtod(shorter, nullptr) == v) return shorter;
  }
  return buf;
}

}  // namespace

std::string RunJob(const Job& job, const std::string& text) {
  const std::vector<std::string> lines{text};
  if (!job.options.fontFile.empty()) {
    // Once the engine has accepted the file, fontconfig learns it too, so that
    // characters the face lacks fall back as outline-points has them fall back.
    { Capture check(job.font, job.options); }
    AddFontResourceExA(job.options.fontFile.c_str(), FR_PRIVATE, nullptr);
  }
  // The pixel build: the view's picture, and the output in pixels.
  CapturedText pixels = CaptureText(job.font, job.options, lines);
  const ext::FontDetails& face = pixels.details;
  const bool haveFace = pixels.haveDetails && face.unitsPerEm > 0;
  FontMetrics font = FontOf(pixels);
  const double emPx = job.font.lfHeight < 0
                          ? -static_cast<double>(job.font.lfHeight)
                          : static_cast<double>(pixels.metrics.tmHeight - pixels.metrics.tmInternalLeading);
  font.emPx = emPx;
  std::string out;
  if (job.format == Format::Svg) {
    const CapturedLine& l = pixels.lines[0];
    WriteViewSvg(l.points.data(), l.types.data(), static_cast<int>(l.points.size()), std::max<LONG>(1, l.rect.Right),
                 std::max<LONG>(1, l.rect.Bottom), GetSysColor(COLOR_BTNFACE), out);
    return out;
  }
  // Outside pixels the line is built at one pixel per font unit, where the
  // engine's points are the design coordinates, and scaled from there.
  CapturedText design;
  const bool useDesign = job.units != Units::Px && haveFace;
  if (useDesign) {
    LOGFONTA lf = job.font;
    lf.lfHeight = -face.unitsPerEm;
    ext::FontOptions options = job.options;
    options.letterSpacing = job.options.letterSpacing * face.unitsPerEm / emPx;
    design = CaptureText(lf, options, lines);
  }
  Input in = InputOf(useDesign ? design : pixels);
  in.font = font;
  if (useDesign) in.pxPerBuildPx = emPx / face.unitsPerEm;
  Options options;
  options.units = job.units;
  options.dpi = job.dpi;
  options.yUp = job.yUp || job.format == Format::Dxf;
  options.engineVersion = job.engineVersion;
  Document doc = MakeDocument(in, options);
  if (job.unite) Unite(doc, job.flatten);
  if (job.flatten > 0) Flatten(doc, job.flatten);
  if (job.orient) Orient(doc, job.flatten);
  switch (job.format) {
    case Format::Text: WriteText(doc, out); break;
    case Format::Json: WriteJson(doc, out); break;
    case Format::Csv: WriteCsv(doc, out); break;
    case Format::SvgPath: WriteSvgPath(doc, out); break;
    case Format::Dxf: WriteDxf(doc, job.flatten, out); break;
    case Format::Pdf: WritePdf(doc, out); break;
    case Format::Svg: break;
  }
  return out;
}

std::string ShellQuote(const std::string& word) {
  const bool plain = !word.empty() && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                             "0123456789_-.,/=:+@%") == std::string::npos;
  if (plain) return word;
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string CommandLine(const Job& job, const std::string& text, const std::string& output) {
  const LOGFONTA& lf = job.font;
  const ext::FontOptions& o = job.options;
  std::string cmd = "outline-points";
  auto arg = [&](const std::string& name, const std::string& value) { cmd += " " + name + " " + ShellQuote(value); };
  auto flag = [&](const char* name) { cmd += std::string(" ") + name; };
  arg("--face", lf.lfFaceName);
  arg("--height", std::to_string(lf.lfHeight));
  if (lf.lfWeight >= FW_BOLD) arg("--weight", std::to_string(lf.lfWeight));
  if (lf.lfItalic) flag("--italic");
  if (lf.lfUnderline) flag("--underline");
  if (lf.lfStrikeOut) flag("--strikeout");
  arg("--charset", std::to_string(lf.lfCharSet));
  if (!o.fontFile.empty()) arg("--font-file", o.fontFile);
  if (!o.fontFile.empty() && o.faceIndex != 0) arg("--face-index", std::to_string(o.faceIndex));
  if (!o.features.empty()) arg("--features", o.features);
  if (!o.variations.empty()) arg("--var", o.variations);
  if (o.letterSpacing != 0) arg("--letter-spacing", number(o.letterSpacing));
  if (!o.language.empty()) arg("--language", o.language);
  if (!o.script.empty()) arg("--script", o.script);
  if (!o.direction.empty()) arg("--direction", o.direction);
  arg("--format", std::string(FormatName(job.format)));
  arg("--units", std::string(UnitsName(job.units)));
  if (job.dpi != kScreenPixelsPerInch) arg("--dpi", number(job.dpi));
  if (job.yUp && job.format != Format::Dxf) flag("--y-up");
  if (job.flatten > 0) arg("--flatten", number(job.flatten));
  if (job.unite) flag("--union");
  if (job.orient) flag("--orient");
  if (output != "-") arg("--output", output);
  cmd += " -- " + ShellQuote(text);
  return cmd;
}

}  // namespace exporter
