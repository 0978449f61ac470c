// The lines the benchmarks build.
#pragma once

#include <string>

// A mixed Japanese line (kanji, hiragana, katakana, punctuation) of n characters.
inline std::string japaneseLine(int n) {
  static const char* const pieces[] = {"鸞", "驫", "漢", "字", "か", "な", "カ", "タ", "ナ", "、", "。", "日", "本", "語"};
  std::string s;
  for (int i = 0; i < n; ++i) s += pieces[i % 14];
  return s;
}

// A Latin line of n characters.
inline std::string latinLine(int n) {
  static const char text[] = "The quick brown fox jumps over the lazy dog. ";
  std::string s;
  for (int i = 0; i < n; ++i) s += text[i % (sizeof text - 1)];
  return s;
}
