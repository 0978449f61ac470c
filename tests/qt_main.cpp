// The main of the tests that use the window: the toolkit starts offscreen once.

#include <gtest/gtest.h>

#include <cstdlib>

#include "vcl/forms.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  Application->Initialize();
  const int result = RUN_ALL_TESTS();
  DoneApplication();
  return result;
}
