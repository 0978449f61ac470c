// Matching logical fonts to installed faces, per-character fallback, and the
// list of installed families with their character sets.

#include "font/private/font_match.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <strings.h>

#include "win32/charset.h"
#include "font/private/face.h"

namespace fontengine {

namespace {

// Font files queued for fontconfig's application set, added before fontconfig
// is next asked anything.
std::vector<std::string>& queuedFiles() {
  // Built on the first call, so a file can be queued before fontconfig has been initialised.
  static std::vector<std::string> files;
  return files;
}

// fontconfig initialised, with every queued font file added: whatever is asked
// next sees the same faces it would have seen had the files been added at once.
bool fontconfigReady() {
  // FcInit runs once and its result is kept: after a failure every later call returns false and
  // the queue is left as it is.
  static bool ok = FcInit() == FcTrue;
  if (ok && !queuedFiles().empty()) {
    std::vector<std::string> files;
    // The swap empties the queue before the files are added, so each is handed to fontconfig once,
    // and one it refuses is not tried again.
    files.swap(queuedFiles());
    for (const std::string& f : files) FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(f.c_str()));
  }
  return ok;
}

// Zero and negative weights count as normal and the top is cut at 1000: 0 gives 400, 1200 gives
// 1000. Matching and the synthetic bold test both go through here, so they agree on what was asked
// for.
LONG effectiveWeight(LONG w) { return w <= 0 ? FW_NORMAL : std::min<LONG>(w, 1000); }

// The language whose faces serve a character set; null when any face will do.
const char* languageOf(BYTE charset) {
  const CharsetInfo* info = CharsetByNumber(charset);
  return info ? info->language : nullptr;
}

// Null when the pattern says it is not an outline font, names no file, or the store gives no face.
// A pattern without FC_OUTLINE is let through. The strings read here belong to the pattern and
// must not be freed.
Face* openPattern(FcPattern* pat) {
  FcBool outline = FcFalse;
  if (FcPatternGetBool(pat, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline) return nullptr;
  FcChar8* file = nullptr;
  if (FcPatternGetString(pat, FC_FILE, 0, &file) != FcResultMatch || !file) return nullptr;
  int index = 0;
  FcPatternGetInteger(pat, FC_INDEX, 0, &index);
  // The index goes to the store whole, with any named instance fontconfig put in its high 16 bits.
  Face* face = faceStore().get(reinterpret_cast<const char*>(file), index);
  if (face) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(pat, FC_FAMILY, 0, &family) == FcResultMatch && family)
      face->setFamily(reinterpret_cast<const char*>(family));
  }
  return face;
}

}  // namespace

StyledFace styled(Face* face, LONG weight, bool italic) {
  StyledFace s;
  s.face = face;
  if (face) {
    // Bold is synthesised when the request reaches 600 and the face does not: 700 on a 400 face is
    // emboldened, while 700 on a 600 face and 500 on a 400 face are left alone.
    s.syntheticBold = effectiveWeight(weight) >= FW_SEMIBOLD && face->weight() < FW_SEMIBOLD;
    s.syntheticItalic = italic && !face->italic();
  }
  return s;
}

// Keeps the key and nothing more; the costly sort waits for the first primary() or fallbackFor().
Match::Match(const MatchKey& key) : key_(key) {}

