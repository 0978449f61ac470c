// The graphics interface: device contexts, GDI objects, paths and text drawing.
// Handles are opaque pointers; the objects behind them live in gdi.cpp.
#pragma once

#include <cstddef>

#include "win32/wintypes.h"

struct GdiObject;
struct DeviceContext;
using HGDIOBJ = GdiObject*;
using HFONT = GdiObject*;
using HBITMAP = GdiObject*;
using HPEN = GdiObject*;
using HBRUSH = GdiObject*;
using HDC = DeviceContext*;

class Surface;

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;
// Brush styles.
constexpr int BS_SOLID = 0;
constexpr int BS_NULL = 1;

// A memory device context; the argument (a reference context) may be null.
HDC CreateCompatibleDC(HDC reference);
// Destroys a context made by CreateCompatibleDC; the selected objects survive.
BOOL DeleteDC(HDC dc);

// Creates a logical font; matching to a face happens when it is first used.
HFONT CreateFontIndirectA(const LOGFONTA* logfont);
// A 24-bit bitmap of the given size. Fails (null, ERROR_NOT_ENOUGH_MEMORY) when
// a dimension is not positive or the rows would take more than 2 GiB - 1 bytes.
// Pixel memory is not taken here: a surface draws pixels where one is attached.
HBITMAP CreateBitmap24(int width, int height);
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
// A brush that paints nothing.
HBRUSH CreateNullBrush();
// Frees an object; selected objects must be deselected first (fails otherwise).
BOOL DeleteObject(HGDIOBJ object);
// Selects an object into a context; returns the previous one of its kind.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// The stock objects a fresh context starts with.
HGDIOBJ GetStockObject(int which);
constexpr int WHITE_BRUSH = 0;
constexpr int NULL_BRUSH = 5;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// Width and height of a bitmap object; false for anything else.
bool GetBitmapSize(HBITMAP bitmap, int& width, int& height);

// Attaches a surface that receives the context's drawing (not owned); null
// detaches it. A context without a surface draws nothing but still records paths.
void SetDCSurface(HDC dc, Surface* surface);
Surface* GetDCSurface(HDC dc);

// Background mode (TRANSPARENT or OPAQUE); returns the previous mode, 0 on failure.
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);

// The path bracket. BeginPath discards any old path; EndPath closes the bracket.
BOOL BeginPath(HDC dc);
BOOL EndPath(HDC dc);
BOOL AbortPath(HDC dc);
// Reads the closed path: with count 0 returns its number of points; returns -1
// when there is no closed path or the buffers are too small. The path stays.
int GetPath(HDC dc, TPoint* points, BYTE* types, int count);

// Draws or measures text (UTF-8; count -1 means up to the NUL). With DT_CALCRECT
// it widens rect to the text's extent and draws nothing. Returns the text height,
// 0 on failure (ERROR_INVALID_PARAMETER, or ERROR_ARITHMETIC_OVERFLOW when the
// extent does not fit in 32 bits).
int DrawTextExA(HDC dc, const char* text, int count, TRect* rect, UINT format,
                DRAWTEXTPARAMS* params);

// Metrics of the selected font.
struct TEXTMETRICA {
  LONG tmHeight = 0;
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmInternalLeading = 0;  // cell height less the em height
  LONG tmWeight = 0;
  BYTE tmItalic = 0;
  BYTE tmUnderlined = 0;
  BYTE tmStruckOut = 0;
  BYTE tmCharSet = 0;
};
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// The face name of the font the selected logical font resolved to.
int GetTextFaceA(HDC dc, int size, char* name);

// Draws a point list (move-to, line, Bezier triples, close flags) with the
// selected pen; inside a path bracket the points join the path instead. An
// invalid type sequence draws nothing and fails.
BOOL PolyDraw(HDC dc, const TPoint* points, const BYTE* types, int count);
// Fills a rectangle (right and bottom exclusive) with a brush.
int FillRect(HDC dc, const TRect* rect, HBRUSH brush);

// Enumerates the installed scalable font families: the callback gets one logical
// font (face name and character set) per family and character set it supports,
// filtered by the given face name (empty for all) and character set
// (DEFAULT_CHARSET for all); returning 0 from the callback stops. Returns the
// callback's last result.
constexpr DWORD TRUETYPE_FONTTYPE = 4;
using FONTENUMPROCA = int (*)(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType, void* data);
int EnumFontFamiliesExA(HDC dc, const LOGFONTA* filter, FONTENUMPROCA proc, void* data, DWORD flags);

// Makes a font file known to this process only (as with FR_PRIVATE); returns the
// number of faces added.
constexpr DWORD FR_PRIVATE = 0x10;
int AddFontResourceExA(const char* fileName, DWORD flags, void* reserved);

// Checks that a point list is in path form: each figure starts with a move-to,
// Bezier points come in threes, close flags sit only on line or Bezier points
// (the rules live in win32/path.h).
bool ValidatePath(const TPoint* points, const BYTE* types, int count);
