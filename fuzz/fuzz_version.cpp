// Version information reader: arbitrary bytes as the file. The first byte picks
// whether the rest is the whole file (ELF headers and section table included) or
// the contents of a version section wrapped in a well-formed ELF file, so that
// both the ELF walk and the block parser get deep coverage.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "../tests/elf_writer.h"
#include "win32/version.h"


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string file = (data[0] & 1) ? elfWithSection(kVersionSectionName, rest) : rest;

  const int fd = memfd_create("version", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (write(fd, file.data(), file.size()) != static_cast<ssize_t>(file.size())) {
    close(fd);
    return 0;
  }
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);

  DWORD handle = 0;
  const DWORD blockSize = GetFileVersionInfoSizeA(path, &handle);
  if (blockSize > 0) {
    std::string block(blockSize, '\0');
    if (GetFileVersionInfoA(path, handle, blockSize, block.data())) {
      static const char* const keys[] = {"\\", "\\StringFileInfo\\041103A4\\FileVersion",
                                         "\\StringFileInfo\\041103A4\\ProductVersion", "\\VarFileInfo\\Translation",
                                         "\\StringFileInfo\\040904B0\\FileVersion", "StringFileInfo",
                                         "\\\\\\", "\\StringFileInfo\\041103a4\\fileversion"};
      for (const char* key : keys) {
        void* value = nullptr;
        UINT length = 0;
        if (VerQueryValueA(block.data(), key, &value, &length) && value) {
          // The value must lie inside the block the caller owns.
          const char* v = static_cast<const char*>(value);
          if (v < block.data() || v + length > block.data() + block.size()) __builtin_trap();
        }
      }
    }
  }
  close(fd);
  return 0;
}
