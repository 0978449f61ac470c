// Painting the outline view (PaintBox3Paint through the real form, offscreen)
// and a key press in automatic mode, beside a bare Qt line edit.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <limits>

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

// One key press in automatic mode, as the user makes it: a key event into the
// edit box, through its change handler (build, point count label, the view's
// repaint), then the window's pending paints (edit box and label), so that the
// frame is complete. The keys alternate between a character typed at the end
// and a backspace, so the line keeps its length.
[[gnu::noinline]] void sendKey(QWidget* target, bool type) {
  QKeyEvent press(QEvent::KeyPress, type ? Qt::Key_unknown : Qt::Key_Backspace, Qt::NoModifier,
                  type ? QStringLiteral("字") : QString());
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, type ? Qt::Key_unknown : Qt::Key_Backspace, Qt::NoModifier,
                    type ? QStringLiteral("字") : QString());
  QApplication::sendEvent(target, &release);
  QApplication::processEvents();
}

void BM_Keystroke(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ViewFixture view(n, 1280, 200);
  Form1->CheckBox1->SetChecked(true);
  QWidget* edit = Form1->Edit1->Widget();
  edit->setFocus();
  QApplication::processEvents();
  bool type = true;
  for (auto _ : state) {
    sendKey(edit, type);
    type = !type;
  }
  const qsizetype length = static_cast<QLineEdit*>(edit)->text().size();
  if (length != n && length != n + 1) state.SkipWithError("the keys did not reach the line");
  state.counters["points"] = FontOutLine->FCount;
}
BENCHMARK(BM_Keystroke)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The floor: a bare Qt line edit of the same size, holding the same line, in a
// window of the same size, receiving the same keys.
void BM_Keystroke_BareLineEdit(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  QWidget window;
  window.resize(1282, 275);
  QLineEdit edit(&window);
  edit.setMaxLength(std::numeric_limits<int>::max());
  Application->CreateForm(Form1);  // only for the edit box's geometry
  edit.setGeometry(Form1->Edit1->Widget()->geometry());
  Free(Form1);
  Form1 = nullptr;
  edit.setText(QString::fromStdString(japaneseLine(n)));
  window.show();
  edit.setFocus();
  QApplication::processEvents();
  bool type = true;
  for (auto _ : state) {
    sendKey(&edit, type);
    type = !type;
  }
  if (edit.text().size() != n && edit.text().size() != n + 1) state.SkipWithError("the keys did not reach the line");
}
BENCHMARK(BM_Keystroke_BareLineEdit)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
