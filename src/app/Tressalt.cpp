// Tressalt: start-up, the main loop and shutdown.

#include <cstdio>

#include "Info.h"
#include "Unit1.h"

int main() {
  // The application object exists already; the program's own module steps
  // come next: COM for the main thread.
  InfoInitialization();
  try {
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
  } catch (...) {
    // An error outside any event (the window's description could not be read).
    Application->HandleException(Application, std::current_exception());
    DoneApplication();
    InfoFinalization();
    return 1;
  }
  // The forms go first (FormDestroy frees the outline object while the window
  // and COM still exist), then COM stops.
  DoneApplication();
  InfoFinalization();
  return 0;
}
