// outline-points' text: reading it, checking its UTF-8 and cutting it into lines.

#include "outline_points_text.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "outline_points_messages.h"
#include "win32/utf8.h"

namespace outline_points {

namespace {

// The most text read from a file.
constexpr std::size_t kMaxTextBytes = std::size_t{64} << 20;
// The most lines --multiline stacks.
constexpr std::size_t kMaxLines = 1000000;

// The byte offset of the first byte that is not part of valid UTF-8, or of a NUL;
// npos when there is none.
std::size_t firstInvalidByte(std::string_view s) {
  const std::size_t invalid = FirstInvalidUtf8(s);
  const std::size_t nul = s.find('\0');
  return nul < invalid ? nul : invalid;  // npos is the largest
}

}  // namespace

std::string readTextFile(const std::string& name) {
  FILE* f = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
  if (!f) usageError("--text-file: cannot open " + name + ": " + std::strerror(errno));
  struct stat st {};
  if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    if (f != stdin) std::fclose(f);
    usageError("--text-file: " + name + " is a directory");
  }
  std::string text;
  char buf[1 << 16];
  for (;;) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, f);
    text.append(buf, n);
    if (text.size() > kMaxTextBytes) {
      if (f != stdin) std::fclose(f);
      usageError("--text-file: " + name + " holds more than 64 MiB of text");
    }
    if (n < sizeof buf) break;
  }
  const bool failed = std::ferror(f);
  const int err = errno;
  if (f != stdin) std::fclose(f);
  if (failed) usageError("--text-file: cannot read " + name + ": " + std::strerror(err));
  // A text file's last line ends with a line break that is no part of the text.
  if (!text.empty() && text.back() == '\n') {
    text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
  }
  return text;
}

std::string checkedText(std::string text, bool lenient) {
  const std::size_t bad = firstInvalidByte(text);
  if (bad == std::string_view::npos) return text;
  if (!lenient) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(text[bad]));
    usageError(std::string(text[bad] == 0 ? "the text has a NUL byte" : "the text is not valid UTF-8") +
               " at byte offset " + std::to_string(bad) + " (" + hex + "); --lenient replaces it with U+FFFD");
  }
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : DecodeUtf8(text)) AppendUtf8(out, cp == 0 ? U'\uFFFD' : cp);
  return out;
}

std::vector<std::string> splitLines(std::string&& text, bool multiline) {
  std::vector<std::string> lines;
  if (!multiline) {
    lines.push_back(std::move(text));
    return lines;
  }
  // Every stacked line costs a few hundred bytes and some microseconds even
  // when empty; a text of nothing but line breaks would otherwise run for
  // minutes into many gigabytes.
  const std::size_t count = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (count > kMaxLines)
    usageError("--multiline: the text has " + std::to_string(count) + " lines; at most " +
               std::to_string(kMaxLines) + " can be stacked");
  lines.reserve(count);
  std::size_t start = 0;
  for (;;) {
    const std::size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace outline_points
