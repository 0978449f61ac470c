// Tressalt's own start-up, up to the first paint of its main window; with a
// font file named, as `Tressalt FILE` opens it.

#include "Info.h"
#include "Unit1.h"
#include "first_paint.h"

int main(int argc, char** argv) {
  InfoInitialization();
  Application->Initialize();
  Application->CreateForm(Form1);
  if (argc > 1) InvokeHandler(Form1, [&] { Form1->OpenFontFile(argv[1]); });
  FirstPaintReporter reporter(Form1->Widget());
  Application->Run();
  DoneApplication();
  InfoFinalization();
  return 0;
}
