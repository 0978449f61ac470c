// Device contexts, GDI objects, the path bracket and text drawing.
//
// One job, though just over 600 lines: the device context's state (its
// objects, modes and path bracket) is what every call here reads and changes,
// and the text calls draw into that same bracket; the path splicing and the
// point mover, which only speed it up, are files of their own.

#include "win32/gdi.h"
#include "win32/ext.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <strings.h>
#include <memory>
#include <unordered_set>

#include "font/font_engine.h"
#include "win32/int32.h"
#include "win32/path.h"
#include "win32/path_splice.h"
#include "win32/surface.h"

namespace {

thread_local DWORD lastError = ERROR_SUCCESS;

enum class Kind { Font, Bitmap, Pen, Brush };

}  // namespace

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD code) { lastError = code; }

// Every GDI object. An object deleted while selected into a context lives on until
// the last context lets go of it, so a context never holds a dangling object.
struct GdiObject {
  explicit GdiObject(Kind k) : kind(k) {}
  virtual ~GdiObject() = default;
  Kind kind;
  bool stock = false;
  bool deleted = false;
  int selections = 0;
};

namespace {

struct FontObject final : GdiObject {
  explicit FontObject(const LOGFONTA& lf, std::shared_ptr<const fontengine::FontSetup> options = nullptr)
      : GdiObject(Kind::Font), logfont(lf), setup(std::move(options)) {}
  // Matching is deferred until the font is first used for text.
  fontengine::RealizedFont& realized() {
    if (!font) font = fontengine::realize(logfont, setup);
    return *font;
  }
  LOGFONTA logfont;
  std::shared_ptr<const fontengine::FontSetup> setup;  // the ext options; null for a plain font
  std::shared_ptr<fontengine::RealizedFont> font;
};

struct BitmapObject final : GdiObject {
  BitmapObject(int w, int h) : GdiObject(Kind::Bitmap), width(w), height(h) {}
  int width;
  int height;
};

struct PenObject final : GdiObject {
  PenObject(int s, int w, COLORREF c) : GdiObject(Kind::Pen), style(s), width(w), color(c) {}
  int style;
  int width;
  COLORREF color;
};

struct BrushObject final : GdiObject {
  BrushObject(int s, COLORREF c) : GdiObject(Kind::Brush), style(s), color(c) {}
  int style;
  COLORREF color;
};

// Live handles, so that a stale or foreign handle fails instead of being followed.
std::unordered_set<const void*>& liveHandles() {
  static std::unordered_set<const void*> live;
  return live;
}

template <class T, class... A>
T* make(A&&... args) {
  T* obj = new T(std::forward<A>(args)...);
  liveHandles().insert(obj);
  return obj;
}

// The last handles found live, checked before the set: drawing asks about the
// same context and brush call after call. A handle leaves it when it dies.
const void* recentLive[4] = {};

bool isLive(const void* h) {
  if (!h) return false;
  for (const void* r : recentLive)
    if (r == h) return true;
  if (liveHandles().count(h) == 0) return false;
  std::copy_backward(recentLive, recentLive + 3, recentLive + 4);
  recentLive[0] = h;
  return true;
}

void forgetLive(const void* h) {
  liveHandles().erase(h);
  for (const void*& r : recentLive)
    if (r == h) r = nullptr;
}

void destroy(GdiObject* obj) {
  forgetLive(obj);
  delete obj;
}

GdiObject* stockObject(int which) {
  auto mk = [](GdiObject* o) {
    o->stock = true;
    liveHandles().insert(o);
    return o;
  };
  static GdiObject* whiteBrush = mk(new BrushObject(BS_SOLID, 0xFFFFFF));
  static GdiObject* nullBrush = mk(new BrushObject(BS_NULL, 0));
  static GdiObject* blackPen = mk(new PenObject(PS_SOLID, 1, 0));
  static GdiObject* nullPen = mk(new PenObject(PS_NULL, 1, 0));
  static GdiObject* systemFont = [&] {
    LOGFONTA lf;
    lf.lfHeight = -12;
    return mk(new FontObject(lf));
  }();
  static GdiObject* guiFont = [&] {
    LOGFONTA lf;
    lf.lfHeight = -11;
    return mk(new FontObject(lf));
  }();
  static GdiObject* defaultBitmap = mk(new BitmapObject(1, 1));
  switch (which) {
    case WHITE_BRUSH: return whiteBrush;
    case NULL_BRUSH: return nullBrush;
    case BLACK_PEN: return blackPen;
    case NULL_PEN: return nullPen;
    case SYSTEM_FONT: return systemFont;
    case DEFAULT_GUI_FONT: return guiFont;
    case -1: return defaultBitmap;  // the 1x1 monochrome bitmap of a fresh memory context
    default: return nullptr;
  }
}

}  // namespace

