// Building a text's outline through the graphics interface without a work bitmap (capture.h says how).

#include "export/capture.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace exporter {

Capture::Capture(const LOGFONTA& font, const ext::FontOptions& options) {
  dc_ = CreateCompatibleDC(nullptr);
  if (!dc_) throw EngineError("Out of system resources");
  if (options == ext::FontOptions{}) {
    font_ = CreateFontIndirectA(&font);
  } else {
    ext::FontError error;
    font_ = ext::CreateFontWithOptions(&font, options, &error);
    if (!font_) {
      DeleteDC(dc_);
      dc_ = nullptr;
      throw FontOptionError(error.code, error.message.empty() ? "the font options cannot be used" : error.message);
    }
  }
  if (!font_) {
    DeleteDC(dc_);
    dc_ = nullptr;
    throw EngineError("Out of system resources");
  }
  SelectObject(dc_, font_);
}

Capture::~Capture() {
  if (dc_) DeleteDC(dc_);
  if (font_) DeleteObject(font_);
}

CapturedLine Capture::line(const std::string& text) {
  CapturedLine out;
  line(text, out);
  return out;
}

namespace {

// Points a byte of text most likely draws: a glyph of Latin or Japanese text
// has 25 to 30 points a byte of its UTF-8; the rest is headroom.
constexpr std::size_t kPointsPerTextByte = 48;
// Beyond this the reservation stops growing (about 600 MB of address space).
constexpr std::size_t kMostReservedPoints = std::size_t{64} << 20;

// Storage for the path of a text: the engine's list grows by doubling, and
// every doubling of a long list copies it while both copies are held, so
// storage is reserved up front for the points the text will likely have.
// Reserved pages that are never written take no memory.
void reserveFor(const std::string& text, ext::PathData& storage) {
  const std::size_t points =
      std::min(kMostReservedPoints, std::max<std::size_t>(256, text.size() * kPointsPerTextByte));
  if (storage.points.capacity() >= points) return;
  try {
    storage.points.reserve(points);
    storage.types.reserve(points);
    storage.sources.reserve(std::min(points, text.size() + 16));  // at most a glyph a byte, as a rule
  } catch (const std::bad_alloc&) {
    // Without the reservation the list only grows as it goes.
  }
}

}  // namespace

void Capture::line(const std::string& text, CapturedLine& out) {
  out.rect = TRect{0, 0, 0, 0};
  // One parameter record, zeroed but for its size, for both passes.
  DRAWTEXTPARAMS params{};
  params.cbSize = sizeof(DRAWTEXTPARAMS);
  if (DrawTextExA(dc_, text.c_str(), -1, &out.rect, DT_CALCRECT | DT_SINGLELINE, &params) == 0 &&
      GetLastError() == ERROR_ARITHMETIC_OVERFLOW)
    throw EngineError("Integer overflow");
  // The path is recorded into the line's own storage, handed to the context
  // (which swaps paths only when it holds a closed one) and taken back with the
  // path in it: a long line's list exists once and is not copied as it grows.
  ext::PathData storage;
  storage.points.swap(out.points);
  storage.types.swap(out.types);
  storage.sources.swap(out.sources);
  storage.clear();
  reserveFor(text, storage);
  BeginPath(dc_);
  EndPath(dc_);
  ext::SwapPath(dc_, storage);
  BeginPath(dc_);
  const int oldMode = SetBkMode(dc_, TRANSPARENT);
  DrawTextExA(dc_, text.c_str(), -1, &out.rect, DT_SINGLELINE, &params);
  SetBkMode(dc_, oldMode);
  EndPath(dc_);
  const bool taken = ext::SwapPath(dc_, storage);
  out.points.swap(storage.points);
  out.types.swap(storage.types);
  out.sources.swap(storage.sources);
  if (!taken || out.points.size() > static_cast<std::size_t>(INT_MAX)) {
    out.points.clear();
    out.types.clear();
    out.sources.clear();
    throw EngineError("The path could not be read");
  }
  if (out.points.empty()) out.sources.clear();
}

TEXTMETRICA Capture::metrics() {
  TEXTMETRICA tm{};
  GetTextMetricsA(dc_, &tm);
  return tm;
}


