#include "export/capture.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace exporter {

Capture::Capture(const LOGFONTA& font) {
  dc_ = CreateCompatibleDC(nullptr);
  font_ = CreateFontIndirectA(&font);
  if (!dc_ || !font_) throw EngineError("Out of system resources");
  SelectObject(dc_, font_);
}

Capture::~Capture() {
  if (dc_) DeleteDC(dc_);
  if (font_) DeleteObject(font_);
}

CapturedLine Capture::line(const std::string& text) {
  CapturedLine out;
  // One parameter record, zeroed but for its size, for both passes.
  DRAWTEXTPARAMS params{};
  params.cbSize = sizeof(DRAWTEXTPARAMS);
  if (DrawTextExA(dc_, text.c_str(), -1, &out.rect, DT_CALCRECT | DT_SINGLELINE, &params) == 0 &&
      GetLastError() == ERROR_ARITHMETIC_OVERFLOW)
    throw EngineError("Integer overflow");
  BeginPath(dc_);
  const int oldMode = SetBkMode(dc_, TRANSPARENT);
  DrawTextExA(dc_, text.c_str(), -1, &out.rect, DT_SINGLELINE, &params);
  SetBkMode(dc_, oldMode);
  EndPath(dc_);
  const int n = GetPath(dc_, nullptr, nullptr, 0);
  if (n < 0) throw EngineError("The path could not be read");
  out.points.resize(static_cast<std::size_t>(n));
  out.types.resize(static_cast<std::size_t>(n));
  if (n > 0 && GetPath(dc_, out.points.data(), out.types.data(), n) != n)
    throw EngineError("The path could not be read");
  const int s = n > 0 ? ext::GetPathSources(dc_, nullptr, 0) : 0;
  if (s > 0) {
    out.sources.resize(static_cast<std::size_t>(s));
    if (ext::GetPathSources(dc_, out.sources.data(), s) != s) out.sources.clear();
  }
  return out;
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

}  // namespace

std::string Capture::faceName() { return faceNameOf(dc_); }

bool Capture::primaryFace(const std::vector<CapturedLine>& lines, ext::FaceInfo& info) {
  const std::string family = faceName();
  bool exact = false;
  info = ext::FaceInfo{};
  for (const CapturedLine& l : lines) {
    ext::FaceInfo f = info;
    if (findFace(family, l.sources, exact, f)) info = f;
    if (exact) return true;
  }
  return !info.file.empty();
}

bool DescribeFont(HDC dc, const std::vector<ext::PathSource>& sources, FontMetrics& font, double& ascentPx,
                  double& descentPx) {
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  ascentPx = tm.tmAscent;
  descentPx = tm.tmDescent;
  font = FontMetrics{};
  font.family = faceNameOf(dc);
  font.emPx = tm.tmHeight - tm.tmInternalLeading;
  bool exact = false;
  ext::FaceInfo f;
  if (!findFace(font.family, sources, exact, f)) return false;
  font.file = f.file;
  font.faceIndex = f.index;
  font.family = f.family;
  font.style = f.style;
  font.unitsPerEm = f.unitsPerEm;
  return true;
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
