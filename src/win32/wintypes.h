// Basic types and constants of the graphics interface, with the platform's names
// and values. Nothing here depends on FreeType, HarfBuzz, fontconfig or Qt.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using LONG = std::int32_t;
using BOOL = int;
using COLORREF = std::uint32_t;  // 0x00BBGGRR

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

// A point in device pixels; 8 bytes, X then Y. Plain data, as the platform's:
// uninitialised unless given values (TPoint{} is 0, 0).
struct TPoint {
  LONG X;
  LONG Y;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};
static_assert(sizeof(TPoint) == 8 && std::is_trivial_v<TPoint>);

// A rectangle; Right and Bottom are exclusive when it is filled. Plain data.
struct TRect {
  LONG Left;
  LONG Top;
  LONG Right;
  LONG Bottom;
  friend bool operator==(const TRect&, const TRect&) = default;
};
static_assert(sizeof(TRect) == 16);

// Path point types. PT_CLOSEFIGURE may be or-ed into a line or Bezier point.
constexpr BYTE PT_CLOSEFIGURE = 0x01;
constexpr BYTE PT_LINETO = 0x02;
constexpr BYTE PT_BEZIERTO = 0x04;
constexpr BYTE PT_MOVETO = 0x06;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// DrawTextEx formats (only those the program and its tools use are honoured).
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_CALCRECT = 0x0400;

// Extra parameters of DrawTextExA; cbSize must be 20.
struct DRAWTEXTPARAMS {
  UINT cbSize = 0;
  int iTabLength = 0;
  int iLeftMargin = 0;
  int iRightMargin = 0;
  UINT uiLengthDrawn = 0;
};
static_assert(sizeof(DRAWTEXTPARAMS) == 20);

// Character sets.
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE SHIFTJIS_CHARSET = 128;
constexpr BYTE HANGEUL_CHARSET = 129;
constexpr BYTE GB2312_CHARSET = 134;
constexpr BYTE CHINESEBIG5_CHARSET = 136;
constexpr BYTE OEM_CHARSET = 255;
constexpr BYTE JOHAB_CHARSET = 130;
constexpr BYTE HEBREW_CHARSET = 177;
constexpr BYTE ARABIC_CHARSET = 178;
constexpr BYTE GREEK_CHARSET = 161;
constexpr BYTE TURKISH_CHARSET = 162;
constexpr BYTE VIETNAMESE_CHARSET = 163;
constexpr BYTE THAI_CHARSET = 222;
constexpr BYTE EASTEUROPE_CHARSET = 238;
constexpr BYTE RUSSIAN_CHARSET = 204;
constexpr BYTE BALTIC_CHARSET = 186;

// Font weights.
constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;

// Pitch (low two bits of lfPitchAndFamily).
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;

// A logical font. A negative height is the character (em) height in pixels, a
// positive one the cell height (ascent + descent), 0 a default size. The face
// name is UTF-8 and is not limited to 32 bytes.
struct LOGFONTA {
  LONG lfHeight = 0;
  LONG lfWeight = FW_NORMAL;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = DEFAULT_CHARSET;
  BYTE lfPitchAndFamily = DEFAULT_PITCH;
  std::string lfFaceName;
  friend bool operator==(const LOGFONTA&, const LOGFONTA&) = default;
};

// Last-error codes the graphics layer sets.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_CAN_NOT_COMPLETE = 1003;
constexpr DWORD ERROR_ARITHMETIC_OVERFLOW = 534;
constexpr DWORD ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// The calling thread's last error, as set by the failing call.
DWORD GetLastError();
void SetLastError(DWORD code);