namespace {

std::string faceNameOf(HDC dc) {
  char name[256] = {};
  GetTextFaceA(dc, sizeof name, name);
  return name;
}

// The face of the first source from the family, else of the first source.
bool findFace(const std::string& family, const std::vector<ext::PathSource>& sources, bool& exact,
              ext::FaceInfo& info) {
  for (const ext::PathSource& s : sources) {
    ext::FaceInfo f;
    if (s.faceId < 0 || !ext::GetFaceInfo(s.faceId, f)) continue;
    if (f.family == family) {
      info = f;
      exact = true;
      return true;
    }
    if (!exact && info.file.empty()) info = f;
  }
  return !info.file.empty();
}

// The face's own fields, from either of the engine's descriptions of it.
void setFace(FontMetrics& font, const std::string& file, int faceIndex, const std::string& family,
             const std::string& style, int unitsPerEm) {
  font.file = file;
  font.faceIndex = faceIndex;
  font.family = family;
  font.style = style;
  font.unitsPerEm = unitsPerEm;
}

// The face and the shaping language from the details of a context's font: the
// window's outline and the exporter's capture describe their font here alike.
void setFont(FontMetrics& font, const ext::FontDetails& d) {
  setFace(font, d.file, d.faceIndex, d.family, d.style, d.unitsPerEm);
  font.language = d.language;
}

}  // namespace

std::string Capture::faceName() { return faceNameOf(dc_); }

bool Capture::details(ext::FontDetails& details) { return ext::GetFontDetails(dc_, details); }

bool DescribeFont(HDC dc, const std::vector<ext::PathSource>& sources, FontMetrics& font, double& ascentPx,
                  double& descentPx) {
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  ascentPx = tm.tmAscent;
  descentPx = tm.tmDescent;
  font = FontMetrics{};
  font.family = faceNameOf(dc);
  font.emPx = tm.tmHeight - tm.tmInternalLeading;
  ext::FontDetails d;
  if (ext::GetFontDetails(dc, d)) {
    setFont(font, d);
    return true;
  }
  bool exact = false;
  ext::FaceInfo f;
  if (!findFace(font.family, sources, exact, f)) return false;
  setFace(font, f.file, f.index, f.family, f.style, f.unitsPerEm);
  return true;
}

CapturedText CaptureText(const LOGFONTA& font, const ext::FontOptions& options, const std::vector<std::string>& lines) {
  CapturedText t;
  Capture capture(font, options);
  ext::TakeFailedGlyphs();  // what builds before this one noted
  t.lines.reserve(lines.size());
  for (const std::string& line : lines) {
    t.lines.push_back(capture.line(line));
    CapturedLine& l = t.lines.back();
    if (HasClampedPoints(l))
      throw EngineError(kDoesNotFit);
    // Storage is reserved for a long line; lines kept together give back what
    // theirs left unused (a few KiB each, which many short lines add up to).
    if (lines.size() > 1) {
      l.points.shrink_to_fit();
      l.types.shrink_to_fit();
      l.sources.shrink_to_fit();
    }
  }
  t.failedGlyphs = ext::TakeFailedGlyphs();
  t.metrics = capture.metrics();
  t.faceName = capture.faceName();
  t.haveDetails = capture.details(t.details);
  return t;
}

InputLine InputLineOf(const CapturedLine& l) {
  InputLine il;
  il.points = l.points.data();
  il.types = l.types.data();
  il.count = static_cast<int>(l.points.size());
  il.sources = l.sources;
  il.advance = l.rect.Right;
  return il;
}

Input InputOf(const CapturedText& text) {
  Input in;
  in.lines.reserve(text.lines.size());
  for (const CapturedLine& l : text.lines) in.lines.push_back(InputLineOf(l));
  in.ascent = text.metrics.tmAscent;
  in.descent = text.metrics.tmDescent;
  in.lineSpacing = text.metrics.tmHeight;
  in.font = FontOf(text);
  return in;
}

FontMetrics FontOf(const CapturedText& text) {
  FontMetrics font;
  font.family = text.faceName;
  font.emPx = text.metrics.tmHeight - text.metrics.tmInternalLeading;
  const ext::FontDetails& d = text.details;
  if (text.haveDetails && d.unitsPerEm > 0) {
    setFont(font, d);
  }
  return font;
}

bool HasClampedPoints(const CapturedLine& line) {
  // The engine saturates a glyph's own points at the 32-bit range and then
  // offsets them by the glyph's place in the text box, so a clamped point lies
  // within about the box's size of a range end; no real point comes that close
  // unless its glyph reaches far beyond the box, which is itself such a case.
  const std::int64_t box = std::max<std::int64_t>({0, line.rect.Right, line.rect.Bottom});
  const std::int64_t limit = std::int64_t{INT32_MAX} - 2 * box - 16;
  for (const TPoint& p : line.points)
    if (std::llabs(p.X) >= limit || std::llabs(p.Y) >= limit) return true;
  return false;
}

}  // namespace exporter
