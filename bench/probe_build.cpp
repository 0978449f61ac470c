// What outline-points does before it writes anything, as a process of its own:
// reads the text file, builds the line in the font and makes the view the
// point writers stream from, then exits. The export benchmark times it against
// outline-points writing each format, both started as new processes, so that
// the build is timed as a run of the command has it (the process and the
// font's first use included, every cache empty).
//
// usage: probe_build FACE HEIGHT TEXT_FILE

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "export/capture.h"
#include "export/export.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: probe_build FACE HEIGHT TEXT_FILE\n", stderr);
    return 1;
  }
  std::ifstream file(argv[3], std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "probe_build: cannot read %s\n", argv[3]);
    return 1;
  }
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  LOGFONTA lf;
  lf.lfFaceName = argv[1];
  lf.lfHeight = std::atoi(argv[2]);
  lf.lfCharSet = SHIFTJIS_CHARSET;  // as outline-points sets it
  const exporter::CapturedText built = exporter::CaptureText(lf, {}, {text});
  exporter::Input in = exporter::InputOf(built);
  in.font = exporter::FontOf(built);
  const exporter::DocumentView view(in, exporter::Options{});
  // The count, so that nothing above can be left out.
  std::printf("points %zu\n", view.pointCount());
  return 0;
}
