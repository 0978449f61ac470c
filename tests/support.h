// Helpers shared by the tests.
#pragma once

#include <string>
#include <vector>

#include "elf_writer.h"
#include "win32/gdi.h"

class TFont;
class TFontOutLine;

namespace testing_support {

// A point list as a compact string: "M x,y L x,y C x,y x,y x,y Z ...".
std::string outlineString(const TPoint* points, const BYTE* types, int count);

// An outline object's list as outlineString gives it; "count N" when it has no points.
std::string listOf(const TFontOutLine& outline);

// Count and arrays agree (arrays exactly when the count is positive), and the
// list is in path form.
void expectConsistent(const TFontOutLine& outline);

// Sets font to the outline font the window starts with (MS UI Gothic, 160
// pixels, Shift-JIS) and returns it.
TFont* windowOutlineFont(TFont& font);

// Makes the generated test fonts known to this process (once).
void registerTestFonts();

// A logical font of the test families at the given height.
LOGFONTA testFont(const char* family, int height);

// Writes bytes to a file in the test's temporary folder; returns its path.
std::string writeTempFile(const std::string& name, const std::string& bytes);

using ::elfLastSectionHeaderAt;
using ::elfWithSection;

}  // namespace testing_support
