// Program information: the caption with the executable's file version, and the
// module's start-up and shutdown steps (COM for the main thread).
#pragma once

#include <string>

#include "vcl/forms.h"

// The FileVersion text of the file's version information, block 041103A4, or
// the empty string (every error is dropped).
std::string GetFileVersionText(const std::string& FileName);
// Sets the form's caption: title, " ", "Ver." and the running executable's
// version, " - ", the form's name.
void SetVersionCaption(TForm* Form);

// Start-up step of the module: starts COM for the main thread.
void InfoInitialization();
// Shutdown step of the module: stops COM, after the main window is gone.
void InfoFinalization();
