// The outline view's inspector, offscreen: painting with every overlay against
// the plain view, hit-testing a very long list, and repainting on zoom and pan.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <random>

#include "Inspector.h"
#include "Unit1.h"
#include "texts.h"

namespace {

// The main window with a 1280 x 200 view showing an n-character line in the
// default outline font.
class InspectFixture {
 public:
  explicit InspectFixture(int n) {
    Application->CreateForm(Form1);
    Form1->Show();
    Form1->Widget()->resize(1280 + 2, 200 + 75);
    QApplication::processEvents();
    Form1->Edit1->SetText(japaneseLine(n));
    Form1->BitBtn1Click(Form1->BitBtn1);
  }
  ~InspectFixture() {
    Free(Form1);
    Form1 = nullptr;
  }
  TInspector& inspector() { return *Form1->Inspector; }
};

constexpr unsigned kAllOverlays[] = {ovPointNumbers, ovFigureStarts, ovHandles, ovMetrics, ovSafeMarkers};

// One paint of the view: plain (range 1 = 0), with one overlay (range 1 its
// bit), with every overlay (31), or with a pinned point's read-out (32).
void BM_PaintInspect(benchmark::State& state) {
  InspectFixture view(static_cast<int>(state.range(0)));
  for (unsigned o : kAllOverlays)
    if (state.range(1) & o) view.inspector().SetOverlay(static_cast<TOverlay>(o), true);
  if (state.range(1) & 32) view.inspector().Pin(FontOutLine->VisibleCount(400) - 1);
  QWidget* box = Form1->PaintBox3->Widget();
  QImage image(box->size(), QImage::Format_RGB32);
  for (auto _ : state) box->render(&image);
  state.counters["points"] = FontOutLine->FCount;
}
BENCHMARK(BM_PaintInspect)->ArgsProduct({{10000}, {0, 1, 2, 4, 8, 16, 31, 32}})->ArgNames({"chars", "overlays"})
    ->Unit(benchmark::kMicrosecond);

// The point under the mouse, at random places in the view, at three scales.
// 10,000 characters of the default font give about 750,000 points.
void BM_HitTest(benchmark::State& state) {
  InspectFixture view(10000);
  const double scale = state.range(0) == 0 ? 1.0 / 16 : state.range(0) == 1 ? 1 : 8;
  view.inspector().SetTransform({scale, 0, 0});
  std::mt19937 random(42);
  std::uniform_int_distribution<int> x(0, 1279), y(0, 199);
  int found = 0;
  for (auto _ : state) {
    const int hit = view.inspector().HitTest(x(random), y(random));
    found += hit >= 0;
    benchmark::DoNotOptimize(hit);
  }
  state.counters["points"] = FontOutLine->FCount;
  state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HitTest)->Arg(0)->Arg(1)->Arg(2)->ArgName("scale_1/16_1_8")->Unit(benchmark::kMicrosecond);

// One step of zoom (range 0 = 0) or pan (range 0 = 1) on a 10,000-character
// line, as the wheel and a drag give: the step repaints the view at once.
void BM_ZoomPanRepaint(benchmark::State& state) {
  InspectFixture view(10000);
  TInspector& in = view.inspector();
  in.SetTransform({1.0 / 4, 0, 0});
  int i = 0;
  for (auto _ : state) {
    if (state.range(0) == 0)
      in.ZoomAt((i++ & 1) ? 1 / 1.19 : 1.19, 640, 100);
    else
      in.PanBy((i++ & 1) ? 37 : -36, 0);
  }
  state.counters["points"] = FontOutLine->FCount;
}
BENCHMARK(BM_ZoomPanRepaint)->Arg(0)->Arg(1)->ArgName("pan")->Unit(benchmark::kMicrosecond);

// Indexing a new list: the grid and the figure bounds, once per build.
void BM_IndexList(benchmark::State& state) {
  InspectFixture view(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    PointGrid grid;
    grid.Build(FontOutLine->FPoints.get(), FontOutLine->FCount);
    FigureIndex figures;
    figures.Build(FontOutLine->FPoints.get(), FontOutLine->FTypes.get(), FontOutLine->FCount);
    benchmark::DoNotOptimize(figures.Figures().data());
  }
  state.counters["points"] = FontOutLine->FCount;
}
BENCHMARK(BM_IndexList)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
