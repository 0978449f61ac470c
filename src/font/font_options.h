// Font options beyond the logical font: a face taken straight from a file,
// OpenType features, variable-font coordinates, letter spacing and shaping
// overrides; what the engine tells about a face (names, metrics, axes, named
// instances, feature tags); and the installed faces fontconfig knows. Free of
// FreeType, HarfBuzz and fontconfig types (their side lives in font_setup.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "win32/wintypes.h"

namespace fontengine {

// Options a font is created with; every field at its default changes nothing.
struct FontOptions {
  // The primary face comes from this file (TrueType, OpenType/CFF, a collection,
  // WOFF or WOFF2) instead of fontconfig's match for the logical font. Characters
  // the face lacks still fall back to fontconfig's faces for the logical font.
  std::string fontFile;
  // The face within fontFile (0 for a single font; 0..count-1 in a collection).
  int faceIndex = 0;
  // OpenType features in HarfBuzz's syntax, comma-separated: "kern,-liga,ss01",
  // "aalt=2", "kern[3:5]". Applied after the engine's defaults (kern and liga off),
  // so "kern" and "liga" turn those back on.
  std::string features;
  // Variable-font coordinates "wght=650,wdth=80" (values clamped to each axis's
  // range), or the name of a named instance ("Bold"). Applies to the primary face.
  std::string variations;
  // Whole pixels (fractions accumulate) added after each cluster's rounded
  // advance: a ligature counts once, marks add nothing. Negative tightens.
  double letterSpacing = 0;
  // Shaping overrides: a BCP 47 language ("tr", "zh-Hant") and an ISO 15924
  // script ("Latn", "Arab"); and the paragraph direction "ltr" or "rtl", the base
  // level of the bidirectional algorithm (each run keeps its own direction).
  // Empty: the engine's own choice (a left-to-right paragraph).
  std::string language;
  std::string script;
  std::string direction;
  friend bool operator==(const FontOptions&, const FontOptions&) = default;
};

// Why a font could not be created with its options.
enum class FontErrorCode {
  None,
  NoLogFont,            // the logical font is missing
  FileNotFound,         // the font file cannot be opened
  NotARegularFile,      // a directory or a device
  FileEmpty,
  FileTooLarge,         // larger than 1 GiB
  UnreadableFont,       // not a font FreeType reads, or damaged
  FaceIndexOutOfRange,  // no face with that index in the file
  NotScalable,          // a bitmap-only face
  NoFace,               // no installed face matches the logical font
  BadFeature,           // an item that is not a feature in HarfBuzz's syntax
  BadVariation,         // an item that is not tag=number
  NotVariable,          // variations for a face without axes
  UnknownAxis,          // an axis the face lacks
  UnknownInstance,      // a named instance the face lacks
  BadLetterSpacing,     // not finite, or beyond a million pixels
  BadLanguage,
  BadScript,
  BadDirection,
};

// An error code with a message for people, naming the item at fault.
struct FontError {
  FontErrorCode code = FontErrorCode::None;
  std::string message;
  explicit operator bool() const { return code != FontErrorCode::None; }
};

// A variation axis of a face, in design units.
struct FontAxis {
  std::string tag;   // four characters, "wght"
  std::string name;  // "Weight"; empty where the font names none
  double minimum = 0, defaultValue = 0, maximum = 0;
  double value = 0;  // the coordinate the face is used at
  bool hidden = false;
};

// A named instance of a variable face.
struct FontInstance {
  std::string name;            // its subfamily name, "Bold"
  std::string postScriptName;  // empty where the font gives none
  std::vector<double> coordinates;  // one per axis, in axis order
};

// Everything the engine tells about one face.
struct FontDetails {
  std::string file;
  int faceIndex = 0;
  int faceCount = 1;  // faces in the file (more than 1 in a collection)
  std::string family, style, fullName, postScriptName;
  int unitsPerEm = 0;
  // Ascent and descent as the engine places text with (OS/2 win metrics, the
  // horizontal header where those are zero); the header's own values and line gap.
  int ascent = 0, descent = 0;
  int hheaAscender = 0, hheaDescender = 0, lineGap = 0;
  std::optional<int> xHeight, capHeight;  // where the OS/2 table has them
  int glyphCount = 0;
  std::string outlineFormat;  // "TrueType" or "CFF"
  std::vector<FontAxis> axes;
  std::vector<FontInstance> instances;
  std::vector<std::string> gsubFeatures, gposFeatures;  // sorted, without repeats
  std::string variation;  // the coordinates applied, "wght=650,wdth=80"; empty at the default
  // The language a context's font shapes text in (a BCP 47 tag as the options
  // or the character set spell it; empty for HarfBuzz's default). Only the
  // details of a context's font have it: a face alone shapes in no language.
  std::string language;
};

// A face fontconfig knows.
struct InstalledFace {
  std::string family;
  std::string style;
  std::string file;
  int faceIndex = 0;          // the face within the file
  std::string namedInstance;  // a variable face's named instance; empty for the face itself
  bool variable = false;      // the face has variation axes
};

// The resolved options a realised font is made with (font_setup.h); shared, never changed.
struct FontSetup;

// Checks options and resolves them for a logical font: opens the file, parses
// features, finds the axes or the named instance. Null with the error set when
// anything is wrong.
std::shared_ptr<const FontSetup> makeFontSetup(const LOGFONTA& logfont, const FontOptions& options, FontError& error);

// One axis setting of a variations text, as the engine reads it.
struct AxisSetting {
  std::string tag;
  double value = 0;
};
// The axis settings a variations text names (the shaper's syntax: "wght=650",
// "wdth 80"), in order, repeats kept (the last one counts); empty for a named
// instance. Items that are not settings are left out (the engine refuses them).
std::vector<AxisSetting> axisSettings(std::string_view text);

// The details of a face by its id (the id PathSource records carry).
bool faceDetails(int faceId, FontDetails& details);

// Every scalable face fontconfig knows, by family, style, file and index.
std::vector<InstalledFace> installedFaces();

}  // namespace fontengine
