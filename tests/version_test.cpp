// Version information: building blocks, finding them in ELF files, querying them.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "Info.h"
#include "support.h"
#include "win32/version.h"

using testing_support::elfLastSectionHeaderAt;
using testing_support::elfWithSection;
using testing_support::writeTempFile;

namespace {

// A description shaped like the program's, with a fixed version of its own: the
// crafted files below are checked byte by byte against it.
VersionDescription tressaltDescription(const char* tableKey = "041103A4") {
  VersionDescription d;
  const WORD v[4] = {0, 5, 12, 28};
  std::copy(v, v + 4, d.fileVersion);
  std::copy(v, v + 4, d.productVersion);
  d.tables.push_back({tableKey, {{"CompanyName", ""}, {"FileVersion", "0.5.12.28"}, {"ProductVersion", "1.0.0.0"}}});
  // The translation stays the same whichever tableKey is passed, so with "040904B0" it names a
  // table that the block does not hold.
  d.translations.emplace_back(0x0411, 0x03A4);
  return d;
}

std::string bytesOf(const std::vector<BYTE>& v) { return std::string(v.begin(), v.end()); }

// What GetFileVersionText and the raw queries make of a file.
struct FileCase {
  const char* name;
  std::string path;
  std::string fileVersion;  // expected FileVersion text, "" for none
};

// Runs the size, load and query calls in the order a program would. The found flag is needed
// because a missing key and a present but empty value both return "".
std::string queryText(const std::string& path, const char* key, bool& found) {
  found = false;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), nullptr);
  if (size == 0) return {};
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data())) return {};
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.data(), key, &value, &length)) return {};
  found = true;
  // The value points into the local block, so the text is copied into the returned string before
  // the block is freed. The copy ends at the first NUL.
  return static_cast<const char*>(value);
}

TEST(VersionInfo, FileVersionOfFilesOfEveryKind) {
  const std::string good = bytesOf(BuildVersionInfo(tressaltDescription()));
  const std::string english = bytesOf(BuildVersionInfo(tressaltDescription("040904B0")));
  std::string corruptLength = good;
  // The block starts with its 16-bit length, low byte first, so these two bytes make it 0x7FFF, or
  // 32767.
  corruptLength[0] = static_cast<char>(0xFF);  // the root claims more than the section holds
  corruptLength[1] = static_cast<char>(0x7F);
  std::string badKey = good;
  // The key follows three 16-bit fields, which puts its first character at byte 6.
  badKey[6] = 'X';  // no longer VS_VERSION_INFO
  // The FileVersion value with its terminating NUL replaced: the text stops at
  // the end of its own block instead of running on into the next one.
  std::string unterminated = good;
  // The text is UTF-16: 9 characters and a NUL make 20 bytes. The explicit length keeps the
  // embedded NULs, and the literal is split before digits because "\05" would be read as one octal
  // escape.
  const std::string stored("0\0.\0" "5\0.\0" "1\0" "2\0.\0" "2\0" "8\0\0\0", 20);
  const std::size_t at = good.find(stored);
  ASSERT_NE(at, std::string::npos);
  unterminated[at + 18] = 'X';

  // A version section whose header claims far more bytes than the file has.
  std::string huge = elfWithSection(kVersionSectionName, good);
  // The constant is widened before the shift, since shifting an int by 56 bits is undefined. The
  // result is 2^62.
  const Elf64_Xword hugeSize = Elf64_Xword{0x40} << 56;
  std::memcpy(huge.data() + elfLastSectionHeaderAt(huge) + offsetof(Elf64_Shdr, sh_size), &hugeSize, sizeof hugeSize);

  mkdir((::testing::TempDir() + "a_directory").c_str(), 0700);
  const std::string loop = ::testing::TempDir() + "link_loop";
  // A link left by an earlier run would make symlink fail, so it is removed first. The new link
  // names itself, and opening it cannot resolve.
  unlink(loop.c_str());
  symlink(loop.c_str(), loop.c_str());

  // The files are written while this table is initialized, before the loop reads them. The
  // truncated block keeps 40 bytes: 6 of header, 32 of key with its NUL and 2 of padding, so it
  // ends just where the fixed part would begin.
  const FileCase cases[] = {
      {"built executable", TRESSALT_EXE, TRESSALT_VERSION},
      {"crafted file", writeTempFile("good.elf", elfWithSection(kVersionSectionName, good)), "0.5.12.28"},
      {"no version section", writeTempFile("plain.elf", elfWithSection(".data", good)), ""},
      {"english block only", writeTempFile("en.elf", elfWithSection(kVersionSectionName, english)), ""},
      {"truncated block", writeTempFile("trunc.elf", elfWithSection(kVersionSectionName, good.substr(0, 40))), ""},
      {"root longer than section", writeTempFile("long.elf", elfWithSection(kVersionSectionName, corruptLength)), ""},
      {"wrong root key", writeTempFile("key.elf", elfWithSection(kVersionSectionName, badKey)), ""},
      {"value without its NUL",
       writeTempFile("nul.elf", elfWithSection(kVersionSectionName, unterminated)), "0.5.12.28X"},
      {"huge declared length", writeTempFile("huge.elf", huge), ""},
      {"not an ELF file", writeTempFile("text.txt", "just some text, long enough to look at...........xx"), ""},
      {"empty file", writeTempFile("empty", ""), ""},
      {"directory", ::testing::TempDir() + "a_directory", ""},
      {"symbolic link loop", loop, ""},
      {"missing file", ::testing::TempDir() + "does-not-exist", ""},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetFileVersionText(c.path), c.fileVersion);
  }
}