struct DeviceContext {
  FontObject* font = nullptr;
  BitmapObject* bitmap = nullptr;
  PenObject* pen = nullptr;
  BrushObject* brush = nullptr;
  int bkMode = OPAQUE;
  Surface* surface = nullptr;
  enum class PathState { None, Open, Closed } pathState = PathState::None;
  fontengine::PathData path;
  // What the path holds when it holds one line of text and nothing else.
  pathsplice::DrawnText drawn;
};

namespace {

bool validDC(HDC dc) {
  if (isLive(dc)) return true;
  SetLastError(ERROR_INVALID_HANDLE);
  return false;
}

// Swaps the object of one kind in a context, keeping selection counts, and frees
// an object that was deleted while it was selected.
template <class T>
GdiObject* swapSelected(T*& slot, T* next) {
  T* prev = slot;
  slot = next;
  if (next) ++next->selections;
  if (prev) {
    --prev->selections;
    if (prev->deleted && prev->selections == 0) {
      destroy(prev);
      return nullptr;
    }
  }
  return prev;
}

}  // namespace

HDC CreateCompatibleDC(HDC reference) {
  if (reference && !validDC(reference)) return nullptr;
  HDC dc = make<DeviceContext>();
  pathsplice::takeSpare(dc->path);
  swapSelected(dc->font, static_cast<FontObject*>(stockObject(SYSTEM_FONT)));
  swapSelected(dc->bitmap, static_cast<BitmapObject*>(stockObject(-1)));
  swapSelected(dc->pen, static_cast<PenObject*>(stockObject(BLACK_PEN)));
  swapSelected(dc->brush, static_cast<BrushObject*>(stockObject(WHITE_BRUSH)));
  return dc;
}

BOOL DeleteDC(HDC dc) {
  if (!validDC(dc)) return FALSE;
  swapSelected<FontObject>(dc->font, nullptr);
  swapSelected<BitmapObject>(dc->bitmap, nullptr);
  swapSelected<PenObject>(dc->pen, nullptr);
  swapSelected<BrushObject>(dc->brush, nullptr);
  pathsplice::retire(dc->drawn, dc->path);
  pathsplice::keepSpare(dc->path);
  forgetLive(dc);
  delete dc;
  return TRUE;
}

