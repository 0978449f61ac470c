// Our own extensions of the graphics interface: what the platform's calls do
// not tell but this program's inspect and export features need. Kept apart, in
// namespace ext, so that nobody mistakes them for the platform's interface.
#pragma once

#include <cstdint>
#include <string>

#include "win32/font_engine.h"
#include "win32/gdi.h"

namespace ext {

using fontengine::FaceInfo;
using fontengine::PathSource;

// The sources of the context's closed path, in point order: each names the
// stretch of points one glyph (or one box or PolyDraw call) added, with the
// character and glyph it came from. Same rules as GetPath: with count 0 returns
// their number; -1 when there is no closed path or the buffer is too small.
int GetPathSources(HDC dc, PathSource* sources, int count);

// The file, family, style and em of the face a source names; false for none.
inline bool GetFaceInfo(int faceId, FaceInfo& info) { return fontengine::faceInfo(faceId, info); }

// A glyph's name where its face has names; empty otherwise.
inline std::string GetGlyphName(int faceId, std::uint32_t glyph) { return fontengine::glyphName(faceId, glyph); }

}  // namespace ext
