// Reading and writing version information blocks, and finding them in ELF files.
//
// Every length read from a file is checked against the bytes really there before
// it is used: a truncated or corrupt block fails instead of being read past.

#include "win32/version.h"
#include "win32/utf8.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <sstream>

namespace {

constexpr std::size_t kMaxBlock = 0xFFFF;  // a block's length is one WORD

std::size_t align4(std::size_t v) { return (v + 3) & ~std::size_t{3}; }

WORD rd16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// ---------------------------------------------------------------------------
// UTF-16 <-> UTF-8

// UTF-16LE units (up to the first NUL or the end) to UTF-8; a lone surrogate
// becomes U+FFFD.
std::string utf16ToUtf8(const BYTE* p, std::size_t units) {
  std::string out;
  for (std::size_t i = 0; i < units; ++i) {
    char32_t u = rd16(p + 2 * i);
    if (u == 0) break;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      const char32_t lo = rd16(p + 2 * (i + 1));
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
        ++i;
      } else {
        u = 0xFFFD;
      }
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      u = 0xFFFD;
    }
    AppendUtf8(out, u);
  }
  return out;
}

std::vector<WORD> utf8ToUtf16(const std::string& s) {
  std::vector<WORD> out;
  for (char32_t cp : DecodeUtf8(s)) {
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<WORD>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<WORD>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<WORD>(cp));
    }
  }
  return out;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// ---------------------------------------------------------------------------
// Block parsing

// One block, all offsets from the start of the whole version information.
struct Block {
  std::size_t offset = 0;
  std::size_t end = 0;  // offset + its length
  WORD type = 0;
  std::string key;
  std::size_t valueOffset = 0;
  std::size_t valueBytes = 0;
  std::size_t childrenOffset = 0;
};

// Parses the block at offset within [0, limit); false when its header, length or
// key do not fit. A value that claims more than the block holds is cut at the
// block's end.
bool parseBlock(const BYTE* base, std::size_t offset, std::size_t limit, Block& b) {
  if (offset > limit || limit - offset < 6) return false;
  const std::size_t length = rd16(base + offset);
  if (length < 6 || length > limit - offset) return false;
  b.offset = offset;
  b.end = offset + length;
  const WORD valueLength = rd16(base + offset + 2);
  b.type = rd16(base + offset + 4);
  std::size_t k = offset + 6;
  while (k + 2 <= b.end && rd16(base + k) != 0) k += 2;
  if (k + 2 > b.end) return false;  // the key is not terminated inside the block
  b.key = utf16ToUtf8(base + offset + 6, (k - offset - 6) / 2);
  b.valueOffset = std::min(align4(k + 2), b.end);
  b.valueBytes = std::min<std::size_t>(b.type == 1 ? std::size_t{valueLength} * 2 : valueLength, b.end - b.valueOffset);
  b.childrenOffset = std::min(align4(b.valueOffset + b.valueBytes), b.end);
  return true;
}

bool findChild(const BYTE* base, const Block& parent, const std::string& key, Block& out) {
  std::size_t p = parent.childrenOffset;
  while (p < parent.end) {
    Block child;
    if (!parseBlock(base, p, parent.end, child)) return false;
    if (equalsIgnoringCase(child.key, key)) {
      out = child;
      return true;
    }
    p = align4(child.end);
  }
  return false;
}

// The root block; false when it is not version information.
bool parseRoot(const BYTE* base, std::size_t available, Block& root) {
  return parseBlock(base, 0, std::min(available, kMaxBlock), root) && root.key == "VS_VERSION_INFO";
}

// Room GetFileVersionInfoA needs beyond the raw block: converted text values go
// to an area after it, at one and a half times their offset (UTF-8 takes at most
// 1.5 bytes for each byte of UTF-16), so no two values overlap.
DWORD blockSizeFor(std::size_t raw) { return static_cast<DWORD>(align4(raw) + raw * 2 + 4); }

// ---------------------------------------------------------------------------
// ELF