void Match::sort() {
  if (sortDone_) return;
  // Set before the work, so a failed sort is not repeated at each call.
  sortDone_ = true;
  const MatchKey& key = key_;
  if (!fontconfigReady()) return;
  FcPattern* pat = FcPatternCreate();
  if (!key.face.empty()) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(key.face.c_str()));
  // fontconfig has its own weight scale, on which 400 is 80 and 700 is 200, hence the conversion.
  FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(effectiveWeight(key.weight)));
  FcPatternAddInteger(pat, FC_SLANT, key.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if (const char* lang = languageOf(key.charset))
    FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
  // The low two bits hold the pitch and the higher ones the family class, so 0x31 still counts as
  // fixed pitch.
  if ((key.pitch & 3) == FIXED_PITCH) FcPatternAddInteger(pat, FC_SPACING, FC_MONO);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  // Both substitutions must come before the sort: the first applies the configured rules and
  // aliases, the second fills in what is still unset.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  // FcFalse turns trimming off. A trimmed list drops faces whose characters earlier ones cover,
  // and those would be missed when an earlier face cannot be opened. The set is kept for
  // fallbackFor() and freed in the destructor.
  sorted_ = FcFontSort(nullptr, pat, FcFalse, nullptr, &result);
  FcPatternDestroy(pat);
  if (!sorted_) return;
  for (int i = 0; i < sorted_->nfont; ++i) {
    if (Face* f = openPattern(sorted_->fonts[i])) {
      primary_ = f;
      // Fallback starts just after this position: if patterns 0 and 1 do not open and 2 does, it
      // looks from 3 on.
      primaryIndex_ = i;
      break;
    }
  }
}

Match::~Match() {
  if (sorted_) FcFontSetDestroy(sorted_);
}

Face* Match::primary() {
  sort();
  return primary_;
}

// Looks past the primary face, without testing the primary itself, and remembers the answer for
// each character.
Face* Match::fallbackFor(char32_t cp) {
  sort();
  auto it = fallback_.find(cp);
  if (it != fallback_.end()) return it->second;
  Face* found = nullptr;
  if (sorted_) {
    for (int i = primaryIndex_ + 1; i < sorted_->nfont && !found; ++i) {
      FcCharSet* cs = nullptr;
      if (FcPatternGetCharSet(sorted_->fonts[i], FC_CHARSET, 0, &cs) != FcResultMatch || !cs) continue;
      // The pattern's character set is tested first, so faces without the character are not opened
      // for it. The opened face must then confirm it, or the search goes on.
      if (!FcCharSetHasChar(cs, cp)) continue;
      Face* f = openPattern(sorted_->fonts[i]);
      if (f && f->hasChar(cp)) found = f;
    }
  }
  // A null result is stored too, so a character no face has is searched for once.
  fallback_.emplace(cp, found);
  return found;
}

void queueApplicationFontFile(const std::string& fileName) { queuedFiles().push_back(fileName); }

bool addApplicationFontFile(const std::string& fileName, int& added) {
  added = 0;
  // This also adds the queued files, so it must run before the first count or they would be
  // counted as this file's faces.
  if (!fontconfigReady()) return false;
  FcFontSet* before = FcConfigGetFonts(nullptr, FcSetApplication);
  // The number is copied because adding a file can change the set itself; 3 faces before and 5
  // after give 2.
  const int n0 = before ? before->nfont : 0;
  if (!FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(fileName.c_str()))) return false;
  FcFontSet* after = FcConfigGetFonts(nullptr, FcSetApplication);
  added = (after ? after->nfont : 0) - n0;
  return true;
}

