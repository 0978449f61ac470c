// A minimal ELF file for tests and fuzzing: a 64-bit header in the host's byte
// order, the section name table and one section of a given name and contents.
#pragma once

#include <elf.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Where in the file elfWithSection puts the version section's header.
inline std::size_t elfLastSectionHeaderAt(const std::string& file) { return file.size() - sizeof(Elf64_Shdr); }

inline std::string elfWithSection(const std::string& sectionName, const std::string& contents) {
  // Layout: ELF header, section contents, name table, section headers
  // (null, .shstrtab, the section).
  const std::string names = std::string("\0.shstrtab\0", 11) + sectionName + '\0';
  std::string f(sizeof(Elf64_Ehdr), '\0');
  const std::size_t contentsAt = f.size();
  f += contents;
  const std::size_t namesAt = f.size();
  f += names;
  while (f.size() % 8) f += '\0';

  Elf64_Ehdr header{};
  std::memcpy(header.e_ident, ELFMAG, SELFMAG);
  header.e_ident[EI_CLASS] = ELFCLASS64;
  header.e_ident[EI_DATA] = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
  header.e_ident[EI_VERSION] = EV_CURRENT;
  header.e_type = ET_EXEC;
  header.e_machine = EM_X86_64;
  header.e_version = EV_CURRENT;
  header.e_shoff = f.size();
  header.e_ehsize = sizeof(Elf64_Ehdr);
  header.e_shentsize = sizeof(Elf64_Shdr);
  header.e_shnum = 3;
  header.e_shstrndx = 1;  // names in section 1
  std::memcpy(f.data(), &header, sizeof header);

  Elf64_Shdr sections[3]{};
  sections[1].sh_name = 1;
  sections[1].sh_type = SHT_STRTAB;
  sections[1].sh_offset = namesAt;
  sections[1].sh_size = names.size();
  sections[2].sh_name = 11;
  sections[2].sh_type = SHT_PROGBITS;
  sections[2].sh_offset = contentsAt;
  sections[2].sh_size = contents.size();
  f.append(reinterpret_cast<const char*>(sections), sizeof sections);
  return f;
}
