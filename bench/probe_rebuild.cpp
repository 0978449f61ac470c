// One kind of build of the benchmark's line, done a given number of times in a
// process of its own, for instruction counts under callgrind: the difference
// between two counts of builds, divided by it, is what one build costs, with
// the process's start and the font's first use taken out.
//
//   valgrind --tool=callgrind --toggle-collect='buildOnce*' probe_rebuild KIND SCRIPT N BUILDS
//
// KIND: fresh (a line never built before: last layouts, shaped pieces and the
// retired path forgotten, glyph outlines cached) or editEnd (the line with a
// different number at its end, as typing does). SCRIPT: latin or japanese.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FontOutLine.h"
#include "font/font_engine.h"
#include "texts.h"
#include "win32/path_splice.h"

namespace {

// Kept out of line, so that callgrind can collect it alone.
[[gnu::noinline]] void buildOnce(TFontOutLine& o, const std::string& text) { o.SetText(text); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || (std::strcmp(argv[1], "fresh") != 0 && std::strcmp(argv[1], "editEnd") != 0) ||
      (std::strcmp(argv[2], "latin") != 0 && std::strcmp(argv[2], "japanese") != 0)) {
    std::fputs("usage: probe_rebuild fresh|editEnd latin|japanese N BUILDS\n", stderr);
    return 1;
  }
  const bool fresh = std::strcmp(argv[1], "fresh") == 0;
  const bool latin = std::strcmp(argv[2], "latin") == 0;
  const int n = std::atoi(argv[3]), builds = std::atoi(argv[4]);
  TFont font;
  font.SetName(latin ? "DejaVu Sans" : "MS UI Gothic");
  font.SetHeight(-160);
  font.SetCharset(latin ? DEFAULT_CHARSET : SHIFTJIS_CHARSET);
  TFontOutLine o;
  o.SetFont(&font);
  const std::string line = latin ? latinLine(n) : japaneseLine(n);
  const std::string base = latin ? latinLine(n - 4) : japaneseLine(n - 4);
  o.SetText(fresh ? line : base + "0000");
  for (int i = 0; i < builds; ++i) {
    if (fresh) {
      fontengine::clearLastLayouts();
      fontengine::clearShapeCache();
      pathsplice::forgetRetired();
      buildOnce(o, line);
    } else {
      buildOnce(o, base + std::to_string(1000 + (i + 1) % 9000));
    }
  }
  std::printf("%d points\n", o.FCount);
  return 0;
}
