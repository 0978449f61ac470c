// outline-points: the outline engine on the command line. Builds the point list
// of a text as the window does and writes it as text (the default), JSON, CSV,
// SVG, DXF or PDF, in pixels or real units, optionally prepared for a cutter.
// Loads no Qt: the graphics interface and the exporters only.
//
// This file is one run from settings to bytes; the options and --help are in
// outline_points_options, reading and checking the text in outline_points_text,
// the tool's own output (the view's picture, --info, --list-fonts) in
// outline_points_output.

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/capture.h"
#include "export/command_line.h"
#include "export/export.h"
#include "export/output.h"
#include "outline_points_messages.h"
#include "outline_points_options.h"
#include "outline_points_output.h"
#include "outline_points_text.h"
#include "win32/gdi.h"

namespace outline_points {
namespace {

using namespace exporter;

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

// A face the name did not find: fontconfig hands some other family instead
// (a default face, or the target of an alias such as "serif"), which the user
// hears of rather than finding other letters in the output.
void warnOfSubstitutedFace(const std::string& asked, const CapturedText& pixels) {
  const auto same = [&](const std::string& name) {
    return !name.empty() && name.size() == asked.size() && strncasecmp(name.c_str(), asked.c_str(), asked.size()) == 0;
  };
  if (pixels.faceName.empty() || same(pixels.faceName) ||
      (pixels.haveDetails && (same(pixels.details.family) || same(pixels.details.fullName))))
    return;
  std::fprintf(stderr, "outline-points: warning: no face is named '%s'; fontconfig gave '%s' in its place\n",
               printable(asked).c_str(), printable(pixels.faceName).c_str());
}

// A glyph the font maps whose outline could not be loaded (its data damaged
// or cut short) is drawn empty: the user hears which, rather than finding a
// letter missing.
void warnOfFailedGlyphs(const CapturedText& text) {
  for (const ext::FailedGlyph& g : text.failedGlyphs.glyphs) {
    ext::FaceInfo face;
    const std::string file = ext::GetFaceInfo(g.faceId, face) ? face.file : std::string("?");
    const std::string name = ext::GetGlyphName(g.faceId, g.glyph);
    std::fprintf(stderr,
                 "outline-points: warning: glyph %u%s of '%s' for character U+%04X cannot be loaded "
                 "(its data is damaged); it is left out\n",
                 static_cast<unsigned>(g.glyph), name.empty() ? "" : (" (" + printable(name) + ")").c_str(),
                 printable(file).c_str(), static_cast<unsigned>(g.codePoint));
  }
  if (text.failedGlyphs.count > 0 && text.failedGlyphs.glyphs.size() == ext::kFailedGlyphLimit)
    std::fprintf(stderr, "outline-points: warning: more glyphs may be damaged; only the first %zu are named\n",
                 ext::kFailedGlyphLimit);
}

// ---------------------------------------------------------------------------
// Lines too long for device coordinates
//
// The engine's points are 32-bit device coordinates, and a line is built up to
// a third of their range (see the check below). A line whose characters cannot
// pass a quarter of that range, even at four ems an advance (real faces
// stay below two) plus the letter spacing, is built straight away. A longer one
// is first measured piece by piece (shaped, no points made), and refused as
// soon as the pieces' widths pass the range, before a build spends minutes and
// gigabytes on it. The pieces keep the measure's memory small; what a cut
// between pieces changes (a kerning pair, a ligature) is well within the em
// allowed for each cut.

constexpr std::size_t kMeasuredPieceBytes = std::size_t{64} << 10;

std::size_t codePoints(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A line too wide to build: its index (0-based; npos when all fit), and
// whether the engine found a single piece's extent beyond 32 bits.
struct TooWide {
  std::size_t line = std::string::npos;
  bool overflow = false;
};

TooWide firstLineTooWide(const LOGFONTA& lf, const ext::FontOptions& options,
                             const std::vector<std::string>& lines) {
  constexpr double kSurelyFits = 1 << 29;
  Capture probe(lf, options);
  const double em = std::max<LONG>(1, probe.metrics().tmHeight);
  const double plausibleAdvance = 4.0 * em + std::fabs(options.letterSpacing) + 1;
  HDC dc = nullptr;
  HFONT font = nullptr;
  TooWide tooWide;
  for (std::size_t i = 0; i < lines.size() && tooWide.line == std::string::npos; ++i) {
    const std::string& line = lines[i];
    if (static_cast<double>(codePoints(line)) * plausibleAdvance < kSurelyFits) continue;
    if (!dc) {
      dc = CreateCompatibleDC(nullptr);
      ext::FontError error;
      font = options == ext::FontOptions{} ? CreateFontIndirectA(&lf) : ext::CreateFontWithOptions(&lf, options, &error);
      if (!dc || !font) break;  // the build itself reports it
      SelectObject(dc, font);
    }
    // The glyphs' own extent may reach past the advances by a few ems.
    double width = 8.0 * em;
    for (std::size_t at = 0; at < line.size() && tooWide.line == std::string::npos;) {
      std::size_t end = std::min(line.size(), at + kMeasuredPieceBytes);
      while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
      TRect rect{0, 0, 0, 0};
      DRAWTEXTPARAMS params{};
      params.cbSize = sizeof(DRAWTEXTPARAMS);
      const bool overflow = DrawTextExA(dc, line.data() + at, static_cast<int>(end - at), &rect,
                                        DT_CALCRECT | DT_SINGLELINE, &params) == 0 &&
                            GetLastError() == ERROR_ARITHMETIC_OVERFLOW;
      width += static_cast<double>(rect.Right) - (at > 0 ? em : 0.0);
      // The build takes a point within twice the text box of the range's end
      // for one the engine clamped, so a line fits up to a third of the range.
      if (overflow || 3 * width > INT32_MAX - 16) tooWide = {i, overflow};
      at = end;
    }
  }
  if (font) DeleteObject(font);
  if (dc) DeleteDC(dc);
  return tooWide;
}

std::string lineName(std::size_t index, std::size_t count) {
  return count > 1 ? "line " + std::to_string(index + 1) : "the line";
}

// The message of a line too wide at the pixel size: a smaller size or shorter
// lines help.
std::string tooWideInPixels(std::size_t index, std::size_t count) {
  return lineName(index, count) + " is too wide for 32-bit device coordinates at this size; use a smaller size or"
         " shorter lines (--multiline)";
}

// Outside pixels a line is built at one pixel a font unit whatever the size,
// so only shorter lines help.
std::string tooWideInFontUnits(std::size_t index, std::size_t count, Units units, int unitsPerEm) {
  return lineName(index, count) + " is too long for --units " + std::string(UnitsName(units)) +
         ": outside px a line is built at one pixel a font unit (" + std::to_string(unitsPerEm) +
         " an em here, whatever the size), and this one passes 32-bit device coordinates there; break it into"
         " shorter lines (--multiline)";
}

// The job the settings describe; the font's height already follows --size.
Job jobOf(const Settings& s) {
  Job job;
  job.font = s.font;
  job.options = s.options;
  job.sizePt = s.sizeGiven ? s.sizePt : 0;
  job.format = s.format;
  job.units = s.units;
  job.dpi = s.dpi;
  job.yUp = s.yUp;
  job.group = s.group;
  job.flatten = s.flatten;
  job.unite = s.unite;
  job.orient = s.orient;
  job.engineVersion = TRESSALT_VERSION;
  return job;
}

int run(int argc, char** argv) {
  Settings s = parseArguments(argc, argv);
  if (s.help) {
    writeStdout(usageText());
    return 0;
  }
  if (s.listFonts) {
    writeStdout(fontList());
    return 0;
  }
  if (!s.textFile.empty()) {
    s.text = readTextFile(s.textFile);
    s.haveText = true;
  }
  if (!s.haveText && !s.info) {
    std::fputs(usageText().c_str(), stderr);
    throw Failure{1, "no text given"};
  }
  s.text = checkedText(std::move(s.text), s.lenient);
  if (s.sizeGiven) s.font.lfHeight = -std::max(1L, std::lround(s.sizePt * s.dpi / kPointsPerInch));

  const bool anyText = s.text.find_first_not_of(" \t\r\n") != std::string::npos;
  const std::vector<std::string> lines = splitLines(std::move(s.text), s.multiline);
  const Job job = jobOf(s);
  // The font alone first: its face, metrics and em, before any line is built.
  JobBuild build(job);
  const CapturedText& pixels = build.Pixels();
  if (pixels.faceName.empty() && (anyText || s.info))
    std::fputs("outline-points: warning: no font could be found (fontconfig knows no scalable face); "
               "the outline is empty\n", stderr);
  if (s.faceGiven && s.options.fontFile.empty()) warnOfSubstitutedFace(s.font.lfFaceName, pixels);
  if (pixels.haveDetails) warnOfClampedAxes(s.options.variations, pixels.details.axes);
  if (s.info) {
    writeStdout(describe(pixels));
    return 0;
  }
  // A cell height can make an em of less than half a pixel, which the engine's
  // metrics give as 0: every size derived from it would be infinite or NaN.
  if (const ext::FontDetails& face = pixels.details;
      pixels.haveDetails && face.unitsPerEm > 0 && !(build.EmPx() > 0))
    usageError("--height " + std::to_string(s.font.lfHeight) + " gives an em below half a pixel in this face"
               " (its cell is " + std::to_string(face.ascent + face.descent) + " units for an em of " +
               std::to_string(face.unitsPerEm) + "): use a larger height");

  // Every output is opened before anything is built, so that one that cannot
  // be written stops the run at once, and all are replaced together at the end.
  FileOutput out, svgOut;
  std::string error;
  if (s.output == "-")
    out.openStandardOutput();
  else if (!out.open(s.output, error))
    throw Failure{1, error};
  if (s.svgFile == "-")
    svgOut.openStandardOutput();
  else if (!s.svgFile.empty() && !svgOut.open(s.svgFile, error))
    throw Failure{1, error};

  // The pixel build's points are needed outside pixels only for the view's
  // picture, which is all --format svg needs (a Document is made for it only
  // to check --flatten and for --stats): then no design build is made.
  const bool wantView = s.format == Format::Svg || !s.svgFile.empty();
  const bool viewOnly = s.format == Format::Svg && !s.stats && !(s.flatten > 0);
  const bool design = build.UseDesign() && !viewOnly;
  const int unitsPerEm = pixels.details.unitsPerEm;
  if (design) {
    // The design build counts the spacing in font units, where the engine takes
    // at most a million: refused here in the user's own pixels.
    if (std::fabs(build.DesignOptions().letterSpacing) > kMaxLetterSpacing)
      usageError("--letter-spacing " + shortNumber(s.options.letterSpacing) + " is too large at this size outside px"
                 " (at most " + shortNumber(kMaxLetterSpacing * build.EmPx() / unitsPerEm) + " pixels here)");
    if (const TooWide t = firstLineTooWide(build.DesignFont(), build.DesignOptions(), lines);
        t.line != std::string::npos)
      throw EngineError(tooWideInFontUnits(t.line, lines.size(), s.units, unitsPerEm));
  }
  // Every format streams from the engine's list, flattened and oriented glyph
  // by glyph as the writer reaches it; only a union, which merges across the
  // line, goes through the Document. --stats measures whichever was made. The view's
  // picture needs neither: it is drawn from the pixel build, and a view or a
  // Document is made for it only for --stats or to check --flatten. Streamed
  // lines of a text of several lines are built one at a time, each twice (for
  // the totals, then to write), unless the pixel build keeps them all anyway
  // for the view's picture.
  const bool streamed = !viewOnly && !s.unite;
  const bool lineByLine = streamed && lines.size() > 1 && !wantView;
  const GlyphSteps steps{s.flatten, s.orient};
  if (!design || wantView) {
    if (const TooWide t = firstLineTooWide(s.font, s.options, lines); t.line != std::string::npos)
      throw EngineError(t.overflow ? "Integer overflow" : tooWideInPixels(t.line, lines.size()));
    if (!lineByLine) build.BuildPixels(lines);
  }
  const Options options = build.MakeOptions();
  // Finer than a millionth of an em is no tolerance a cutter or a screen can
  // tell, and it would make millions of chords per curve.
  if (const double em = OutputEm(build.MakeInput(), options); s.flatten > 0 && !viewOnly && s.flatten < em * 1e-6)
    usageError("--flatten " + shortNumber(s.flatten) + " is finer than a millionth of an em (" +
               shortNumber(em * 1e-6) + " " + std::string(UnitsName(options.units)) + ")");
  std::optional<DocumentView> view;
  try {
    if (lineByLine) view.emplace(build.StreamLines(lines, options, steps));
    else if (design) build.BuildDesign(lines);
  } catch (const EngineError& e) {
    // Past the measure above only a glyph reaching far beyond its advance
    // leaves the range here; the cause is the same.
    if (!design || (e.what() != std::string_view(kDoesNotFit) && e.what() != std::string_view("Integer overflow")))
      throw;
    throw EngineError(tooWideInFontUnits(0, 1, s.units, unitsPerEm));
  }

  warnOfFailedGlyphs(design ? build.Design() : build.Pixels());
  const Input in = build.MakeInput();
  Document doc;
  if (streamed) {
    if (!view) view.emplace(in, options, steps);
  } else if (!viewOnly) {
    doc = MakeDocument(in, options);
    Fabricate(doc, job);
  }
  if (s.format == Format::Svg) {
    ViewSvg(build.Pixels(), out);
  } else if (view) {
    switch (s.format) {
      case Format::Text: WriteText(*view, out); break;
      case Format::Json: WriteJson(*view, out); break;
      case Format::Dxf: WriteDxf(*view, s.flatten, out); break;
      case Format::SvgPath: WriteSvgPath(*view, out); break;
      case Format::Pdf: WritePdf(*view, out); break;
      default: WriteCsv(*view, out); break;
    }
  } else {
    WriteDocument(doc, job, out);
  }
  if (!s.svgFile.empty()) ViewSvg(build.Pixels(), svgOut);

  // Both outputs are written out before either replaces its file: a run that
  // fails leaves every old file as it was.
  if (!s.svgFile.empty() && !svgOut.complete(error)) throw Failure{1, error};
  if (!out.complete(error)) throw Failure{1, error};
  if (!s.svgFile.empty() && !svgOut.commit(error)) throw Failure{1, error};
  if (!out.commit(error)) throw Failure{1, error};
  if (s.stats) {
    const Stats st = view ? Measure(*view) : Measure(doc);
    const std::string unit(UnitsName(options.units));
    std::fprintf(stderr, "figures %zu, points %zu, segments %zu, length %.4f %s, area %.4f %s^2\n", st.figures,
                 st.points, st.segments, st.length, unit.c_str(), st.area, unit.c_str());
  }
  return 0;
}

}  // namespace
}  // namespace outline_points

int main(int argc, char** argv) {
  try {
    return outline_points::run(argc, argv);
  } catch (const outline_points::Failure& f) {
    std::fprintf(stderr, "outline-points: %s\n", f.message.c_str());
    return f.status;
  } catch (const exporter::FontOptionError& e) {
    std::fprintf(stderr, "outline-points: %s%s\n", outline_points::optionOf(e.code()), e.what());
    return 1;
  } catch (const exporter::EngineError& e) {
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
