// Font options checked and resolved for the engine (makeFontSetup), and what the
// engine tells about a face (faceDetails).

#include "font/font_options.h"

#include <hb-ot.h>
#include <strings.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <string_view>

#include "font/private/face.h"
#include "font/private/font_match.h"
#include "font/private/font_setup.h"

namespace fontengine {

namespace {

// Turns a caller's text options into a resolved FontSetup, and reads a face's names, metrics,
// axes, instances and features back out. makeFontSetup checks the options one after another and
// stops at the first bad one, with the error filled in; plain-text checks come before a face is
// looked up. It then picks a base face, moves it to the requested coordinates, and writes a key
// text whose number serialOf hands out from a static map. parseVariations and axisSettings both
// read items through readSetting, so they agree on what an axis setting is.
FontError failure(FontErrorCode code, std::string message) { return FontError{code, std::move(message)}; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A piece of the user's text in single quotes, for a message.
std::string quoted(std::string_view item) {
  std::string s;
  s.reserve(item.size() + 2);
  s += '\'';
  s.append(item);
  s += '\'';
  return s;
}

// Calls item for each comma-separated piece, trimmed; false at the first piece it refuses.
template <class F>
bool eachItem(std::string_view text, F&& item) {
  // Empty pieces are passed on rather than skipped: "a,,b" gives "a", "" and "b", and a trailing
  // comma gives a last empty piece. Whether an empty piece is an error is up to the callback.
  for (;;) {
    const std::size_t comma = text.find(',');
    if (!item(trim(text.substr(0, comma)))) return false;
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A BCP 47 tag's shape: a primary subtag of 2 to 8 letters, then subtags of 1 to 8
// letters or digits after hyphens ("tr", "zh-Hant", "sr-Latn-RS").
bool isLanguageTag(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && isAlpha(s[i])) ++i;
  // Here i is the count of leading letters, so "x-foo" stops at 1 and is refused. An underscore
  // passes as a separator too, as in "zh_Hant".
  if (i < 2 || i > 8) return false;
  while (i < s.size()) {
    if (s[i] != '-' && s[i] != '_') return false;
    const std::size_t start = ++i;
    while (i < s.size() && (isAlpha(s[i]) || isDigit(s[i]))) ++i;
    // A length of 0 means a separator with nothing after it, so "tr-" and "tr--x" are refused.
    if (i - start < 1 || i - start > 8) return false;
  }
  return true;
}

std::string tagText(hb_tag_t tag) {
  char t[5] = {};
  // HarfBuzz writes exactly four bytes and no terminator, hence the explicit length; a short tag
  // keeps its padding spaces.
  hb_tag_to_string(tag, t);
  return std::string(t, 4);
}

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// A name from the face's name table (English where there is a choice); empty when absent.
std::string nameOf(hb_face_t* face, hb_ot_name_id_t id) {
  if (id == HB_OT_NAME_ID_INVALID) return {};
  // Called without a buffer, this returns the full length without the terminator. The second call
  // needs one byte more, and the resize drops it again.
  const unsigned length = hb_ot_name_get_utf8(face, id, HB_LANGUAGE_INVALID, nullptr, nullptr);
  if (length == 0) return {};
  std::string s(length + 1, '\0');
  unsigned size = length + 1;
  hb_ot_name_get_utf8(face, id, HB_LANGUAGE_INVALID, &size, s.data());
  s.resize(std::min(size, length));
  return s;
}

std::vector<hb_ot_var_axis_info_t> axesOf(hb_face_t* face) {
  unsigned count = hb_ot_var_get_axis_count(face);
  std::vector<hb_ot_var_axis_info_t> axes(count);
  // count goes in as the room available and comes back as the number of axes written, which the
  // resize below then follows.
  if (count) hb_ot_var_get_axis_infos(face, 0, &count, axes.data());
  axes.resize(count);
  return axes;
}

std::string instanceName(hb_face_t* face, unsigned i) {
  return nameOf(face, hb_ot_var_named_instance_get_subfamily_name_id(face, i));
}

std::vector<float> instanceCoords(hb_face_t* face, unsigned i, std::size_t axisCount) {
  std::vector<float> coords(axisCount);
  unsigned n = static_cast<unsigned>(axisCount);
  // Coordinates come in axis order, matching axesOf; a slot HarfBuzz does not fill stays 0.
  hb_ot_var_named_instance_get_design_coords(face, i, &n, coords.data());
  return coords;
}

std::string joined(const std::vector<std::string>& items) {
  std::string s;
  for (const std::string& item : items) s += (s.empty() ? "" : ", ") + item;
  return s;
}

// A variations text names a named instance when it has no '=' at all.
bool namesInstance(std::string_view text) { return text.find('=') == std::string_view::npos; }

// One item of a variations text as an axis setting; false when it is none.
// HarfBuzz reads the value as a float, so a number beyond the float range
// (wght=1e39) comes back infinite while 1e20 is read: every number is a
// setting, clamped to its axis however large, and only "inf" and "nan" spelt
// out are none. value, when given, receives the number as written.
bool readSetting(std::string_view item, hb_variation_t& v, double* value = nullptr) {
  if (item.empty() || !hb_variation_from_string(item.data(), static_cast<int>(item.size()), &v)) return false;
  // The number starts after the last '=' or blank: "wght=650" gives "650" and "wdth 80" gives
  // "80". Copying it into a string adds the terminator that strcasestr and strtod need, which a
  // view into the text lacks.
  const std::size_t cut = item.find_last_of("= \t");
  const std::string written(cut == std::string_view::npos ? item : item.substr(cut + 1));
  if (value) *value = v.value;
  if (std::isfinite(v.value)) return true;
  // An infinite result has two sources, told apart by spelling: "wght=inf" is refused, while
  // "wght=1e39" goes on to become the largest float, with value receiving 1e39.
  if (std::isnan(v.value) || strcasestr(written.c_str(), "inf") || strcasestr(written.c_str(), "nan")) return false;
  v.value = std::copysign(std::numeric_limits<float>::max(), v.value);
  if (value) *value = std::strtod(written.c_str(), nullptr);  // finite, or infinite past the double range
  return true;
}

// Design coordinates for a variations text: every axis at its default, then the
// axes the text names (clamped to their range), or a named instance's coordinates.
bool parseVariations(const Face& face, std::string_view text, std::vector<float>& coords, FontError& error) {
  const auto axes = axesOf(face.hbFace());
  // The low 16 bits are the face's place in its file; in FreeType's numbering the bits above them
  // select a named instance and would confuse a message.
  const std::string where = "'" + face.file() + "' face " + std::to_string(face.index() & 0xFFFF);
  if (axes.empty()) {
    error = failure(FontErrorCode::NotVariable, where + " has no variation axes");
    return false;
  }
  coords.resize(axes.size());
  // Starting from the defaults lets a text name only some axes: "wght=650" leaves the width where
  // the font puts it.
  for (std::size_t i = 0; i < axes.size(); ++i) coords[i] = axes[i].default_value;
  std::vector<std::string> axisTags;
  for (const auto& a : axes) axisTags.push_back(tagText(a.tag));

  if (namesInstance(text)) {
    const std::string_view name = trim(text);
    const unsigned count = hb_ot_var_get_named_instance_count(face.hbFace());
    std::vector<std::string> names;
    for (unsigned i = 0; i < count; ++i) {
      names.push_back(instanceName(face.hbFace(), i));
      // The lengths are compared first because name is a view without a terminator. Case is
      // ignored, so "bold" finds "Bold", and the first of several equal names wins.
      if (names.back().size() == name.size() && strncasecmp(names.back().c_str(), name.data(), name.size()) == 0) {
        coords = instanceCoords(face.hbFace(), i, axes.size());
        return true;
      }
    }
    error = failure(FontErrorCode::UnknownInstance, where + " has no named instance '" + std::string(name) + "'" +
                                                        (names.empty() ? "" : " (it has " + joined(names) + ")"));
    return false;
  }
  return eachItem(text, [&](std::string_view item) {
    hb_variation_t v;
    // An empty piece is refused as well, so "wght=650," fails at its trailing comma. coords may be
    // partly filled by then; the caller must drop it on false.
    if (!readSetting(item, v)) {
      error = failure(FontErrorCode::BadVariation, quoted(item) + " is not an axis setting (tag=number)");
      return false;
    }
    for (std::size_t i = 0; i < axes.size(); ++i) {
      if (axes[i].tag == v.tag) {
        // On an axis running from 100 to 900, wght=1000 becomes 900. A repeated axis overwrites
        // the earlier value, so the last one counts.
        coords[i] = std::clamp(v.value, axes[i].min_value, axes[i].max_value);
        return true;
      }
    }
    error = failure(FontErrorCode::UnknownAxis,
                    where + " has no axis '" + tagText(v.tag) + "' (its axes: " + joined(axisTags) + ")");
    return false;
  });
}

// The coordinates as text, every axis, in axis order; empty when all are at their default.
std::string variationText(const Face& face, const std::vector<float>& coords) {
  const auto axes = axesOf(face.hbFace());
  bool atDefault = true;
  std::string s;
  for (std::size_t i = 0; i < axes.size() && i < coords.size(); ++i) {
    // One axis away from its default is enough to have all of them written: with defaults 400 and
    // 100, coordinates 650 and 100 give "wght=650,wdth=100". The exact comparison works because
    // untouched coordinates are copies of the defaults.
    if (coords[i] != axes[i].default_value) atDefault = false;
    if (!s.empty()) s += ',';
    s += tagText(axes[i].tag);
    s += '=';
    s += number(coords[i]);
  }
  return atDefault ? std::string() : s;
}

// The number a setup key goes by in caches; the same key always gets the same number.
std::uint32_t serialOf(const std::string& key) {
  static std::map<std::string, std::uint32_t> serials;
  auto it = serials.find(key);
  // Numbers start at 1 and follow the map's size. They stay unique because entries are never
  // erased; removing one would hand out a number already in use.
  if (it == serials.end()) it = serials.emplace(key, static_cast<std::uint32_t>(serials.size() + 1)).first;
  return it->second;
}

}  // namespace

std::shared_ptr<const FontSetup> makeFontSetup(const LOGFONTA& lf, const FontOptions& options, FontError& error) {
  error = FontError{};
  // Null here comes with no error and means there is nothing to set up. Callers must look at error
  // to tell this from a failure.
  if (options == FontOptions{}) return nullptr;
  auto setup = std::make_shared<FontSetup>();
  std::string& key = setup->key;

  // The finite test is needed for NaN, which compares false with everything and would pass the
  // range test. Exactly one million is still accepted.
  if (!std::isfinite(options.letterSpacing) || std::fabs(options.letterSpacing) > 1e6) {
    error = failure(FontErrorCode::BadLetterSpacing, "letter spacing " + number(options.letterSpacing) +
                                                         " is not a number of pixels within a million");
    return nullptr;
  }
  setup->letterSpacing = options.letterSpacing;

  if (!options.language.empty()) {
    if (!isLanguageTag(options.language)) {
      error = failure(FontErrorCode::BadLanguage, "'" + options.language + "' is not a BCP 47 language tag");
      return nullptr;
    }
    setup->language = hb_language_from_string(options.language.c_str(), static_cast<int>(options.language.size()));
    setup->languageTag = options.language;
  }
  if (!options.script.empty()) {
    const std::string& s = options.script;
    if (s.size() != 4 || !std::all_of(s.begin(), s.end(), isAlpha)) {
      error = failure(FontErrorCode::BadScript, "'" + s + "' is not an ISO 15924 script tag (four letters)");
      return nullptr;
    }
    // HarfBuzz normalises the case, so "latn" and "Latn" resolve to the same script and later give
    // the same key text.
    setup->script = hb_script_from_string(s.c_str(), 4);
  }
  if (!options.direction.empty()) {
    if (strcasecmp(options.direction.c_str(), "ltr") == 0) {
      setup->direction = HB_DIRECTION_LTR;
    } else if (strcasecmp(options.direction.c_str(), "rtl") == 0) {
      setup->direction = HB_DIRECTION_RTL;
    } else {
      error = failure(FontErrorCode::BadDirection, "'" + options.direction + "' is not a direction (ltr or rtl)");
      return nullptr;
    }
  }
  // Blank text means no features, but an empty piece among others is an error: "kern,,liga" is
  // refused.
  if (!trim(options.features).empty()) {
    const bool ok = eachItem(options.features, [&](std::string_view item) {
      hb_feature_t f;
      if (item.empty() || !hb_feature_from_string(item.data(), static_cast<int>(item.size()), &f)) {
        error = failure(FontErrorCode::BadFeature, quoted(item) + " is not a feature (tag, -tag, tag=N, tag[start:end])");
        return false;
      }
      setup->features.push_back(f);
      // "kern" keeps the global start and end, while "kern[3:5]" has 3 and 5 and sets the flag.
      // One such feature marks the whole setup.
      if (f.start != HB_FEATURE_GLOBAL_START || f.end != HB_FEATURE_GLOBAL_END) setup->rangedFeatures = true;
      return true;
    });
    if (!ok) return nullptr;
  }

  // The primary face: the file's face, or fontconfig's match when only its
  // coordinates change.
  Face* base = nullptr;
  if (!options.fontFile.empty()) {
    // An index above 65535 would spill into the bits FreeType reads as a named instance, so it is
    // stopped before the file is opened.
    if (options.faceIndex < 0 || options.faceIndex > 0xFFFF) {
      error = failure(FontErrorCode::FaceIndexOutOfRange,
                      "face index " + std::to_string(options.faceIndex) + " is out of range (0 to 65535)");
      return nullptr;
    }
    base = faceStore().get(options.fontFile, options.faceIndex, &error);
    if (!base) {
      // The store's own error is more precise and is kept; this general one is used just when the
      // store set none.
      if (!error) error = failure(FontErrorCode::UnreadableFont, "'" + options.fontFile + "' cannot be read");
      return nullptr;
    }
  } else if (!trim(options.variations).empty()) {
    Match match(MatchKey{lf.lfFaceName, lf.lfWeight, lf.lfItalic != 0, lf.lfCharSet, lf.lfPitchAndFamily});
    base = match.primary();
    if (!base) {
      error = failure(FontErrorCode::NoFace, "no installed face matches '" + lf.lfFaceName + "'");
      return nullptr;
    }
  }
  // Still null when neither a file nor variations were given; the setup then carries shaping
  // changes and spacing alone.
  setup->primary = base;
  if (!trim(options.variations).empty()) {
    std::vector<float> coords;
    if (!parseVariations(*base, options.variations, coords, error)) return nullptr;
    // The text is built from the clamped coordinates, not from the user's spelling, so different
    // requests that land on the same coordinates pass the same text.
    setup->primary = faceStore().variation(base, coords, variationText(*base, coords));
    if (!setup->primary) {
      error = failure(FontErrorCode::UnreadableFont, "'" + base->file() + "' cannot be used at those coordinates");
      return nullptr;
    }
  }

  // Everything shaping and drawing see, in one text.
  if (setup->primary) key += "face=" + std::to_string(setup->primary->id()) + ";";
  // Features enter the key in the order given, so "kern,-liga" and "-liga,kern" are two different
  // setups.
  for (const hb_feature_t& f : setup->features) {
    char text[128];
    hb_feature_to_string(const_cast<hb_feature_t*>(&f), text, sizeof text);
    key += "feature=" + std::string(text) + ";";
  }
  // Values at their default add nothing. Face 7 with ss01 and a spacing of 2 gives
  // "face=7;feature=ss01;spacing=2;".
  if (setup->letterSpacing != 0) key += "spacing=" + number(setup->letterSpacing) + ";";
  // The tag as spelled: fonts that shape alike but report their language differently stay apart.
  if (setup->language != HB_LANGUAGE_INVALID) key += "language=" + setup->languageTag + ";";
  if (setup->script != HB_SCRIPT_INVALID) key += "script=" + tagText(setup->script) + ";";
  if (setup->direction != HB_DIRECTION_INVALID) key += "direction=" + std::string(hb_direction_to_string(setup->direction)) + ";";
  // Options that differ from the default yet ask for nothing, such as a features text of blanks,
  // still get a setup and a number, under an empty key.
  setup->serial = serialOf(key);
  return setup;
}

std::vector<AxisSetting> axisSettings(std::string_view text) {
  std::vector<AxisSetting> settings;
  if (trim(text).empty() || namesInstance(text)) return settings;
  eachItem(text, [&](std::string_view item) {
    hb_variation_t v;
    double value = 0;
    // Values are reported as written, without clamping, since no face is known here. Returning
    // true after a refused item keeps the walk going to the next one.
    if (readSetting(item, v, &value)) settings.push_back(AxisSetting{tagText(v.tag), value});
    return true;
  });
  return settings;
}

bool faceDetails(int faceId, FontDetails& d) {
  const Face* f = faceStore().byId(faceId);
  // An unknown id leaves d untouched; past this point it is reset before being filled.
  if (!f) return false;
  hb_face_t* hb = f->hbFace();
  FT_Face ft = f->ft();
  d = FontDetails{};
  d.file = f->file();
  d.faceIndex = f->index() & 0xFFFF;
  d.faceCount = static_cast<int>(ft->num_faces);
  auto name = [&](hb_ot_name_id_t preferred, hb_ot_name_id_t plain, const char* fallback) {
    // The typographic names come first because the plain family and subfamily names may split a
    // large family into groups of four styles. FreeType's own name can be null, hence the test on
    // fallback.
    std::string s = nameOf(hb, preferred);
    if (s.empty()) s = nameOf(hb, plain);
    if (s.empty() && fallback) s = fallback;
    return s;
  };
  d.family = name(HB_OT_NAME_ID_TYPOGRAPHIC_FAMILY, HB_OT_NAME_ID_FONT_FAMILY, ft->family_name);
  d.style = name(HB_OT_NAME_ID_TYPOGRAPHIC_SUBFAMILY, HB_OT_NAME_ID_FONT_SUBFAMILY, ft->style_name);
  d.fullName = nameOf(hb, HB_OT_NAME_ID_FULL_NAME);
  const char* ps = FT_Get_Postscript_Name(ft);
  d.postScriptName = ps ? ps : nameOf(hb, HB_OT_NAME_ID_POSTSCRIPT_NAME);
  d.unitsPerEm = f->upem();
  d.ascent = f->ascentUnits();
  d.descent = f->descentUnits();
  d.hheaAscender = ft->ascender;
  d.hheaDescender = ft->descender;
  // FreeType's height spans ascender to descender plus the gap, and the descender is normally
  // negative: 1200 - 900 + (-200) leaves 100.
  d.lineGap = ft->height - ft->ascender + ft->descender;
  // The two heights exist from table version 2 on, and FreeType marks a missing table with version
  // 0xFFFF. Otherwise both fields stay empty rather than 0.
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2)); os2 && os2->version != 0xFFFFu && os2->version >= 2) {
    d.xHeight = os2->sxHeight;
    d.capHeight = os2->sCapHeight;
  }
  d.glyphCount = static_cast<int>(ft->num_glyphs);
  const char* format = FT_Get_Font_Format(ft);
  d.outlineFormat = format ? format : "";
  d.variation = f->variation();

