#include "support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>

namespace testing_support {

std::string outlineString(const TPoint* points, const BYTE* types, int count) {
  std::ostringstream out;
  for (int i = 0; i < count; ++i) {
    if (i) out << ' ';
    const BYTE kind = types[i] & ~PT_CLOSEFIGURE;
    if (types[i] == PT_MOVETO) {
      out << 'M';
    } else if (kind == PT_LINETO) {
      out << 'L';
    } else if (kind == PT_BEZIERTO && i + 2 < count) {
      out << 'C';
      for (int k = 0; k < 2; ++k, ++i) out << ' ' << points[i].X << ',' << points[i].Y;
    } else {
      out << '?' << int(types[i]);
    }
    out << ' ' << points[i].X << ',' << points[i].Y;
    if (types[i] != PT_MOVETO && (types[i] & PT_CLOSEFIGURE)) out << " Z";
  }
  return out.str();
}

void registerTestFonts() {
  static const bool done = [] {
    for (const char* name : {"TressaltTest-Quad.ttf", "TressaltTest-Cubic.otf"}) {
      const std::string path = std::string(TEST_FONT_DIR) + "/" + name;
      EXPECT_EQ(AddFontResourceExA(path.c_str(), FR_PRIVATE, nullptr), 1) << path;
    }
    return true;
  }();
  (void)done;
}

LOGFONTA testFont(const char* family, int height) {
  registerTestFonts();
  LOGFONTA lf;
  lf.lfHeight = height;
  lf.lfFaceName = family;
  return lf;
}

std::string writeTempFile(const std::string& name, const std::string& bytes) {
  const std::string path = ::testing::TempDir() + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_NE(f, nullptr) << path;
  if (f) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}

}  // namespace testing_support
