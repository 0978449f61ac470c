// Start-up timeline: the steps of Tressalt's start-up, each timed as it is first
// done, up to the first paint of the main window. The steps the form would do
// inside its creation (reading the version, loading fontconfig's configuration,
// matching and building in the outline object's font) are done once before it,
// so that their cost shows on its own line; the form then finds them done.
//
// Run without arguments, the probe starts itself again as a new process and
// passes the moment it did so: time zero is the spawn, so the first line holds
// the kernel's exec, the dynamic loader (libraries mapped and linked) and the
// static constructors, as a user starting the program waits for them.
// Prints one line per step: milliseconds since the spawn, and since the step
// before. `probe_timeline --bare` times a bare Qt window with one button the
// same way (the floor: the same libraries are loaded, none of the program's
// steps run).

#include <fontconfig/fontconfig.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QPushButton>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Info.h"
#include "Unit1.h"
#include "win32/module.h"

extern char** environ;

namespace {

long long nowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

long long zeroNs = 0;
double last = 0;

void step(const char* what) {
  const double t = static_cast<double>(nowNs() - zeroNs) / 1e6;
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

// Starts this program again with the spawn time as its first argument; its exit status.
int spawnSelf(const char* self, const char* mode) {
  char exe[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  const std::string path = n > 0 ? std::string(exe, static_cast<std::size_t>(n)) : std::string(self);
  std::string zero = std::to_string(nowNs());
  char* argv[] = {const_cast<char*>(path.c_str()), zero.data(), const_cast<char*>(mode), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) {
    std::perror("probe_timeline");
    return 1;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

int bare(int argc, char** argv) {
  QApplication app(argc, argv);
  step("toolkit started (QApplication)");
  QWidget window;
  window.resize(658, 274);
  QPushButton button("OK", &window);
  button.move(8, 8);
  step("window and button created");
  PaintWatch watch(&window);
  window.show();
  step("window shown");
  return app.exec();
}

int tressalt() {
  InfoInitialization();
  step("COM started");
  Application->Initialize();
  step("toolkit started (QApplication, system colours)");
  (void)GetFileVersionText(ModuleFileName());
  step("version information read");
  FcInit();
  step("fontconfig configuration and caches loaded");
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

}  // namespace

int main(int argc, char** argv) {
  const bool wantBare = (argc == 2 && std::strcmp(argv[1], "--bare") == 0) ||
                        (argc == 3 && std::strcmp(argv[2], "--bare") == 0);
  if (argc < 2 || (argc == 2 && wantBare)) return spawnSelf(argv[0], wantBare ? "--bare" : "");
  zeroNs = std::atoll(argv[1]);
  step("main entered (exec, libraries loaded and linked, static constructors)");
  if (wantBare) {
    int qtArgc = 1;
    return bare(qtArgc, argv);
  }
  return tressalt();
}
