// The character sets a logical font can ask for, in one table: the identifier a
// form description uses, the number, the platform code page, the chooser's label
// and the language (BCP 47, as fontconfig and HarfBuzz both take it) whose faces
// serve it. The font engine, the component library's font reader and the font
// chooser all read this table. No Qt, no FreeType.
#pragma once

#include <span>
#include <string_view>

#include "win32/wintypes.h"

struct CharsetInfo {
  BYTE number;
  const char* identifier;  // as in a form description, e.g. "SHIFTJIS_CHARSET"
  int codePage;            // the platform's code page for text in this set
  const char* label;       // the font chooser's name for it
  const char* language;    // faces to look for and the shaping language; null when any face will do
  bool listed;             // offered in the chooser for a family whose faces cover the language
};

// Every character set, those the chooser lists first and in its order.
std::span<const CharsetInfo> Charsets();
// The entry for a number, or null for a number no set has.
const CharsetInfo* CharsetByNumber(BYTE number);
// The entry for an identifier (exact spelling), or null.
const CharsetInfo* CharsetByIdentifier(std::string_view identifier);
