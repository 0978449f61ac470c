// Painting the outline view: PaintBox3Paint through the real form, offscreen.

#include <benchmark/benchmark.h>

#include <QApplication>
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

void BM_PaintView(benchmark::State& state) {
  ViewFixture view(static_cast<int>(state.range(0)), 1280, 200);
  for (auto _ : state) Form1->PaintBox3->Repaint();
  state.counters["points"] = FontOutLine->FCount;
}
BENCHMARK(BM_PaintView)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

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
