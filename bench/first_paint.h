// Start-up probes: report the moment a window is first painted, and the peak
// memory until then, on standard output, then end the process at once.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

class FirstPaintReporter : public QObject {
 public:
  explicit FirstPaintReporter(QWidget* window) : window_(window) { window->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Paint) {
      // Let the window paint, then report: the paint is what is being timed.
      const bool handled = QObject::eventFilter(watched, event);
      window_->removeEventFilter(this);
      QMetaObject::invokeMethod(this, [] { report(); }, Qt::QueuedConnection);
      return handled;
    }
    return false;
  }

 private:
  static void report() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    long hwm = -1;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmHWM:", 0) == 0) hwm = std::stol(line.substr(6));
    std::printf("painted %lld %ld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, hwm);
    std::fflush(stdout);
    std::_Exit(0);
  }
  QWidget* window_;
};