  const auto axes = axesOf(hb);
  unsigned coordCount = 0;
  const float* coords = hb_font_get_var_coords_design(f->hb(), &coordCount);
  for (std::size_t i = 0; i < axes.size(); ++i) {
    FontAxis a;
    a.tag = tagText(axes[i].tag);
    a.name = nameOf(hb, axes[i].name_id);
    a.minimum = axes[i].min_value;
    a.defaultValue = axes[i].default_value;
    a.maximum = axes[i].max_value;
    // HarfBuzz gives null when no design coordinates were set on the font, and the face then
    // stands at its defaults.
    a.value = coords && i < coordCount ? coords[i] : axes[i].default_value;
    a.hidden = (axes[i].flags & HB_OT_VAR_AXIS_FLAG_HIDDEN) != 0;
    d.axes.push_back(std::move(a));
  }
  const unsigned instances = hb_ot_var_get_named_instance_count(hb);
  for (unsigned i = 0; i < instances; ++i) {
    FontInstance inst;
    inst.name = instanceName(hb, i);
    inst.postScriptName = nameOf(hb, hb_ot_var_named_instance_get_postscript_name_id(hb, i));
    for (float c : instanceCoords(hb, i, axes.size())) inst.coordinates.push_back(c);
    d.instances.push_back(std::move(inst));
  }
  auto featureTags = [&](hb_tag_t table) {
    std::vector<std::string> tags;
    hb_tag_t buf[64];
    unsigned start = 0;
    for (;;) {
      unsigned n = 64;
      // n is the room on the way in and the number written on the way out, while total counts all
      // tags. With 150 tags the rounds bring 64, 64 and 22; the test for n == 0 ends the loop if a
      // round brings none.
      const unsigned total = hb_ot_layout_table_get_feature_tags(hb, table, start, &n, buf);
      for (unsigned k = 0; k < n; ++k) tags.push_back(tagText(buf[k]));
      start += n;
      if (n == 0 || start >= total) break;
    }
    // A table can list a tag several times, for different scripts or languages. unique removes
    // only neighbours, so the sort must come first.
    std::sort(tags.begin(), tags.end());
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
    return tags;
  };
  d.gsubFeatures = featureTags(HB_OT_TAG_GSUB);
  d.gposFeatures = featureTags(HB_OT_TAG_GPOS);
  return true;
}

}  // namespace fontengine
