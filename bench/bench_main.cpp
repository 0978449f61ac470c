// The benchmarks' main: the toolkit starts offscreen first, for the view.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "vcl/forms.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Application->Initialize();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  DoneApplication();
  return 0;
}
