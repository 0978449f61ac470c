// Tressalt's own start-up, up to the first paint of its main window.

#include "Info.h"
#include "Unit1.h"
#include "first_paint.h"

int main() {
  InfoInitialization();
  Application->Initialize();
  Application->CreateForm(Form1);
  FirstPaintReporter reporter(Form1->Widget());
  Application->Run();
  DoneApplication();
  InfoFinalization();
  return 0;
}
