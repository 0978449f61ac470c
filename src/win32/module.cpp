/*
 * Reads the running executable's path from its /proc link into a caller's buffer, and wraps that
 * in a loop that retries with a doubled buffer.
 */
#include "win32/module.h"

#include <cstring>
#include <filesystem>
#include <string>

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
  if (module != nullptr || (!buffer && size > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The kernel's link to the executable.
  std::error_code error;
  const std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
  if (error) {
    SetLastError(ERROR_CAN_NOT_COMPLETE);
    return 0;
  }
  // Handled apart because size - 1 below would wrap at zero.
  if (size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // The NUL needs room too: a 260-character path in a 260-byte buffer is cut to 259.
  if (path.size() >= size) {
    std::memcpy(buffer, path.data(), size - 1);
    buffer[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(buffer, path.data(), path.size() + 1);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(path.size());
}

std::string ModuleFileName() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    // A whole copy returns at most size - 1, so a result equal to the size means a cut path.
    if (n < path.size()) return path.substr(0, n);
    path.resize(path.size() * 2);  // cut short: grow until the whole path fits
  }
}