template <class T>
bool readAt(int fd, std::uint64_t offset, T* out, std::size_t bytes, std::uint64_t fileSize) {
  if (offset > fileSize || bytes > fileSize - offset) return false;
  std::size_t done = 0;
  auto* dst = reinterpret_cast<unsigned char*>(out);
  while (done < bytes) {
    const ssize_t n = pread(fd, dst + done, bytes - done, static_cast<off_t>(offset + done));
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The version section's bytes (at most one block) in an ELF file of one class,
// described by the system's own structures (Elf32_* or Elf64_*). Every offset and
// size taken from the file is checked against its real length before it is read.
template <class Ehdr, class Shdr>
std::vector<BYTE> findVersionSection(int fd, std::uint64_t fileSize) {
  Ehdr header;
  if (!readAt(fd, 0, &header, sizeof header, fileSize)) return {};
  const std::uint64_t shoff = header.e_shoff;
  const std::size_t shentsize = header.e_shentsize;
  std::uint64_t shnum = header.e_shnum;
  std::uint64_t shstrndx = header.e_shstrndx;
  // Entries may be longer than the structure we know, never shorter.
  if (shoff == 0 || shentsize < sizeof(Shdr) || shentsize > 256) return {};

  auto readSection = [&](std::uint64_t index, Shdr& s) {
    if (index > (fileSize / shentsize) + 1) return false;
    const std::uint64_t at = shoff + index * shentsize;
    if (at < shoff || at > fileSize || shentsize > fileSize - at) return false;  // the whole entry is there
    return readAt(fd, at, &s, sizeof s, fileSize);
  };

  // Large section counts and string table indexes live in section 0.
  if (shnum == 0 || shstrndx == SHN_XINDEX) {
    Shdr zero{};
    if (!readSection(0, zero)) return {};
    if (shnum == 0) shnum = zero.sh_size;
    if (shstrndx == SHN_XINDEX) shstrndx = zero.sh_link;
  }
  if (shnum == 0 || shstrndx >= shnum || shnum > fileSize / shentsize) return {};

  Shdr names{};
  if (!readSection(shstrndx, names) || names.sh_type == SHT_NOBITS) return {};
  const std::string wanted = kVersionSectionName;
  for (std::uint64_t i = 1; i < shnum; ++i) {
    Shdr s{};
    if (!readSection(i, s)) return {};
    if (s.sh_name >= names.sh_size || names.sh_size - s.sh_name < wanted.size() + 1) continue;
    char name[32] = {};
    if (!readAt(fd, std::uint64_t{names.sh_offset} + s.sh_name, name, wanted.size() + 1, fileSize)) continue;
    if (std::memcmp(name, wanted.c_str(), wanted.size() + 1) != 0) continue;
    if (s.sh_type == SHT_NOBITS || s.sh_size == 0) return {};
    std::vector<BYTE> bytes(static_cast<std::size_t>(std::min<std::uint64_t>(s.sh_size, kMaxBlock)));
    if (!readAt(fd, s.sh_offset, bytes.data(), bytes.size(), fileSize)) return {};
    return bytes;
  }
  return {};
}

class FileCloser {
 public:
  explicit FileCloser(int fd) : fd_(fd) {}
  ~FileCloser() {
    if (fd_ >= 0) close(fd_);
  }

 private:
  int fd_;
};

}  // namespace

std::vector<BYTE> ReadVersionSection(const char* fileName) {
  if (!fileName) return {};
  const int fd = open(fileName, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  FileCloser closer(fd);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const std::uint64_t fileSize = static_cast<std::uint64_t>(st.st_size);

  // Headers are read as the host's own structures: only files in the host's byte order.
  constexpr unsigned char hostData = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
  unsigned char ident[EI_NIDENT];
  if (!readAt(fd, 0, ident, sizeof ident, fileSize)) return {};
  if (std::memcmp(ident, ELFMAG, SELFMAG) != 0 || ident[EI_DATA] != hostData) return {};
  if (ident[EI_CLASS] == ELFCLASS64) return findVersionSection<Elf64_Ehdr, Elf64_Shdr>(fd, fileSize);
  if (ident[EI_CLASS] == ELFCLASS32) return findVersionSection<Elf32_Ehdr, Elf32_Shdr>(fd, fileSize);
  return {};
}

DWORD GetFileVersionInfoSizeA(const char* fileName, DWORD* handle) {
  if (handle) *handle = 0;
  const std::vector<BYTE> raw = ReadVersionSection(fileName);
  Block root;
  if (raw.empty() || !parseRoot(raw.data(), raw.size(), root)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
  }
  return blockSizeFor(root.end);
}

BOOL GetFileVersionInfoA(const char* fileName, DWORD, DWORD length, void* data) {
  const std::vector<BYTE> raw = ReadVersionSection(fileName);
  Block root;
  if (!data || raw.empty() || !parseRoot(raw.data(), raw.size(), root)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  if (length < blockSizeFor(root.end)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(data, raw.data(), root.end);
  std::memset(static_cast<BYTE*>(data) + root.end, 0, blockSizeFor(root.end) - root.end);
  return TRUE;
}

BOOL VerQueryValueA(void* blockPtr, const char* subBlock, void** buffer, UINT* length) {
  if (!blockPtr || !subBlock || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* base = static_cast<BYTE*>(blockPtr);
  // The root's own length says how much was copied; nothing beyond it is read.
  Block node;
  if (!parseRoot(base, kMaxBlock, node)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
  }
  const std::size_t rootEnd = node.end;
  std::string path = subBlock;
  std::size_t pos = 0;
  while (pos < path.size()) {
    const std::size_t next = path.find('\\', pos);
    const std::string part = path.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
    pos = next == std::string::npos ? path.size() : next + 1;
    if (part.empty()) continue;
    Block child;
    if (!findChild(base, node, part, child)) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return FALSE;
    }
    node = child;
  }
  if (node.valueBytes == 0) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return FALSE;
  }
  if (node.type == 1) {
    const std::string text = utf16ToUtf8(base + node.valueOffset, node.valueBytes / 2);
    BYTE* area = base + align4(rootEnd) + node.valueOffset * 3 / 2;
    std::memcpy(area, text.c_str(), text.size() + 1);
    *buffer = area;
    if (length) *length = static_cast<UINT>(text.size());
  } else {
    *buffer = base + node.valueOffset;
    if (length) *length = static_cast<UINT>(node.valueBytes);
  }
  return TRUE;
}

// ---------------------------------------------------------------------------
// Building

namespace {

class BlockWriter {
 public:
  // Writes a block with its value and children; returns its offset.
  template <class Children>
  void block(const std::string& key, WORD type, const std::vector<BYTE>& value, WORD valueLength,
             Children&& children) {
    pad();
    const std::size_t start = out_.size();
    put16(0);
    put16(valueLength);
    put16(type);
    for (WORD u : utf8ToUtf16(key)) put16(u);
    put16(0);
    pad();
    out_.insert(out_.end(), value.begin(), value.end());
    children();
    const std::size_t length = out_.size() - start;
    out_[start] = static_cast<BYTE>(length & 0xFF);
    out_[start + 1] = static_cast<BYTE>(length >> 8);
  }
  std::vector<BYTE> take() { return std::move(out_); }

 private:
  void put16(WORD v) {
    out_.push_back(static_cast<BYTE>(v & 0xFF));
    out_.push_back(static_cast<BYTE>(v >> 8));
  }
  void pad() {
    while (out_.size() % 4) out_.push_back(0);
  }
  std::vector<BYTE> out_;
};

std::vector<BYTE> textValue(const std::string& s) {
  std::vector<BYTE> v;
  for (WORD u : utf8ToUtf16(s)) v.push_back(static_cast<BYTE>(u & 0xFF)), v.push_back(static_cast<BYTE>(u >> 8));
  v.push_back(0);
  v.push_back(0);
  return v;
}

}  // namespace

std::vector<BYTE> BuildVersionInfo(const VersionDescription& d) {
  VS_FIXEDFILEINFO fixed{};
  fixed.dwSignature = 0xFEEF04BD;
  fixed.dwStrucVersion = 0x00010000;
  fixed.dwFileVersionMS = (DWORD{d.fileVersion[0]} << 16) | d.fileVersion[1];
  fixed.dwFileVersionLS = (DWORD{d.fileVersion[2]} << 16) | d.fileVersion[3];
  fixed.dwProductVersionMS = (DWORD{d.productVersion[0]} << 16) | d.productVersion[1];
  fixed.dwProductVersionLS = (DWORD{d.productVersion[2]} << 16) | d.productVersion[3];
  fixed.dwFileFlagsMask = 0x3F;
  fixed.dwFileOS = 0x00040004;  // 32-bit Windows NT
  fixed.dwFileType = 1;         // application
  std::vector<BYTE> fixedBytes(sizeof fixed);
  std::memcpy(fixedBytes.data(), &fixed, sizeof fixed);

  BlockWriter w;
  w.block("VS_VERSION_INFO", 0, fixedBytes, sizeof fixed, [&] {
    if (!d.tables.empty()) {
      w.block("StringFileInfo", 1, {}, 0, [&] {
        for (const auto& table : d.tables) {
          w.block(table.key, 1, {}, 0, [&] {
            for (const auto& [name, value] : table.values) {
              const std::vector<BYTE> text = textValue(value);
              w.block(name, 1, text, static_cast<WORD>(text.size() / 2), [] {});
            }
          });
        }
      });
    }
    if (!d.translations.empty()) {
      w.block("VarFileInfo", 1, {}, 0, [&] {
        std::vector<BYTE> pairs;
        for (auto [lang, cp] : d.translations)
          for (WORD v : {lang, cp}) pairs.push_back(static_cast<BYTE>(v & 0xFF)), pairs.push_back(static_cast<BYTE>(v >> 8));
        w.block("Translation", 0, pairs, static_cast<WORD>(pairs.size()), [] {});
      });
    }
  });
  return w.take();
}

bool ParseVersionDescription(const std::string& text, VersionDescription& out, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  VersionDescription::StringTable* table = nullptr;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  auto parseVersion = [](const std::string& s, WORD v[4]) {
    unsigned a, b, c, e;
    char tail;
    if (std::sscanf(s.c_str(), "%u,%u,%u,%u%c", &a, &b, &c, &e, &tail) != 4) return false;
    if (a > 0xFFFF || b > 0xFFFF || c > 0xFFFF || e > 0xFFFF) return false;
    v[0] = static_cast<WORD>(a), v[1] = static_cast<WORD>(b), v[2] = static_cast<WORD>(c), v[3] = static_cast<WORD>(e);
    return true;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream words(line.substr(first));
    std::string word;
    words >> word;
    std::string rest;
    std::getline(words, rest);
    rest.erase(0, rest.find_first_not_of(" \t"));
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ')) rest.pop_back();
    if (table) {
      if (word == "END") {
        table = nullptr;
        continue;
      }
      if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') return fail("expected Name \"value\"");
      table->values.emplace_back(word, rest.substr(1, rest.size() - 2));
    } else if (word == "FILEVERSION") {
      if (!parseVersion(rest, out.fileVersion)) return fail("bad FILEVERSION");
    } else if (word == "PRODUCTVERSION") {
      if (!parseVersion(rest, out.productVersion)) return fail("bad PRODUCTVERSION");
    } else if (word == "BLOCK") {
      if (rest.size() != 8) return fail("a string table key has 8 hex digits");
      out.tables.push_back({rest, {}});
      table = &out.tables.back();
    } else if (word == "TRANSLATION") {
      unsigned lang, cp;
      if (std::sscanf(rest.c_str(), "%x %x", &lang, &cp) != 2 || lang > 0xFFFF || cp > 0xFFFF)
        return fail("bad TRANSLATION");
      out.translations.emplace_back(static_cast<WORD>(lang), static_cast<WORD>(cp));
    } else {
      return fail("unknown statement " + word);
    }
  }
  if (table) return fail("BLOCK without END");
  return true;
}
