/*
 * Turns the text of shaping options into checked settings, or refuses it with a message. A list
 * goes through forEachItem, which cuts it at commas and hands each trimmed piece to a parser; the
 * parsers eat their string_view from the front with takeTag and takeNumber, and a piece counts
 * only when nothing is left of it. Results gather in a local value and are moved to the caller's
 * only on success, so a refused list leaves the previous settings as they were.
 */
#include "export/shaping.h"

#include <charconv>
#include <cmath>

namespace exporter {

namespace {

bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isTagChar(char c) { return isAlpha(c) || isDigit(c) || c == '_' || c == '.'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A tag of one to four tag characters, optionally in quotes; padded to four.
bool takeTag(std::string_view& s, std::string& tag) {
  char quote = 0;
  if (!s.empty() && (s.front() == '\'' || s.front() == '"')) {
    quote = s.front();
    s.remove_prefix(1);
  }
  // Counting may reach five so that an overlong tag shows itself: "kerned" stops at n = 5 and is
  // refused instead of being cut to "kern".
  std::size_t n = 0;
  while (n < s.size() && n < 5 && (isTagChar(s[n]) || (quote && s[n] == ' '))) ++n;
  if (n == 0 || n > 4) return false;
  tag.assign(s.substr(0, n));
  tag.resize(4, ' ');
  s.remove_prefix(n);
  if (quote) {
    if (s.empty() || s.front() != quote) return false;
    s.remove_prefix(1);
  }
  return true;
}

// Reads leading digits only, so a sign is refused. A number past 32 bits, such as 4294967296,
// fails too, and s moves on only after success.
bool takeNumber(std::string_view& s, std::uint32_t& value) {
  std::size_t n = 0;
  while (n < s.size() && isDigit(s[n])) ++n;
  if (n == 0) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + n, value);
  if (ec != std::errc()) return false;
  s.remove_prefix(n);
  return true;
}

bool parseFeature(std::string_view s, FeatureSetting& f) {
  f = FeatureSetting{};
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    f.value = s.front() == '+' ? 1 : 0;
    s.remove_prefix(1);
  }
  if (!takeTag(s, f.tag)) return false;
  if (!s.empty() && s.front() == '[') {
    s.remove_prefix(1);
    std::uint32_t a = 0;
    // Either bound may be missing and then keeps its default: "[3:]" runs from 3 to the end of the
    // text, "[:5]" covers 0 to 4, and "[]" covers everything.
    const bool haveStart = takeNumber(s, a);
    if (haveStart) f.start = a;
    if (!s.empty() && s.front() == ':') {
      s.remove_prefix(1);
      std::uint32_t b = 0;
      if (takeNumber(s, b)) f.end = b;
    } else if (haveStart) {
      // The exclusive end would wrap round to 0 here.
      if (a == UINT32_MAX) return false;
      f.end = a + 1;  // [index]: that one character
    }
    if (s.empty() || s.front() != ']') return false;
    s.remove_prefix(1);
    if (f.end < f.start) return false;
  }
  // An explicit value comes last and wins over the sign: "-aalt=2" ends with value 2.
  if (!s.empty() && s.front() == '=') {
    s.remove_prefix(1);
    if (s == "on" || s == "true") {
      f.value = 1;
      s = {};
    } else if (s == "off" || s == "false") {
      f.value = 0;
      s = {};
    } else if (!takeNumber(s, f.value)) {
      return false;
    }
  }
  return s.empty();
}

// Splits at commas; each item trimmed and not empty.
template <class Item>
bool forEachItem(std::string_view text, const char* what, std::string& error, Item&& item) {
  if (trim(text).empty()) {
    error = std::string("the ") + what + " list is empty";
    return false;
  }
  // The loop ends after the piece with no comma behind it, so a trailing comma, as in "kern,",
  // leaves an empty last piece and is refused.
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view piece = trim(text.substr(0, comma));
    if (piece.empty() || !item(piece)) {
      error = std::string("'") + std::string(piece) + "' is not a " + what;
      return false;
    }
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

bool ParseFeatures(std::string_view text, std::vector<FeatureSetting>& features, std::string& error) {
  std::vector<FeatureSetting> out;
  const bool ok = forEachItem(text, "feature (tag, -tag, tag=N or tag[start:end])", error, [&](std::string_view s) {
    FeatureSetting f;
    if (!parseFeature(s, f)) return false;
    out.push_back(std::move(f));
    return true;
  });
  if (ok) features = std::move(out);
  return ok;
}

bool ParseVariations(std::string_view text, Variations& variations, std::string& error) {
  Variations out;
  // One "=" anywhere makes the whole text an axis list, so an instance name cannot contain that
  // character.
  if (text.find('=') == std::string_view::npos) {
    // A named instance: printable text without commas.
    const std::string_view name = trim(text);
    if (name.empty() || name.find(',') != std::string_view::npos) {
      error = "'" + std::string(text) + "' is not an instance name or a list of axis=value";
      return false;
    }
    // The cast keeps the bytes of UTF-8 names, which are negative where char is signed, from
    // passing for control characters.
    for (char c : name)
      if (static_cast<unsigned char>(c) < 0x20) {
        error = "the instance name has a control character";
        return false;
      }
    out.instance = name;
    variations = std::move(out);
    return true;
  }
  const bool ok = forEachItem(text, "axis setting (tag=number)", error, [&](std::string_view s) {
    AxisSetting a;
    std::string_view rest = s;
    if (!takeTag(rest, a.tag)) return false;
    rest = trim(rest);
    if (rest.empty() || rest.front() != '=') return false;
    rest = trim(rest.substr(1));
    auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), a.value);
    // from_chars stops at the first character it cannot use and also accepts "inf" and "nan", so
    // "650x" is caught by the end pointer and infinities by isfinite.
    if (ec != std::errc() || p != rest.data() + rest.size() || rest.empty() || !std::isfinite(a.value)) return false;
    out.axes.push_back(std::move(a));
    return true;
  });
  if (ok) variations = std::move(out);
  return ok;
}

bool IsLanguageTag(std::string_view s) {
  // language (2-8 letters), then subtags of 1-8 letters or digits.
  std::size_t i = 0, n = 0;
  while (i < s.size() && isAlpha(s[i])) ++i;
  if (i < 2 || i > 8) return false;
  while (i < s.size()) {
    // A hyphen must bring a subtag with it: "ja-" counts n = 0 and is refused.
    if (s[i] != '-') return false;
    ++i;
    n = 0;
    while (i < s.size() && (isAlpha(s[i]) || isDigit(s[i]))) ++i, ++n;
    if (n < 1 || n > 8) return false;
  }
  return true;
}

bool IsScriptTag(std::string_view s) {
  return s.size() == 4 && isAlpha(s[0]) && isAlpha(s[1]) && isAlpha(s[2]) && isAlpha(s[3]);
}

}  // namespace exporter
