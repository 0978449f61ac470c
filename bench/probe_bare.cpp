// The baseline: a bare Qt window with one button, up to its first paint.

#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include "first_paint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(658, 274);
  QPushButton button("OK", &window);
  button.move(8, 8);
  FirstPaintReporter reporter(&window);
  window.show();
  return app.exec();
}
