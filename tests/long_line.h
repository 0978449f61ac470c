// A long line typed into, and the process's resident memory: what the soak test
// and the layout benchmark (bench/) both measure with, so that they measure the
// same edits.
#pragma once

#include <cstddef>
#include <fstream>
#include <random>
#include <string>
#include <utility>

#include "win32/utf8.h"

// A field of /proc/self/status in kilobytes (VmRSS, VmHWM); -1 when it is missing.
inline long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size() + 1));
  return -1;
}

// A line of characters drawn at random from an alphabet, and one-character edits
// to it: every fifth edit deletes a character, the others insert one drawn from
// the alphabet. A fixed seed makes every run the same line and the same edits.
class TypedLine {
 public:
  // length characters of alphabet. With atOneSpot the edits start in the middle
  // and move on as typing does; otherwise each one lands anywhere.
  TypedLine(std::u32string alphabet, std::size_t length, bool atOneSpot)
      : alphabet_(std::move(alphabet)), atOneSpot_(atOneSpot) {
    while (line_.size() < length) line_ += alphabet_[random_() % alphabet_.size()];
    at_ = line_.size() / 2;
  }

  // Makes edit number i (counted from 0).
  void edit(long i) {
    if (!atOneSpot_) at_ = random_() % line_.size();
    if (i % 5 == 4) {
      line_.erase(at_, 1);  // a correction now and then
    } else {
      line_.insert(at_, 1, alphabet_[random_() % alphabet_.size()]);
      if (atOneSpot_) ++at_;
    }
  }

  // The line as it is now, in UTF-8.
  std::string utf8() const {
    std::string out;
    for (const char32_t cp : line_) AppendUtf8(out, cp);
    return out;
  }

 private:
  std::u32string alphabet_;
  bool atOneSpot_;
  std::mt19937 random_{20261216};
  std::u32string line_;
  std::size_t at_ = 0;
};