HFONT CreateFontIndirectA(const LOGFONTA* lf) {
  if (!lf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return make<FontObject>(*lf);
}

HFONT ext::CreateFontWithOptions(const LOGFONTA* lf, const FontOptions& options, FontError* error) {
  FontError local;
  FontError& why = error ? *error : local;
  why = FontError{};
  if (!lf) {
    why = FontError{fontengine::FontErrorCode::NoLogFont, "no logical font"};
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto setup = fontengine::makeFontSetup(*lf, options, why);
  if (why) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return make<FontObject>(*lf, std::move(setup));
}

bool ext::GetFontDetails(HDC dc, FontDetails& details) {
  if (!validDC(dc)) return false;
  fontengine::RealizedFont& font = dc->font->realized();
  if (!fontengine::faceDetails(font.primaryFaceId(), details)) return false;
  details.language = font.shapingLanguage();
  return true;
}

std::vector<ext::InstalledFace> ext::ListInstalledFaces() { return fontengine::installedFaces(); }

HBITMAP CreateBitmap24(int width, int height) {
  // Rows of 24-bit pixels padded to 4 bytes; the whole bitmap must stay below
  // 2 GiB, as the platform's device-independent bitmaps must.
  const std::int64_t stride = ((static_cast<std::int64_t>(width) * 24 + 31) / 32) * 4;
  // Compared by division: a wide row times a tall bitmap may not fit 64 bits.
  if (width <= 0 || height <= 0 || stride > std::numeric_limits<std::int32_t>::max() / height) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return make<BitmapObject>(width, height);
}

HPEN CreatePen(int style, int width, COLORREF color) { return make<PenObject>(style, std::max(width, 0), color); }
HBRUSH CreateSolidBrush(COLORREF color) { return make<BrushObject>(BS_SOLID, color & 0xFFFFFF); }
HBRUSH CreateNullBrush() { return make<BrushObject>(BS_NULL, 0); }

BOOL DeleteObject(HGDIOBJ obj) {
  if (!isLive(obj)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (obj->stock) return TRUE;  // stock objects are never freed
  if (obj->selections > 0) {
    obj->deleted = true;  // freed when the last context deselects it
    return TRUE;
  }
  destroy(obj);
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
  if (!validDC(dc)) return nullptr;
  // Selecting what is already selected changes nothing; a canvas does it on
  // every handle fetch. An object selected somewhere is alive, so it may be
  // looked at without the live-handle check.
  if (obj && (obj == dc->font || obj == dc->pen || obj == dc->brush || obj == dc->bitmap)) {
    if (!obj->deleted) return obj;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!isLive(obj) || obj->deleted) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  switch (obj->kind) {
    case Kind::Font: return swapSelected(dc->font, static_cast<FontObject*>(obj));
    case Kind::Bitmap: return swapSelected(dc->bitmap, static_cast<BitmapObject*>(obj));
    case Kind::Pen: return swapSelected(dc->pen, static_cast<PenObject*>(obj));
    case Kind::Brush: return swapSelected(dc->brush, static_cast<BrushObject*>(obj));
  }
  return nullptr;
}

HGDIOBJ GetStockObject(int which) { return stockObject(which); }

bool GetBitmapSize(HBITMAP bitmap, int& width, int& height) {
  if (!isLive(bitmap) || bitmap->kind != Kind::Bitmap) return false;
  auto* b = static_cast<BitmapObject*>(bitmap);
  width = b->width;
  height = b->height;
  return true;
}

void SetDCSurface(HDC dc, Surface* surface) {
  if (validDC(dc)) dc->surface = surface;
}

Surface* GetDCSurface(HDC dc) { return validDC(dc) ? dc->surface : nullptr; }

int SetBkMode(HDC dc, int mode) {
  if (!validDC(dc)) return 0;
  if (mode != TRANSPARENT && mode != OPAQUE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int prev = dc->bkMode;
  dc->bkMode = mode;
  return prev;
}

int GetBkMode(HDC dc) { return validDC(dc) ? dc->bkMode : 0; }

// ---------------------------------------------------------------------------
// Paths

BOOL BeginPath(HDC dc) {
  if (!validDC(dc)) return FALSE;
  pathsplice::retire(dc->drawn, dc->path);
  dc->pathState = DeviceContext::PathState::Open;
  return TRUE;
}

BOOL EndPath(HDC dc) {
  if (!validDC(dc)) return FALSE;
  if (dc->pathState != DeviceContext::PathState::Open) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return FALSE;
  }
  dc->pathState = DeviceContext::PathState::Closed;
  return TRUE;
}

BOOL AbortPath(HDC dc) {
  if (!validDC(dc)) return FALSE;
  dc->path.clear();
  dc->drawn = pathsplice::DrawnText{};
  dc->pathState = DeviceContext::PathState::None;
  return TRUE;
}

int GetPath(HDC dc, TPoint* points, BYTE* types, int count) {
  if (!validDC(dc)) return -1;
  if (dc->pathState != DeviceContext::PathState::Closed) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return -1;
  }
  if (dc->path.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    SetLastError(ERROR_ARITHMETIC_OVERFLOW);
    return -1;
  }
  const int n = static_cast<int>(dc->path.size());
  if (count == 0) return n;
  if (count < n || !points || !types) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return -1;
  }
  if (n > 0) {
    std::memcpy(points, dc->path.points.data(), static_cast<std::size_t>(n) * sizeof(TPoint));
    std::memcpy(types, dc->path.types.data(), static_cast<std::size_t>(n));
  }
  return n;
}

int ext::GetPathSources(HDC dc, PathSource* sources, int count) {
  if (!validDC(dc)) return -1;
  if (dc->pathState != DeviceContext::PathState::Closed) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return -1;
  }
  if (dc->path.sources.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    SetLastError(ERROR_ARITHMETIC_OVERFLOW);
    return -1;
  }
  const int n = static_cast<int>(dc->path.sources.size());
  if (count == 0) return n;
  if (count < n || !sources) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return -1;
  }
  std::copy(dc->path.sources.begin(), dc->path.sources.end(), sources);
  return n;
}

