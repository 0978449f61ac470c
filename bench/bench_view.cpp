// Painting the outline view (PaintBox3Paint through the real form, offscreen)
// and a key press in automatic mode, beside a bare Qt line edit.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <limits>
#include <vector>

#include "Unit1.h"
#include "texts.h"
#include "timed_work.h"
#include "vcl/qt_bridge.h"
#include "win32/ext.h"
#include "font/font_engine.h"
#include "win32/path.h"
#include "win32/shortcuts.h"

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

// The view painted after every build of a line that changed at its start, so
// that every paint is the first of what it shows (the outline stroked by the
// painter, never written again from the last paint's pixels).
void BM_PaintView_Changed(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ViewFixture view(n, 1280, 200);
  QWidget* box = Form1->PaintBox3->Widget();
  QImage image(box->size(), QImage::Format_RGB32);
  const std::string lines[2] = {japaneseLine(n), "字" + japaneseLine(n - 1)};
  int k = 0;
  for (auto _ : state) {
    k ^= 1;
    FontOutLine->SetText(lines[k]);
    timeWork(state, [&] { box->render(&image); });
  }
  state.counters["drawn"] = FontOutLine->VisibleCount(Form1->PaintBox3->Width());
}
BENCHMARK(BM_PaintView_Changed)->Arg(100)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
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
  const std::uint64_t layouts = fontengine::splicedLayoutCount(), paths = ext::SplicedTextCount();
  for (auto _ : state) {
    sendKey(edit, type);
    type = !type;
  }
  // Builds per key press whose layout and whose path were spliced.
  const double keys = static_cast<double>(state.iterations());
  state.counters["spliced_layouts"] = static_cast<double>(fontengine::splicedLayoutCount() - layouts) / keys;
  state.counters["spliced_paths"] = static_cast<double>(ext::SplicedTextCount() - paths) / keys;
  const qsizetype length = static_cast<QLineEdit*>(edit)->text().size();
  if (length != n && length != n + 1) state.SkipWithError("the keys did not reach the line");
  state.counters["points"] = FontOutLine->FCount;
}
BENCHMARK(BM_Keystroke)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Shows a bare window whose line edit holds an n-character line and sends it
// the keys of the key-press benchmarks.
void typeIntoBareEdit(benchmark::State& state, QWidget& window, QLineEdit& edit, int n) {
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
  typeIntoBareEdit(state, window, edit, n);
}
BENCHMARK(BM_Keystroke_BareLineEdit)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The floor of the whole frame: a bare Qt window of the same widgets at the same
// places (line edit, labels, buttons, check box, a view on a panel) whose view
// paints the same picture with plain painter calls (background, the outline's
// visible figures as a painter path with a one-pixel pen, a filled square on
// every point). On each change of its line edit it sets the label and asks for
// the view to be painted, which Qt does with the edit box and the label in one
// pass; it builds nothing, so the window's key press less this one is what the
// window adds to what Qt must do anyway.
class BareView : public QWidget {
 public:
  using QWidget::QWidget;
  std::vector<TPoint> points;
  std::vector<BYTE> types;

  // Takes the points the window's view shows of the outline object's list.
  void showVisibleOutline() {
    const int visible = std::max(0, std::min(FontOutLine->FCount, FontOutLine->VisibleCount(Form1->PaintBox3->Width())));
    points.assign(FontOutLine->FPoints.get(), FontOutLine->FPoints.get() + visible);
    types.assign(FontOutLine->FTypes.get(), FontOutLine->FTypes.get() + visible);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    // The figures and the markers as the window draws them, through the
    // segment walker and the marker rules the window uses.
    struct Builder {
      QPainterPath& path;
      void moveTo(const TPoint& p) { path.moveTo(p.X, p.Y); }
      void lineTo(const TPoint& p) { path.lineTo(p.X, p.Y); }
      void cubicTo(const TPoint& a, const TPoint& b, const TPoint& p) { path.cubicTo(a.X, a.Y, b.X, b.Y, p.X, p.Y); }
      void close() { path.closeSubpath(); }
    };
    QPainterPath path;
    pathform::forEachSegment(points.data(), types.data(), static_cast<int>(points.size()), Builder{path});
    p.setPen(QPen(Qt::black, 0));
    p.drawPath(path);
    for (std::size_t i = 0; i < points.size(); ++i) {
      TColor color;
      if (!PointMarkColor(types[i], color)) continue;
      TRect r;
      PointMarkRect(points[i], r);
      p.fillRect(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), ToQColor(color));
    }
  }
};

