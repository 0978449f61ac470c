// Start-up timeline: the steps of Tressalt's start-up, each timed as it is first
// done, up to the first paint of the main window. The steps the form would do
// inside its creation (reading the version, matching and building in the
// outline object's font) are done once before it, so that their cost shows on
// its own line; the form then finds them cached. Prints one line per step:
// milliseconds since the process started, and since the step before.

#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <fstream>
#include <string>

#include "Info.h"
#include "Unit1.h"
#include "win32/module.h"

namespace {

// Milliseconds since the process started (its start time in clock ticks since
// boot, against CLOCK_BOOTTIME).
double sinceStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::size_t pos = text.rfind(')');
  long long startTicks = 0;
  // Field 22 (starttime); fields after the command name start at field 3.
  for (int field = 3; field <= 22 && pos != std::string::npos; ++field) pos = text.find(' ', pos + 1);
  if (pos != std::string::npos) startTicks = std::stoll(text.substr(pos + 1));
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return (now.tv_sec + now.tv_nsec / 1e9 - static_cast<double>(startTicks) / sysconf(_SC_CLK_TCK)) * 1e3;
}

double last = 0;
void step(const char* what) {
  const double t = sinceStart();
  std::printf("%8.1f ms  %+8.1f ms  %s\n", t, t - last, what);
  std::fflush(stdout);
  last = t;
}

class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* w) : w_(w) { w->installEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == w_ && e->type() == QEvent::Paint) {
      w_->removeEventFilter(this);
      QMetaObject::invokeMethod(
          this, [] { step("first paint of the main window done"); QApplication::exit(0); }, Qt::QueuedConnection);
    }
    return false;
  }
  QWidget* w_;
};

}  // namespace

int main() {
  step("main entered (loading and linking the libraries)");
  InfoInitialization();
  step("COM started");
  Application->Initialize();
  step("toolkit started (QApplication, system colours)");
  (void)GetFileVersionText(ModuleFileName());
  step("version information read");
  {
    TFontOutLine probe;
  }
  step("outline object: its font matched, the empty text built");
  Application->CreateForm(Form1);
  step("form read and created (controls, label fonts, FormCreate)");
  PaintWatch watch(Form1->Widget());
  Form1->Show();
  step("window shown");
  QApplication::exec();
  DoneApplication();
  InfoFinalization();
  return 0;
}