std::uint64_t ext::SplicedTextCount() { return pathsplice::splicedTextCount(); }

bool ext::SwapPath(HDC dc, PathData& path, PathLine* line) {
  if (!validDC(dc)) return false;
  if (dc->pathState != DeviceContext::PathState::Closed) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return false;
  }
  if (line) *line = dc->drawn;
  std::swap(dc->path, path);
  dc->path.clear();
  dc->drawn = pathsplice::DrawnText{};
  dc->pathState = DeviceContext::PathState::None;
  return true;
}

ext::PathLoan::PathLoan(const PathLine& line, const TPoint* points, const BYTE* types, std::size_t count,
                        const PathSource* sources, std::size_t sourceCount) {
  if (line.pointTo <= count && line.sourceTo <= sourceCount)
    pathsplice::lend(pathsplice::LentPath{line, points, types, sources});
  else
    pathsplice::endLoan();
}

ext::PathLoan::~PathLoan() { pathsplice::endLoan(); }

bool ValidatePath(const TPoint* points, const BYTE* types, int count) {
  return pathform::isValidPath(points, types, count);
}

// ---------------------------------------------------------------------------
// Text

namespace {

// Adds a text's outline figures to a path: the background box when the mode is
// opaque, the glyphs with their origins on the baseline, then underline and
// strike-out bands across the text's width. With record, the line is the first
// thing in the path: the glyphs may be spliced from the retired path, and what
// the path now holds is noted in record.
void addTextFigures(const DeviceContext& dc, fontengine::RealizedFont& font, const fontengine::LineLayout& line,
                    std::int64_t left, std::int64_t top, fontengine::PathData& path,
                    pathsplice::DrawnText* record = nullptr) {
  const std::int64_t width = line.width;
  const std::int64_t height = font.ascent() + font.descent();
  if (dc.bkMode == OPAQUE) path.addRectangle(left, top, left + width, top + height);
  const std::int64_t baseline = top + font.ascent();
  const std::size_t pointFrom = path.points.size(), sourceFrom = path.sources.size();
  if (!record || !pathsplice::spliceGlyphFigures(dc.bkMode, font, line, left, top, path))
    font.appendOutlines(*line.glyphs, left, baseline, path);
  if (record)
    *record = pathsplice::DrawnText{line.serial, left, top, dc.bkMode, pointFrom, path.points.size(),
                                       sourceFrom, path.sources.size()};
  // An empty text draws nothing, not even bands of no width (a text of spaces
  // keeps its bands).
  if (line.glyphs->empty() && width == 0) return;
  const LOGFONTA& lf = font.logFont();
  std::int64_t bandTop = 0, bandHeight = 0;
  if (lf.lfUnderline) {
    font.underlineBand(bandTop, bandHeight);
    path.addRectangle(left, baseline + bandTop, left + width, baseline + bandTop + bandHeight);
  }
  if (lf.lfStrikeOut) {
    font.strikeOutBand(bandTop, bandHeight);
    path.addRectangle(left, baseline + bandTop, left + width, baseline + bandTop + bandHeight);
  }
}

}  // namespace

