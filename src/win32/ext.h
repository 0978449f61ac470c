// Our own extensions of the graphics interface: what the platform's calls do
// not tell but this program's inspect and export features need. Kept apart, in
// namespace ext, so that nobody mistakes them for the platform's interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "font/font_engine.h"
#include "font/font_options.h"
#include "win32/gdi.h"
#include "win32/path_splice.h"

namespace ext {

using fontengine::FaceInfo;
using fontengine::FailedGlyph;
using fontengine::FailedGlyphs;
using fontengine::kFailedGlyphLimit;
using fontengine::PathSource;
using fontengine::PathData;
using fontengine::PointStore;
using fontengine::TypeStore;
using fontengine::FontOptions;
using fontengine::FontError;
using fontengine::FontErrorCode;
using fontengine::FontDetails;
using fontengine::FontAxis;
using fontengine::AxisSetting;
using fontengine::FontInstance;
using fontengine::InstalledFace;

// The sources of the context's closed path, in point order: each names the
// stretch of points one glyph (or one box or PolyDraw call) added, with the
// character and glyph it came from. Same rules as GetPath: with count 0 returns
// their number; -1 when there is no closed path or the buffer is too small.
int GetPathSources(HDC dc, PathSource* sources, int count);

// What a context's path held when it was one line of text and nothing else
// (drawn by DrawTextExA as the first thing in the path); of no line otherwise.
using PathLine = pathsplice::DrawnText;

// Swaps the context's closed path (points, types, sources) with path: the
// caller gets the one copy of a long outline without GetPath's second, and the
// context keeps path's storage, emptied, for its next path. line (if given)
// gets what the path holds, for PathLoan. The context is left without a closed
// path. False when it has none.
bool SwapPath(HDC dc, PathData& path, PathLine* line = nullptr);

// While it lives, a line's path taken with SwapPath and held unchanged by the
// caller is the line the next line drawn may be spliced from (an edit of it),
// as it would be had the context kept it: read, never written. A loan of no
// line, or of arrays shorter than the line's, lends nothing. One at a time.
class PathLoan {
 public:
  PathLoan(const PathLine& line, const TPoint* points, const BYTE* types, std::size_t count,
           const PathSource* sources, std::size_t sourceCount);
  ~PathLoan();
  PathLoan(const PathLoan&) = delete;
  PathLoan& operator=(const PathLoan&) = delete;
};

// How many lines of text were put into a path by splicing the path of the line
// they were edited from, rather than by placing every glyph (for tests and
// measurements).
std::uint64_t SplicedTextCount();

// The glyphs drawn empty since the last call because their outline could not be
// loaded (damaged font data), each face and glyph once; forgotten here.
inline fontengine::FailedGlyphs TakeFailedGlyphs() { return fontengine::takeFailedGlyphs(); }

// The file, family, style and em of the face a source names; false for none.
inline bool GetFaceInfo(int faceId, FaceInfo& info) { return fontengine::faceInfo(faceId, info); }

// A glyph's name where its face has names; empty otherwise.
inline std::string GetGlyphName(int faceId, std::uint32_t glyph) { return fontengine::glyphName(faceId, glyph); }

// A font as CreateFontIndirectA makes it, with options (font_options.h): a face
// from a file, features, variation coordinates or a named instance, letter
// spacing, language, script and direction. Options are checked here, the file
// opened and the axes looked up: null with the error (code and message naming
// the item at fault) when anything is wrong. With every option at its default
// the font is the plain one. `error` may be null.
HFONT CreateFontWithOptions(const LOGFONTA* lf, const FontOptions& options, FontError* error);

// The names, metrics, axes, named instances and feature tags of the primary face
// of the context's font; false for an invalid context or a font without faces.
bool GetFontDetails(HDC dc, FontDetails& details);
// The axis settings a variations text names, as CreateFontWithOptions reads them.
inline std::vector<AxisSetting> AxisSettings(const std::string& variations) {
  return fontengine::axisSettings(variations);
}

// AddFontResourceExA(file, FR_PRIVATE) without the count of faces: the file
// joins the installed faces (for matching and fallback) before they are next
// looked up, not now, so a build in the file's own face does not wait for it.
inline void AddFontResourceLater(const std::string& fileName) { fontengine::addPrivateFontFileLater(fileName); }

// Every scalable face fontconfig knows, sorted by family, style, file and index.
std::vector<InstalledFace> ListInstalledFaces();

}  // namespace ext
