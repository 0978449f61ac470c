// Painting the outline view: PaintBox3Paint through the real form, offscreen.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include "Unit1.h"
#include "texts.h"

namespace {

// The main window, with its view sized to width x height, showing the outline
// of an n-character line in the default outline font.
class ViewFixture {
 public:
  ViewFixture(int n, int width, int height) {
    Application->CreateForm(Form1);
    Form1->Show();
    Form1->Widget()->resize(width + 2, height + 75);
    QApplication::processEvents();
    Form1->Edit1->SetText(japaneseLine(n));
    Form1->BitBtn1Click(Form1->BitBtn1);
  }
  ~ViewFixture() {
    Free(Form1);
    Form1 = nullptr;
  }
};

// PaintBox3 painted into an offscreen image of the view's size, at a device
// pixel ratio of 1 and of 2.
void paintView(benchmark::State& state, int ratio) {
  ViewFixture view(static_cast<int>(state.range(0)), 1280, 200);
  QWidget* box = Form1->PaintBox3->Widget();
  QImage image(box->size() * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  for (auto _ : state) box->render(&image);
  state.counters["drawn"] = FontOutLine->VisibleCount(Form1->PaintBox3->Width());
  state.counters["points"] = FontOutLine->FCount;
}
void BM_PaintView(benchmark::State& state) { paintView(state, 1); }
void BM_PaintView_Ratio2(benchmark::State& state) { paintView(state, 2); }
BENCHMARK(BM_PaintView)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintView_Ratio2)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One keystroke in automatic mode: append a character, rebuild, count, paint.
void BM_Keystroke(benchmark::State& state) {
  ViewFixture view(static_cast<int>(state.range(0)), 1280, 200);
  Form1->CheckBox1->SetChecked(true);
  const std::string base = japaneseLine(static_cast<int>(state.range(0)));
  int i = 0;
  for (auto _ : state) Form1->Edit1->SetText(base + ((i++ & 1) ? "字" : "か"));
  state.counters["points"] = FontOutLine->FCount;
}
BENCHMARK(BM_Keystroke)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
