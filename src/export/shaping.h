// Shaping settings as users write them on the command line, checked and taken
// apart before they reach the engine: OpenType features in the shaper's
// syntax ("kern,-liga,ss01,aalt=2,kern[3:5]"), variable-font axes or a named
// instance ("wght=650,wdth=80", "Bold"), language and script tags.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace exporter {

// One feature setting: the tag (one to four characters, padded with spaces to
// four), its value (0 off, 1 on, or an alternate number) and the range of
// characters it applies to (start inclusive, end exclusive; the whole text by
// default).
struct FeatureSetting {
  std::string tag;
  std::uint32_t value = 1;
  std::uint32_t start = 0;
  std::uint32_t end = UINT32_MAX;
};

// Parses a comma-separated feature list. Each item: an optional + or -, the
// tag, an optional range [start:end], [start:], [:end], [index] or [], and an
// optional =value (a whole number, on or off). False with a message naming the
// item for anything else.
bool ParseFeatures(std::string_view text, std::vector<FeatureSetting>& features, std::string& error);

// Axis values of a variable font, or the name of a named instance.
struct AxisSetting {
  std::string tag;  // four characters
  double value = 0;
};
struct Variations {
  std::vector<AxisSetting> axes;
  std::string instance;  // a named instance when the text holds no "="
};

// Parses "tag=value,tag=value" (each tag one to four characters, each value a
// finite number) or a named instance's name. False with a message naming the
// item for anything else.
bool ParseVariations(std::string_view text, Variations& variations, std::string& error);

// A BCP 47 language tag as the shaper takes it: letters, then subtags of
// letters and digits after hyphens ("ja", "zh-Hant", "sr-Latn-RS").
bool IsLanguageTag(std::string_view text);
// An ISO 15924 script tag: four letters ("Latn", "Jpan").
bool IsScriptTag(std::string_view text);

}  // namespace exporter
