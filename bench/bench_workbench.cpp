// The workbench: a step of a variable font's axis slider on a long line, from
// the step to the painted frame (beside BM_Keystroke_BareWindow, the bare Qt
// window's frame, in bench_view.cpp); a feature switch and a new face, with the
// rebuilds each makes; outline-points on a short line in the default Japanese
// face and in a small Latin face file, start to exit.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <string>

#include "Unit1.h"
#include "Workbench.h"
#include "child_process.h"
#include "support.h"

namespace {

const std::string kFonts = TEST_FONT_DIR;

// The main window, its view 1280 x 200, with the line built in a font file
// and the settings window open.
class WorkbenchFixture {
 public:
  WorkbenchFixture(const std::string& fontFile, const std::string& text) {
    testing_support::registerTestFonts();
    Application->CreateForm(Form1);
    Form1->Show();
    Form1->Widget()->resize(1282, 275);
    Form1->Edit1->SetText(text);
    Form1->OpenFontFile(fontFile);
    Form1->ShowSettings();
    QApplication::processEvents();
    const unsigned before = FontOutLine->ListId().read;
    Form1->BitBtn1Click(Form1->BitBtn1);
    readsPerBuild_ = std::max(1u, FontOutLine->ListId().read - before);
    QApplication::processEvents();
  }
  ~WorkbenchFixture() {
    Free(Form1);
    Form1 = nullptr;
  }
  // Rebuilds of the outline so far, counted as builds the button makes.
  double rebuilds() const { return FontOutLine->ListId().read / readsPerBuild_; }

 private:
  // The point lists one build reads (the build button pressed once).
  double readsPerBuild_ = 1;
};

std::string repeated(const std::string& piece, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}

// One step of the first axis's slider, back and forth, then the window's
// pending paints: the frame the user sees.
void BM_SliderStep(benchmark::State& state) {
  WorkbenchFixture bench(kFonts + "/TressaltTest-Var.ttf", repeated("A", static_cast<int>(state.range(0))));
  TTrackBar* bar = Form1->Settings()->AxisBars.at(0);
  const int at = bar->Position();
  const double before = bench.rebuilds();
  bool up = true;
  for (auto _ : state) {
    bar->SetPosition(up ? at + 1 : at);
    up = !up;
    QApplication::processEvents();
  }
  state.counters["rebuilds_per_step"] =
      (bench.rebuilds() - before) / static_cast<double>(state.iterations());
  state.counters["points"] = FontOutLine->FCount;
}
BENCHMARK(BM_SliderStep)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A feature of the face switched on and back to its default.
void BM_FeatureSwitch(benchmark::State& state) {
  WorkbenchFixture bench(kFonts + "/TressaltTest-Liga.ttf", repeated("fi", 50));
  TCheckListBox* features = Form1->Settings()->FeatureList;
  if (features->ItemCount() == 0) {
    state.SkipWithError("the face has no features");
    return;
  }
  const double before = bench.rebuilds();
  bool on = true;
  for (auto _ : state) {
    features->SetState(0, on ? TCheckState::Off : TCheckState::Default);
    on = !on;
    QApplication::processEvents();
  }
  state.counters["rebuilds_per_switch"] =
      (bench.rebuilds() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FeatureSwitch)->Unit(benchmark::kMicrosecond);

// Two font files opened in turn.
void BM_NewFace(benchmark::State& state) {
  const std::string files[] = {kFonts + "/TressaltTest-Quad.ttf", kFonts + "/TressaltTest-Cubic.otf"};
  WorkbenchFixture bench(files[0], "AAAA");
  const double before = bench.rebuilds();
  int next = 1;
  for (auto _ : state) {
    Form1->OpenFontFile(files[next]);
    next = 1 - next;
    QApplication::processEvents();
  }
  state.counters["rebuilds_per_face"] =
      (bench.rebuilds() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_NewFace)->Unit(benchmark::kMicrosecond);

// outline-points from start to exit on a short line: in the default Japanese
// face (the installed family, a file of megabytes) and in a small Latin face
// file. The ratio of the two shows what the size of the font file costs.
void outlinePointsShortLine(benchmark::State& state, std::vector<std::string> args) {
  for (auto _ : state) {
    ChildRun run;
    if (!runChild(args, ChildOutput::All, run) || !run.exitedWithZero) {
      state.SkipWithError("outline-points failed");
      return;
    }
    state.SetIterationTime(secondsSince(run.startNs));
  }
}
BENCHMARK_CAPTURE(outlinePointsShortLine, japanese_face, std::vector<std::string>{OUTLINE_POINTS, "鸞驫漢字"})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_CAPTURE(outlinePointsShortLine, small_latin_file,
                  std::vector<std::string>{OUTLINE_POINTS, "--font-file", kFonts + "/TressaltTest-Quad.ttf", "AAAA"})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
