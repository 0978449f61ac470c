#include "export/capture.h"

#include <climits>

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

CapturedLine Capture::line(const std::string& text, bool windowLimits) {
  CapturedLine out;
  // One parameter record, zeroed but for its size, for both passes.
  DRAWTEXTPARAMS params{};
  params.cbSize = sizeof(DRAWTEXTPARAMS);
  if (DrawTextExA(dc_, text.c_str(), -1, &out.rect, DT_CALCRECT | DT_SINGLELINE, &params) == 0 &&
      GetLastError() == ERROR_ARITHMETIC_OVERFLOW)
    throw EngineError("Integer overflow");
  if (windowLimits && out.rect.Right > 0 && out.rect.Bottom > 0) {
    // The window records on a bitmap of the text's extent; one the system
    // cannot provide fails there, before anything is recorded.
    HBITMAP probe = CreateBitmap24(out.rect.Right, out.rect.Bottom);
    if (!probe) throw EngineError("Out of system resources");
    DeleteObject(probe);
  }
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

std::string Capture::faceName() {
  char name[256] = {};
  GetTextFaceA(dc_, sizeof name, name);
  return name;
}

bool Capture::primaryFace(const std::vector<CapturedLine>& lines, ext::FaceInfo& info) {
  const std::string family = faceName();
  bool found = false;
  for (const CapturedLine& l : lines)
    for (const ext::PathSource& s : l.sources) {
      ext::FaceInfo f;
      if (s.faceId < 0 || !ext::GetFaceInfo(s.faceId, f)) continue;
      if (f.family == family) {
        info = f;
        return true;
      }
      if (!found) info = f, found = true;
    }
  return found;
}

bool HasClampedPoints(const CapturedLine& line) {
  for (const TPoint& p : line.points)
    if (p.X == INT32_MIN || p.X == INT32_MAX || p.Y == INT32_MIN || p.Y == INT32_MAX) return true;
  return false;
}

}  // namespace exporter
