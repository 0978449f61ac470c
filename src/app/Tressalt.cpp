// Tressalt: start-up, the main loop and shutdown.

#include <cstdio>

#include "Catalogues.h"
#include "Info.h"
#include "Unit1.h"

int main(int argc, char** argv) {
  // The application object exists already; the program's own module steps
  // come next: COM for the main thread.
  InfoInitialization();
  try {
    Application->Initialize();
    LoadTranslations(Catalogues());  // the program's own texts in the user's language
    Application->CreateForm(Form1);
    // Tressalt FILE: the window opens with the text built in that font file
    // (a file manager's "Open with"). Without it nothing is read.
    if (argc > 1 && Form1) InvokeHandler(Form1, [&] { Form1->OpenFontFile(argv[1]); });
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
