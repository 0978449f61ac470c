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

#include "win32/version.h"

namespace {

std::string elfWithSection(const std::string& name, const std::string& contents) {
  const std::string names = std::string("\0.shstrtab\0", 11) + name + '\0';
  std::string f(64, '\0');
  const std::size_t contentsAt = f.size();
  f += contents;
  const std::size_t namesAt = f.size();
  f += names;
  while (f.size() % 8) f += '\0';
  const std::size_t shoff = f.size();
  auto put = [&](std::size_t at, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) f[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  f.replace(0, 4, "\x7f" "ELF");
  f[4] = 2, f[5] = 1, f[6] = 1;
  put(0x28, shoff, 8), put(0x34, 64, 2), put(0x3A, 64, 2), put(0x3C, 3, 2), put(0x3E, 1, 2);
  f.append(3 * 64, '\0');
  auto section = [&](int index, std::uint32_t nameAt, std::uint32_t type, std::size_t offset, std::size_t size) {
    const std::size_t at = shoff + index * 64;
    put(at, nameAt, 4), put(at + 4, type, 4), put(at + 0x18, offset, 8), put(at + 0x20, size, 8);
  };
  section(1, 1, 3, namesAt, names.size());
  section(2, 11, 1, contentsAt, contents.size());
  return f;
}

}  // namespace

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