int DrawTextExA(HDC dc, const char* text, int count, TRect* rect, UINT format, DRAWTEXTPARAMS* params) {
  if (!validDC(dc)) return 0;
  if (!rect || (params && params->cbSize != sizeof(DRAWTEXTPARAMS)) || (!text && count != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::size_t length = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
  const std::string_view utf8(text ? text : "", length);

  fontengine::RealizedFont& font = dc->font->realized();
  const fontengine::LineLayout line = font.layoutLine(utf8);
  const std::int64_t width = line.width;
  const std::int64_t height = font.ascent() + font.descent();
  const std::int64_t right = static_cast<std::int64_t>(rect->Left) + width;
  const std::int64_t bottom = static_cast<std::int64_t>(rect->Top) + height;
  if (!fits32(right) || !fits32(bottom) || !fits32(height)) {
    SetLastError(ERROR_ARITHMETIC_OVERFLOW);
    return 0;
  }
  if (params) params->uiLengthDrawn = static_cast<UINT>(std::min<std::size_t>(length, UINT32_MAX));

  if (format & DT_CALCRECT) {
    rect->Right = static_cast<LONG>(right);
    rect->Bottom = static_cast<LONG>(bottom);
    return static_cast<int>(height);
  }

  if (dc->pathState == DeviceContext::PathState::Open) {
    if (dc->path.size() == 0 && dc->path.sources.empty() && line.serial != 0) {
      addTextFigures(*dc, font, line, rect->Left, rect->Top, dc->path, &dc->drawn);
    } else {
      addTextFigures(*dc, font, line, rect->Left, rect->Top, dc->path);
      dc->drawn = pathsplice::DrawnText{};
    }
  } else if (dc->surface) {
    // Outside a path bracket the text is painted: the opaque box with the brush
    // colour behind black glyphs, clipped to nothing here (single line, left).
    fontengine::PathData shapes;
    const int mode = dc->bkMode;
    dc->bkMode = TRANSPARENT;
    addTextFigures(*dc, font, line, rect->Left, rect->Top, shapes);
    dc->bkMode = mode;
    if (mode == OPAQUE && dc->brush->style == BS_SOLID)
      dc->surface->fillRect(TRect{rect->Left, rect->Top, static_cast<LONG>(right), static_cast<LONG>(bottom)},
                            dc->brush->color);
    if (shapes.size() > 0)
      dc->surface->fillPath(shapes.points.data(), shapes.types.data(), static_cast<int>(shapes.size()), 0);
  }
  return static_cast<int>(height);
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* tm) {
  if (!validDC(dc) || !tm) return FALSE;
  fontengine::RealizedFont& font = dc->font->realized();
  auto clampLong = [](std::int64_t v) {
    return static_cast<LONG>(std::clamp<std::int64_t>(v, 0, std::numeric_limits<LONG>::max()));
  };
  const LOGFONTA& lf = font.logFont();
  tm->tmAscent = clampLong(font.ascent());
  tm->tmDescent = clampLong(font.descent());
  tm->tmHeight = clampLong(font.ascent() + font.descent());
  tm->tmInternalLeading = clampLong(font.ascent() + font.descent() - static_cast<std::int64_t>(font.emPixels() + 0.5));
  tm->tmWeight = lf.lfWeight <= 0 ? FW_NORMAL : lf.lfWeight;
  tm->tmItalic = lf.lfItalic;
  tm->tmUnderlined = lf.lfUnderline;
  tm->tmStruckOut = lf.lfStrikeOut;
  tm->tmCharSet = lf.lfCharSet;
  return TRUE;
}

int GetTextFaceA(HDC dc, int size, char* name) {
  if (!validDC(dc)) return 0;
  const std::string& family = dc->font->realized().familyName();
  if (!name) return static_cast<int>(family.size()) + 1;
  if (size <= 0) return 0;
  const std::size_t n = std::min<std::size_t>(family.size(), static_cast<std::size_t>(size) - 1);
  std::memcpy(name, family.data(), n);
  name[n] = '\0';
  return static_cast<int>(n);
}

// ---------------------------------------------------------------------------
// Drawing

BOOL PolyDraw(HDC dc, const TPoint* points, const BYTE* types, int count) {
  if (!validDC(dc)) return FALSE;
  if (count <= 0) return count == 0 ? TRUE : FALSE;
  if (!ValidatePath(points, types, count)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (dc->pathState == DeviceContext::PathState::Open) {
    dc->drawn = pathsplice::DrawnText{};
    dc->path.sources.push_back(fontengine::PathSource{static_cast<int>(dc->path.size()), count});
    dc->path.points.insert(dc->path.points.end(), points, points + count);
    dc->path.types.insert(dc->path.types.end(), types, types + count);
    return TRUE;
  }
  if (dc->surface && dc->pen->style != PS_NULL)
    dc->surface->strokePath(points, types, count, dc->pen->color, dc->pen->width);
  return TRUE;
}

int FillRect(HDC dc, const TRect* rect, HBRUSH brush) {
  if (!validDC(dc) || !rect || !isLive(brush) || brush->kind != Kind::Brush) return 0;
  auto* b = static_cast<BrushObject*>(brush);
  if (!dc->surface || b->style != BS_SOLID || rect->Right <= rect->Left || rect->Bottom <= rect->Top) return 1;
  const TRect area = dc->surface->bounds();
  if (rect->Right <= area.Left || rect->Left >= area.Right || rect->Bottom <= area.Top || rect->Top >= area.Bottom)
    return 1;  // wholly outside: nothing would show
  dc->surface->fillRect(*rect, b->color);
  return 1;
}

int AddFontResourceExA(const char* fileName, DWORD flags, void*) {
  if (!fileName || !(flags & FR_PRIVATE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return fontengine::addPrivateFontFile(fileName);
}

int EnumFontFamiliesExA(HDC dc, const LOGFONTA* filter, FONTENUMPROCA proc, void* data, DWORD) {
  if (!validDC(dc) || !filter || !proc) return 0;
  int result = 1;
  for (const fontengine::FamilyInfo& family : fontengine::listFamilies()) {
    if (!filter->lfFaceName.empty() && strcasecmp(filter->lfFaceName.c_str(), family.name.c_str()) != 0) continue;
    for (BYTE charset : family.charsets) {
      if (filter->lfCharSet != DEFAULT_CHARSET && filter->lfCharSet != charset) continue;
      LOGFONTA lf;
      lf.lfFaceName = family.name;
      lf.lfCharSet = charset;
      lf.lfPitchAndFamily = family.fixedPitch ? FIXED_PITCH : VARIABLE_PITCH;
      TEXTMETRICA tm{};
      tm.tmCharSet = charset;
      tm.tmWeight = FW_NORMAL;
      result = proc(&lf, &tm, TRUETYPE_FONTTYPE, data);
      if (result == 0) return 0;
    }
  }
  return result;
}