void BM_Keystroke_BareWindow(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  QWidget window;
  window.resize(1282, 275);
  QWidget top(&window), panel(&window);
  QLineEdit edit(&top);
  QLabel label1(&top), label2(&top);
  QPushButton button1(&top), button2(&top);
  QCheckBox check(&top);
  BareView view(&panel);
  int listCount = 0;  // what the window's point count shows
  panel.setAutoFillBackground(true);
  edit.setMaxLength(std::numeric_limits<int>::max());
  {
    // The window's widgets, their places, captions and the outline's visible
    // points, taken from the real window showing the same line.
    ViewFixture real(n, 1280, 200);
    Form1->Widget()->resize(1282, 275);
    QApplication::processEvents();
    auto place = [](QWidget& bare, TControl* c) { bare.setGeometry(c->Widget()->geometry()); };
    place(top, Form1->Panel1);
    place(panel, Form1->Panel3);
    place(edit, Form1->Edit1);
    place(label1, Form1->Label1);
    place(label2, Form1->Label2);
    place(button1, Form1->BitBtn1);
    place(button2, Form1->BitBtn2);
    place(check, Form1->CheckBox1);
    place(view, Form1->PaintBox3);
    label1.setText(QString::fromStdString(Form1->Label1->Caption()));
    button1.setText(QString::fromStdString(Form1->BitBtn1->Caption()));
    button2.setText(QString::fromStdString(Form1->BitBtn2->Caption()));
    check.setText(QString::fromStdString(Form1->CheckBox1->Caption()));
    check.setChecked(true);
    view.showVisibleOutline();
    listCount = FontOutLine->FCount;
  }
  const QString count = QString::number(listCount);
  QObject::connect(&edit, &QLineEdit::textChanged, [&] {
    label2.setText(count);
    view.update();  // painted with the edit box, in one pass of the event loop
  });
  typeIntoBareEdit(state, window, edit, n);
  state.counters["drawn"] = static_cast<double>(view.points.size());
}
// The same picture painted by the bare view alone, into an image of the view's
// size, as BM_PaintView paints the window's: the floor of the view's paint.
void BM_PaintView_Bare(benchmark::State& state) {
  BareView view;
  {
    ViewFixture real(static_cast<int>(state.range(0)), 1280, 200);
    view.resize(Form1->PaintBox3->Widget()->size());
    view.showVisibleOutline();
  }
  QImage image(view.size(), QImage::Format_RGB32);
  for (auto _ : state) view.render(&image);
  state.counters["drawn"] = static_cast<double>(view.points.size());
}
BENCHMARK(BM_PaintView_Bare)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_Keystroke_BareWindow)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same key press to the painted frame with one speed shortcut off, or all
// of them (the plain path): set beside BM_Keystroke, what each shortcut buys.
void keystrokeWithout(benchmark::State& state, const char* plain) {
  shortcuts::applyPlain(plain);
  BM_Keystroke(state);
  shortcuts::applyPlain("");
}
BENCHMARK_CAPTURE(keystrokeWithout, stroke_memo, "stroke-memo")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(keystrokeWithout, direct_paint, "direct-paint")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(keystrokeWithout, layout_splice, "layout-splice")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(keystrokeWithout, path_splice, "path-splice")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(keystrokeWithout, vector_move, "vector-move")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(keystrokeWithout, all, "all")->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
