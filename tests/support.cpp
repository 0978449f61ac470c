/*
 * Renders outlines as text that tests can compare, checks their arrays, prepares fonts and writes
 * scratch files. An outline goes through one walker, which calls a small writer for the segments
 * in path form; points left over are appended raw. Asking for a test font registers the font files
 * first, so a test needs no setup call of its own.
 */
#include "support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>

#include "Unit1.h"
#include "win32/path.h"

namespace testing_support {

std::string outlineString(const TPoint* points, const BYTE* types, int count) {
  struct Writer {
    std::ostringstream out;
    void point(char letter, const TPoint& p) {
      if (out.tellp() > 0) out << ' ';
      out << letter << ' ' << p.X << ',' << p.Y;
    }
    void moveTo(const TPoint& p) { point('M', p); }
    void lineTo(const TPoint& p) { point('L', p); }
    void cubicTo(const TPoint& c1, const TPoint& c2, const TPoint& p) {
      point('C', c1);
      out << ' ' << c2.X << ',' << c2.Y << ' ' << p.X << ',' << p.Y;
    }
    void close() { out << " Z"; }
  } w;
  // Points that are not in path form show as "?type x,y", so a test shows where the form breaks.
  for (int i = pathform::forEachSegment(points, types, count, w); i < count; ++i) {
    if (w.out.tellp() > 0) w.out << ' ';
    w.out << '?' << int(types[i]) << ' ' << points[i].X << ',' << points[i].Y;
  }
  return w.out.str();
}

std::string listOf(const TFontOutLine& o) {
  // A failed query's count of -1 shows as "count -1", distinct from "count 0" for an empty list;
  // the arrays, which may be null here, are not touched.
  if (o.FCount <= 0) return "count " + std::to_string(o.FCount);
  return outlineString(o.FPoints.get(), o.FTypes.get(), o.FCount);
}

void expectConsistent(const TFontOutLine& o) {
  EXPECT_EQ(o.FPoints != nullptr, o.FCount > 0);
  EXPECT_EQ(o.FTypes != nullptr, o.FCount > 0);
  if (o.FCount > 0) {
    EXPECT_TRUE(ValidatePath(o.FPoints.get(), o.FTypes.get(), o.FCount));
  }
}

TFont* windowOutlineFont(TFont& font) {
  font.SetName("MS UI Gothic");
  font.SetHeight(-160);
  font.SetCharset(SHIFTJIS_CHARSET);
  return &font;
}

void registerTestFonts() {
  // The initializer of a function-local static runs once per process, so later calls register
  // nothing and a failure shows in the first test that gets here.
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
  // A fatal ASSERT does not compile in a function that returns a value, so the write has its own
  // guard.
  EXPECT_NE(f, nullptr) << path;
  if (f) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path;
}

}  // namespace testing_support
