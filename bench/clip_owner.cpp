// Holds a line of N characters (default 1,000,000) on the X clipboard until it
// is killed, for idle_cpu.sh to paste into the real window.

#include <QApplication>
#include <QClipboard>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
  QString line;
  line.reserve(n);
  for (int i = 0; i < n; ++i) line.append(QChar(u'A' + i % 26));
  QApplication::clipboard()->setText(line);
  std::printf("clipboard holds %d characters\n", n);
  std::fflush(stdout);
  return app.exec();
}
