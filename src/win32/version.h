// Version information of executable files, in the platform's binary layout:
// nested blocks of length, value length, type, UTF-16 key, padding, value and
// children. An executable carries it in an ELF section of its own.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "win32/wintypes.h"

// The ELF section that holds an executable's version information.
constexpr const char* kVersionSectionName = ".version_info";

// The fixed part of version information (52 bytes).
struct VS_FIXEDFILEINFO {
  DWORD dwSignature;  // 0xFEEF04BD
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

// The size of the block GetFileVersionInfoA needs for the file (it leaves room for
// text values converted to 8-bit strings), or 0 when the file has no readable
// version information. handle, when given, is set to 0.
DWORD GetFileVersionInfoSizeA(const char* fileName, DWORD* handle);
// Copies the file's version information into data, which must hold the size
// GetFileVersionInfoSizeA gave.
BOOL GetFileVersionInfoA(const char* fileName, DWORD handle, DWORD length, void* data);
// Looks up a value by its path: "\" for the fixed part, "\VarFileInfo\Translation",
// "\StringFileInfo\041103A4\FileVersion". A text value comes back as a
// NUL-terminated UTF-8 string (length in bytes, without the NUL). Keys compare
// without regard to case. Fails for a missing or malformed block.
BOOL VerQueryValueA(void* block, const char* subBlock, void** buffer, UINT* length);

// What a version resource holds, to build the binary block from.
struct VersionDescription {
  WORD fileVersion[4] = {0, 0, 0, 0};
  WORD productVersion[4] = {0, 0, 0, 0};
  struct StringTable {
    std::string key;  // language and code page, e.g. "041103A4"
    std::vector<std::pair<std::string, std::string>> values;
  };
  std::vector<StringTable> tables;
  std::vector<std::pair<WORD, WORD>> translations;  // language, code page
};

// Reads the text form of a description:
//   FILEVERSION 0,5,12,28
//   PRODUCTVERSION 0,5,12,28
//   BLOCK 041103A4            (then lines: Name "value", closed by END)
//   TRANSLATION 0x0411 0x03A4
// Lines starting with # are comments. On error returns false with a message
// naming the line.
bool ParseVersionDescription(const std::string& text, VersionDescription& out, std::string& error);
// The binary block (root "VS_VERSION_INFO") for a description.
std::vector<BYTE> BuildVersionInfo(const VersionDescription& description);
// Version information bytes of a file's ELF section; empty when there is none.
std::vector<BYTE> ReadVersionSection(const char* fileName);
