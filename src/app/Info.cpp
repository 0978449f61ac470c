#include "Info.h"

#include <cstring>
#include <memory>

#include "win32/com.h"
#include "win32/module.h"
#include "win32/version.h"

namespace {
// Language 0x0411 (Japanese), code page 0x03A4 (932); no other is tried.
const char kVersionKey[] = "\\StringFileInfo\\041103A4\\FileVersion";

// The running executable's full path. The buffer grows until the whole path
// fits, so a long install path still names the right file.
std::string moduleFileName() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) return path.substr(0, n);
    path.resize(path.size() * 2);
  }
}
}  // namespace

std::string GetFileVersionText(const std::string& FileName) {
  std::string Result;
  try {
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeA(FileName.c_str(), &handle);
    if (size == 0) return Result;
    auto block = std::make_unique<BYTE[]>(size);  // zero-filled
    GetFileVersionInfoA(FileName.c_str(), 0, size, block.get());
    void* value = nullptr;
    UINT length = 0;
    if (VerQueryValueA(block.get(), kVersionKey, &value, &length))
      Result = static_cast<const char*>(value);
  } catch (...) {
    // Any failure means no version: the caption shows an empty one.
  }
  return Result;
}

void SetVersionCaption(TForm* Form) {
  const std::string v = GetFileVersionText(moduleFileName());
  Form->SetCaption(Application->Title() + " " + "Ver." + v + " - " + Form->Name());
}

void InfoInitialization() { CoInitialize(nullptr); }

void InfoFinalization() { CoUninitialize(); }