std::vector<FamilyInfo> listFamilies() {
  std::vector<FamilyInfo> out;
  if (!fontconfigReady()) return out;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddBool(pat, FC_OUTLINE, FcTrue);
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_LANG, FC_SPACING, nullptr);
  FcFontSet* set = FcFontList(nullptr, pat, os);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  if (!set) return out;
  std::map<std::string, FamilyInfo> byName;
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || !family) continue;
    // Faces with the same family spelling share one entry: their character sets are united, and
    // one monospaced face marks the family as fixed pitch.
    FamilyInfo& info = byName[reinterpret_cast<const char*>(family)];
    info.name = reinterpret_cast<const char*>(family);
    int spacing = 0;
    if (FcPatternGetInteger(set->fonts[i], FC_SPACING, 0, &spacing) == FcResultMatch && spacing == FC_MONO)
      info.fixedPitch = true;
    FcLangSet* ls = nullptr;
    if (FcPatternGetLangSet(set->fonts[i], FC_LANG, 0, &ls) == FcResultMatch && ls) {
      for (const CharsetInfo& cs : Charsets()) {
        // FcLangEqual asks for the exact language; a match that differs in territory, such as
        // zh-tw for zh-cn, does not count.
        if (cs.listed && FcLangSetHasLang(ls, reinterpret_cast<const FcChar8*>(cs.language)) == FcLangEqual &&
            std::find(info.charsets.begin(), info.charsets.end(), cs.number) == info.charsets.end())
          info.charsets.push_back(cs.number);
      }
    }
  }
  FcFontSetDestroy(set);
  for (auto& [name, info] : byName) {
    // Every family thus leaves with at least one character set.
    if (info.charsets.empty()) info.charsets.push_back(DEFAULT_CHARSET);
    // Keep the chooser's order for the character sets, whatever order the faces came in.
    std::sort(info.charsets.begin(), info.charsets.end(), [](BYTE a, BYTE b) {
      auto rank = [](BYTE c) {
        const CharsetInfo* entry = CharsetByNumber(c);
        // The rank is the entry's position in the table; a number not in the table ranks after all
        // that are.
        return entry ? entry - Charsets().data() : std::ssize(Charsets());
      };
      return rank(a) < rank(b);
    });
    out.push_back(std::move(info));
  }
  std::sort(out.begin(), out.end(), [](const FamilyInfo& a, const FamilyInfo& b) {
    return strcasecmp(a.name.c_str(), b.name.c_str()) < 0;
  });
  return out;
}

}  // namespace fontengine

namespace fontengine {

std::vector<InstalledFace> installedFaces() {
  std::vector<InstalledFace> out;
  if (!fontconfigReady()) return out;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddBool(pat, FC_OUTLINE, FcTrue);
  // FcFontList returns just the properties named here, so one read in the loop below must be
  // listed.
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_VARIABLE, nullptr);
  FcFontSet* set = FcFontList(nullptr, pat, os);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  if (!set) return out;
  // Copies the string, since the set that owns it is destroyed before the list is returned; a
  // missing property gives an empty string.
  auto text = [](FcPattern* p, const char* object) {
    FcChar8* s = nullptr;
    return FcPatternGetString(p, object, 0, &s) == FcResultMatch && s ? std::string(reinterpret_cast<const char*>(s))
                                                                      : std::string();
  };
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* p = set->fonts[i];
    InstalledFace face;
    face.family = text(p, FC_FAMILY);
    face.style = text(p, FC_STYLE);
    face.file = text(p, FC_FILE);
    int index = 0;
    FcPatternGetInteger(p, FC_INDEX, 0, &index);
    FcBool variable = FcFalse;
    FcPatternGetBool(p, FC_VARIABLE, 0, &variable);
    // fontconfig numbers a variable face's named instances in the index's high
    // 16 bits; the face is the low 16 bits.
    face.faceIndex = index & 0xFFFF;
    // An index of 0x00020001 is face 1 with a high half of 2, so the style is taken as the
    // instance's name.
    if ((index >> 16) != 0) {
      face.namedInstance = face.style;
      face.variable = true;
    } else {
      face.variable = variable == FcTrue;
    }
    if (!face.file.empty()) out.push_back(std::move(face));
  }
  FcFontSetDestroy(set);
  std::sort(out.begin(), out.end(), [](const InstalledFace& a, const InstalledFace& b) {
    const int family = strcasecmp(a.family.c_str(), b.family.c_str());
    if (family != 0) return family < 0;
    // Ties within a family are broken by exact comparison, which keeps the order steady whatever
    // order fontconfig lists the faces in.
    return std::tie(a.style, a.file, a.faceIndex, a.namedInstance) <
           std::tie(b.style, b.file, b.faceIndex, b.namedInstance);
  });
  return out;
}

}  // namespace fontengine
