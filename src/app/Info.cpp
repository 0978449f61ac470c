#include "Info.h"

#include <cstring>
#include <memory>

#include "win32/com.h"
#include "win32/module.h"
#include "win32/version.h"

namespace {
// Language 0x0411 (Japanese), code page 0x03A4 (932); no other is tried.
const char kVersionKey[] = "\\StringFileInfo\\041103A4\\FileVersion";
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
  // The whole path, however long: a path cut at 260 characters would name the
  // wrong file or none, and the caption would lose its version.
  const std::string v = GetFileVersionText(ModuleFileName());
  Form->SetCaption(Application->Title() + " " + "Ver." + v + " - " + Form->Name());
}

void InfoInitialization() { CoInitialize(nullptr); }

void InfoFinalization() { CoUninitialize(); }
