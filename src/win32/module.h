// The running module's file.
#pragma once

#include <string>

#include "win32/wintypes.h"

using HMODULE = void*;
constexpr DWORD MAX_PATH = 260;

// Copies the full path of the running executable (module null) into buffer,
// NUL-terminated. Returns the length copied; when the buffer is too small the path
// is cut to size - 1 characters, the result is size and the last error is
// ERROR_INSUFFICIENT_BUFFER. 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);

// The running executable's whole path, however long (empty on failure).
std::string ModuleFileName();
