// A minimal ELF file for tests and fuzzing: a 64-bit little-endian header, the
// section name table and one section of a given name and contents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline std::string elfWithSection(const std::string& sectionName, const std::string& contents) {
  // Layout: ELF header (64), section contents, name table, section headers
  // (null, .shstrtab, the section), 64 bytes each.
  const std::string names = std::string("\0.shstrtab\0", 11) + sectionName + '\0';
  std::string f(64, '\0');
  const std::size_t contentsAt = f.size();
  f += contents;
  const std::size_t namesAt = f.size();
  f += names;
  while (f.size() % 8) f += '\0';
  const std::size_t shoff = f.size();
  auto put = [&](std::size_t at, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) f[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  f.replace(0, 4, "\x7f" "ELF");
  f[4] = 2;  // 64-bit
  f[5] = 1;  // little endian
  f[6] = 1;
  put(16, 2, 2);     // executable
  put(18, 62, 2);    // x86-64
  put(20, 1, 4);
  put(0x28, shoff, 8);
  put(0x34, 64, 2);  // header size
  put(0x3A, 64, 2);  // section header size
  put(0x3C, 3, 2);   // three sections
  put(0x3E, 1, 2);   // names in section 1
  f.append(3 * 64, '\0');
  auto section = [&](int index, std::uint32_t name, std::uint32_t type, std::size_t offset, std::size_t size) {
    const std::size_t at = shoff + static_cast<std::size_t>(index) * 64;
    put(at, name, 4);
    put(at + 4, type, 4);
    put(at + 0x18, offset, 8);
    put(at + 0x20, size, 8);
  };
  section(1, 1, 3 /* string table */, namesAt, names.size());
  section(2, 11, 1 /* program bits */, contentsAt, contents.size());
  return f;
}
