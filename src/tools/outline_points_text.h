// outline-points' text: read from a file or standard input, checked as UTF-8
// (or repaired with --lenient) and cut into the lines --multiline stacks.
#pragma once

#include <string>
#include <vector>

namespace outline_points {

// Reads a whole file ('-': standard input), at most 64 MiB; one final line
// break is dropped.
std::string readTextFile(const std::string& name);
// The text when it is valid UTF-8 without NUL; otherwise, when lenient, the text
// with every invalid sequence and NUL replaced by U+FFFD, else a usage error
// naming the first bad byte.
std::string checkedText(std::string text, bool lenient);
// The lines of the text (the text itself when it is one line: a long text is
// then not held twice).
std::vector<std::string> splitLines(std::string&& text, bool multiline);

}  // namespace outline_points