TEST(VersionInfo, QueriesFixedPartTranslationAndStrings) {
  const std::string path =
      writeTempFile("query.elf", elfWithSection(kVersionSectionName, bytesOf(BuildVersionInfo(tressaltDescription()))));
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> block(size);
  EXPECT_EQ(GetFileVersionInfoA(path.c_str(), 0, size - 1, block.data()), FALSE);  // too small
  ASSERT_EQ(GetFileVersionInfoA(path.c_str(), 0, size, block.data()), TRUE);

  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  VS_FIXEDFILEINFO fixed;
  // Copied out instead of cast, so the check does not depend on how the value is aligned inside
  // the byte block.
  std::memcpy(&fixed, value, sizeof fixed);
  EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
  // The high half holds the first two numbers, 0 and 5; the low half holds 12 and 28, which are
  // 0x000C and 0x001C.
  EXPECT_EQ(fixed.dwFileVersionMS, 0x00000005u);
  EXPECT_EQ(fixed.dwFileVersionLS, 0x000C001Cu);

  ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u);
  // Two 16-bit words, low byte first: 0x0411 is stored as 11 04 and 0x03A4 as A4 03. Written in
  // hex one after the other they give the table key 041103A4.
  EXPECT_EQ(std::memcmp(value, "\x11\x04\xA4\x03", 4), 0);

  // CompanyName and Comments both expect empty text and differ only in found: the first exists
  // with an empty value, the second does not exist. A path that stops at StringFileInfo names a
  // block without a value and counts as not found.
  struct Query {
    const char* key;
    bool found;
    const char* text;
  } queries[] = {
      {"\\StringFileInfo\\041103A4\\FileVersion", true, "0.5.12.28"},
      {"StringFileInfo\\041103a4\\fileversion", true, "0.5.12.28"},  // keys ignore case
      {"\\StringFileInfo\\041103A4\\ProductVersion", true, "1.0.0.0"},
      {"\\StringFileInfo\\041103A4\\CompanyName", true, ""},
      {"\\StringFileInfo\\041103A4\\Comments", false, ""},
      {"\\StringFileInfo\\040904B0\\FileVersion", false, ""},
      {"\\StringFileInfo", false, ""},
  };
  for (const Query& q : queries) {
    SCOPED_TRACE(q.key);
    bool found = false;
    EXPECT_EQ(queryText(path, q.key, found), q.text);
    EXPECT_EQ(found, q.found);
  }
}

TEST(VersionInfo, DescriptionErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"FILEVERSION 1,2,3\n", "line 1: bad FILEVERSION"},
      {"\nBLOCK 0411\n", "line 2: a string table key has 8 hex digits"},
      {"BLOCK 041103A4\n  FileVersion 1.0\nEND\n", "line 2: expected Name \"value\""},
      {"BLOCK 041103A4\n", "line 1: BLOCK without END"},
      {"VERSION 1\n", "line 1: unknown statement VERSION"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh description and error string per case keep one failed parse from colouring the next.
    VersionDescription d;
    std::string error;
    EXPECT_FALSE(ParseVersionDescription(c.text, d, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
