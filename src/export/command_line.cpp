/*
 * Turns one export job into bytes, or into the shell command that repeats it. JobBuild first reads
 * the font alone to settle the em and whether outlines are built in pixels or at one pixel per
 * font unit. The lines are then captured in that build, and MakeInput and MakeOptions hand the
 * result to the document model, which Fabricate alters and WriteDocument writes. The SVG picture
 * bypasses the model and is drawn from the pixel build.
 */
#include "export/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

#include "export/capture.h"
#include "win32/syscolors.h"

namespace exporter {

namespace {

// A number as a command line gives it: the shortest form that reads back the
// same, without an exponent where it needs none (100, not 1e+02).
std::string number(double v) {
  // The shortest form of a double takes at most 24 characters, so the buffer has room to spare.
  char buf[40];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace

// ---------------------------------------------------------------------------
// The builds

JobBuild::JobBuild(const Job& job) : job_(job), designFont_(job.font), designOptions_(job.options) {
  // The throwaway Capture tries the font file first: if it throws, the file is never handed on for
  // registration.
  if (!job.options.fontFile.empty()) {
    { Capture check(job.font, job.options); }
    ext::AddFontResourceLater(job.options.fontFile);
  }
  pixels_ = CaptureText(job.font, job.options, {});
  const ext::FontDetails& face = pixels_.details;
  // A point size counts only outside pixel units: 12 pt at 96 dpi gives 12 * 96 / 72 = 16.
  // Otherwise a negative height is the em itself (-16 gives 16), and any other height is a cell
  // height, from which the internal leading is taken off.
  emPx_ = job.sizePt > 0 && job.units != Units::Px ? job.sizePt * job.dpi / kPointsPerInch
          : job.font.lfHeight < 0
              ? -static_cast<double>(job.font.lfHeight)
              : static_cast<double>(pixels_.metrics.tmHeight - pixels_.metrics.tmInternalLeading);
  useDesign_ = job.units != Units::Px && pixels_.haveDetails && face.unitsPerEm > 0;
  if (useDesign_) {
    // The letter spacing, given in pixels at the font's size, scales with it.
    designFont_.lfHeight = -face.unitsPerEm;
    // For example, 2 pixels of spacing at a 16 pixel em and 2048 units per em become 2 * 2048 / 16
    // = 256 units.
    designOptions_.letterSpacing = job.options.letterSpacing * face.unitsPerEm / emPx_;
  }
}

void JobBuild::BuildPixels(const std::vector<std::string>& lines) {
  pixels_ = CaptureText(job_.font, job_.options, lines);
}

void JobBuild::BuildDesign(const std::vector<std::string>& lines) {
  design_ = CaptureText(designFont_, designOptions_, lines);
}

// Call this after the build that UseDesign selects. The font metrics come from the pixel build
// either way, while the outlines may come from the design build; pxPerBuildPx then scales them
// back, as in 16 / 2048 = 0.0078125 pixels per unit.
Input JobBuild::MakeInput() const {
  FontMetrics font = FontOf(pixels_);
  font.emPx = emPx_;
  Input in = InputOf(useDesign_ ? design_ : pixels_);
  in.font = font;
  if (useDesign_) in.pxPerBuildPx = emPx_ / pixels_.details.unitsPerEm;
  return in;
}

DocumentView JobBuild::StreamLines(const std::vector<std::string>& lines, const Options& options, GlyphSteps steps) {
  if (useDesign_) design_ = CaptureText(designFont_, designOptions_, {});  // the metrics
  CapturedText& noted = useDesign_ ? design_ : pixels_;
  streamInput_ = MakeInput();
  // Replacing the context and the stream members cuts off an earlier view, whose fetch reads
  // through them.
  stream_ = std::make_unique<Capture>(useDesign_ ? designFont_ : job_.font, useDesign_ ? designOptions_ : job_.options);
  ext::TakeFailedGlyphs();  // what builds before these noted
  // Each fetch overwrites the same two members, so the returned reference holds one line only
  // until the next call. The lambda keeps this object's address, so the object must stay in place
  // while the view is used.
  auto fetch = [this, &lines](std::size_t li) -> const InputLine& {
    stream_->line(lines[li], streamLine_);
    if (HasClampedPoints(streamLine_)) throw EngineError(kDoesNotFit);
    streamLineInput_ = InputLineOf(streamLine_);
    return streamLineInput_;
  };
  DocumentView view(streamInput_, lines.size(), std::move(fetch), options, steps);
  // The view has built every line once: what failed is noted as CaptureText notes it.
  noted.failedGlyphs = ext::TakeFailedGlyphs();
  return view;
}

// The job is held by reference, so it must outlive this object.
Options JobBuild::MakeOptions() const {
  Options options;
  options.units = job_.units;
  options.dpi = job_.dpi;
  options.yUp = job_.yUp || job_.format == Format::Dxf;  // a drawing runs upwards
  options.group = job_.group;
  options.engineVersion = job_.engineVersion;
  return options;
}

// ---------------------------------------------------------------------------
// Fabrication and writing

void Fabricate(Document& doc, const Job& job) {
  // Unite and Orient receive the flatten value even when it is 0, where the Flatten step itself is
  // skipped and curves stay.
  if (job.unite) Unite(doc, job.flatten);
  if (job.flatten > 0) Flatten(doc, job.flatten);
  if (job.orient) Orient(doc, job.flatten);
}

void WriteDocument(const Document& doc, const Job& job, Output& out) {
  switch (job.format) {
    case Format::Text: WriteText(doc, out); return;
    case Format::Json: WriteJson(doc, out); return;
    case Format::Csv: WriteCsv(doc, out); return;
    case Format::SvgPath: WriteSvgPath(doc, out); return;
    case Format::Dxf: WriteDxf(doc, job.flatten, out); return;
    case Format::Pdf: WritePdf(doc, out); return;
    // Nothing is written here, so callers must branch to ViewSvg beforehand, as RunJob does.
    case Format::Svg: return;
  }
}

void ViewSvg(const CapturedText& b, Output& out) {
  // Lines stacked at the line spacing, which must keep every point and the
  // picture's height in 32-bit device coordinates, as one line's build does:
  // checked before the first byte is written.
  const auto fits = [](std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
  // A single line takes its own bottom edge; otherwise the height is the line count times the line
  // spacing, so 3 lines of 20 give 60. The product is formed in 64 bits so that it can be checked
  // before narrowing.
  const std::int64_t height =
      b.lines.size() == 1 ? b.lines[0].rect.Bottom : static_cast<std::int64_t>(b.lines.size()) * b.metrics.tmHeight;
  if (!fits(height)) throw EngineError(kDoesNotFit);
  std::vector<ViewLine> lines;
  lines.reserve(b.lines.size());
  LONG width = 0;
  for (std::size_t i = 0; i < b.lines.size(); ++i) {
    const CapturedLine& l = b.lines[i];
    const std::int64_t dy = static_cast<std::int64_t>(i) * b.metrics.tmHeight;
    // The first line is not shifted, so its points already fit.
    if (dy != 0)
      for (const TPoint& p : l.points)
        if (!fits(p.Y + dy)) throw EngineError(kDoesNotFit);
    // The entries point into the captured lines, which must stay unchanged until the picture is
    // written.
    lines.push_back(ViewLine{l.points.data(), l.types.data(), static_cast<int>(l.points.size()), static_cast<LONG>(dy)});
    width = std::max(width, l.rect.Right);
  }
  // An empty text still gets a picture of at least 1 by 1.
  WriteViewSvg(lines, std::max<LONG>(1, width), std::max<LONG>(1, static_cast<LONG>(height)),
               GetSysColor(COLOR_BTNFACE), out);
}

std::string RunJob(const Job& job, const std::string& text) {
  // The text is passed on as one line, without splitting at line breaks.
  const std::vector<std::string> lines{text};
  JobBuild build(job);
  if (job.format == Format::Svg) {
    build.BuildPixels(lines);
    std::string svg;
    {
      StringOutput out(svg);
      ViewSvg(build.Pixels(), out);
    }
    return svg;
  }
  // This choice must match the one MakeInput makes, or it would read a build holding no lines.
  if (build.UseDesign())
    build.BuildDesign(lines);
  else
    build.BuildPixels(lines);
  Document doc = MakeDocument(build.MakeInput(), build.MakeOptions());
  Fabricate(doc, job);
  std::string bytes;
  {
    StringOutput out(bytes);
    WriteDocument(doc, job, out);
  }
  return bytes;
}

std::string ShellQuote(const std::string& word) {
  // An empty word needs quotes too, or the shell would drop the argument.
  const bool plain = !word.empty() && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                             "0123456789_-.,/=:+@%") == std::string::npos;
  if (plain) return word;
  std::string out = "'";
  // A quote cannot be escaped inside single quotes, so each one closes the string, adds an escaped
  // quote and reopens it.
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
  if (job.sizePt > 0)
    arg("--size", number(job.sizePt));
  else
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
  // DXF runs upwards whatever the job says, so the flag would add nothing.
  if (job.yUp && job.format != Format::Dxf) flag("--y-up");
  if (job.group == Group::Line) arg("--group", "line");
  if (job.flatten > 0) arg("--flatten", number(job.flatten));
  if (job.unite) flag("--union");
  if (job.orient) flag("--orient");
  if (output != "-") arg("--output", output);
  // The double dash keeps a text such as -5 from being read as an option.
  cmd += " -- " + ShellQuote(text);
  return cmd;
}

}  // namespace exporter
