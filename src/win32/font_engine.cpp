// Font matching (fontconfig), shaping (HarfBuzz) and glyph outlines (FreeType).
//
// Units: FreeType loads outlines unscaled, in font units with y upwards. One step,
// FaceScale, turns font units into pixels (y downwards) for a given em size, so
// every coordinate is rounded exactly once, at the end.

#include "win32/font_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <strings.h>
#include <fstream>
#include <list>
#include <map>
#include <tuple>
#include <unordered_map>

#include "win32/outline_sink.h"
#include "win32/utf8.h"

namespace fontengine {

namespace {

// Shear of a synthesised italic: about 12 degrees, as FreeType's oblique.
constexpr double kObliqueShear = 0.2126;
// Em size for a logical font of height 0.
constexpr double kDefaultEmPixels = 12.0;
// Realized fonts kept for reuse (each is small; faces are shared).
constexpr std::size_t kRealizedFontLimit = 64;
// Default bound of the glyph outline cache.
constexpr std::size_t kDefaultGlyphCacheBytes = 64u << 20;

std::int64_t roundToInt64(double v) {
  constexpr double lim = 9.0e18;
  if (std::isnan(v)) return 0;
  return std::llround(std::clamp(v, -lim, lim));
}

// ---------------------------------------------------------------------------
// Faces

FT_Library freetype() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

}  // namespace

// An opened font file face: FreeType for outlines, HarfBuzz for shaping, both on
// the same bytes in memory.
class Face {
 public:
  static std::unique_ptr<Face> open(const std::string& file, int index) {
    if (!freetype()) return nullptr;
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return nullptr;
    const std::streamoff length = in.tellg();
    if (length <= 0 || length > (std::streamoff{1} << 30)) return nullptr;  // no font file is a gigabyte
    std::vector<unsigned char> bytes(static_cast<std::size_t>(length));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) return nullptr;
    auto f = std::unique_ptr<Face>(new Face());
    f->file_ = file;
    f->index_ = index;
    f->bytes_ = std::move(bytes);
    if (FT_New_Memory_Face(freetype(), f->bytes_.data(), static_cast<FT_Long>(f->bytes_.size()), index, &f->ft_) != 0) {
      f->ft_ = nullptr;
      return nullptr;
    }
    if (!FT_IS_SCALABLE(f->ft_) || f->ft_->units_per_EM == 0) return nullptr;
    f->blob_ = hb_blob_create(reinterpret_cast<const char*>(f->bytes_.data()),
                              static_cast<unsigned>(f->bytes_.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    f->hbFace_ = hb_face_create(f->blob_, static_cast<unsigned>(index) & 0xFFFFu);
    f->hbFont_ = hb_font_create(f->hbFace_);
    f->upem_ = f->ft_->units_per_EM;
    hb_font_set_scale(f->hbFont_, f->upem_, f->upem_);
    f->readMetrics();
    return f;
  }

  ~Face() {
    if (hbFont_) hb_font_destroy(hbFont_);
    if (hbFace_) hb_face_destroy(hbFace_);
    if (blob_) hb_blob_destroy(blob_);
    if (ft_) FT_Done_Face(ft_);
  }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  FT_Face ft() const { return ft_; }
  hb_font_t* hb() const { return hbFont_; }
  int upem() const { return upem_; }
  int ascentUnits() const { return ascent_; }
  int descentUnits() const { return descent_; }
  int weight() const { return weight_; }
  bool italic() const { return italic_; }
  const std::string& file() const { return file_; }
  int index() const { return index_; }
  // The id PathSource records carry; set when the face store keeps the face.
  int id() const { return id_; }
  void setId(int id) { id_ = id; }
  const std::string& family() const { return family_; }
  void setFamily(std::string f) { family_ = std::move(f); }
  int underlinePos() const { return ulPos_; }
  int underlineThickness() const { return ulThick_; }
  int strikePos() const { return stPos_; }
  int strikeSize() const { return stSize_; }

  bool hasChar(char32_t cp) const {
    hb_codepoint_t g = 0;
    return hb_font_get_nominal_glyph(hbFont_, cp, &g) && g != 0;
  }

 private:
  Face() = default;

  void readMetrics() {
    // Ascent and descent as the platform takes them: the OS/2 win metrics, the
    // horizontal header where those are zero, the em box as the last resort.
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft_, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFFu) {
      ascent_ = os2->usWinAscent;
      descent_ = os2->usWinDescent;
      weight_ = os2->usWeightClass;
      stPos_ = os2->yStrikeoutPosition;
      stSize_ = os2->yStrikeoutSize;
    }
    if (ascent_ == 0 && descent_ == 0) {
      ascent_ = ft_->ascender;
      descent_ = -ft_->descender;
    }
    if (ascent_ <= 0 && descent_ <= 0) {
      ascent_ = upem_ * 4 / 5;
      descent_ = upem_ - ascent_;
    }
    if (weight_ <= 0) weight_ = (ft_->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
    italic_ = (ft_->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    ulPos_ = ft_->underline_position;
    ulThick_ = ft_->underline_thickness;
    if (ulThick_ <= 0) {
      ulThick_ = std::max(1, upem_ / 20);
      ulPos_ = -upem_ / 10;
    }
    if (stSize_ <= 0) {
      stSize_ = ulThick_;
      stPos_ = upem_ / 4 + stSize_ / 2;
    }
    family_ = ft_->family_name ? ft_->family_name : "";
  }

  std::string file_;
  std::string family_;
  std::vector<unsigned char> bytes_;
  FT_Face ft_ = nullptr;
  hb_blob_t* blob_ = nullptr;
  hb_face_t* hbFace_ = nullptr;
  hb_font_t* hbFont_ = nullptr;
  int index_ = 0;
  int id_ = -1;
  int upem_ = 0;
  int ascent_ = 0;
  int descent_ = 0;
  int weight_ = 0;
  bool italic_ = false;
  int ulPos_ = 0;
  int ulThick_ = 0;
  int stPos_ = 0;
  int stSize_ = 0;
};

namespace {

// Opened faces by (file, index); a file that fails to open is remembered as such.
class FaceStore {
 public:
  Face* get(const std::string& file, int index) {
    auto key = std::make_pair(file, index);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second.get();
    auto face = Face::open(file, index);
    Face* raw = face.get();
    if (raw) {
      raw->setId(static_cast<int>(byId_.size()));
      byId_.push_back(raw);
    }
    faces_.emplace(std::move(key), std::move(face));
    return raw;
  }

  // Faces are never closed, so an id stays valid for the life of the process.
  Face* byId(int id) const {
    return id >= 0 && static_cast<std::size_t>(id) < byId_.size() ? byId_[static_cast<std::size_t>(id)] : nullptr;
  }

 private:
  std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces_;
  std::vector<Face*> byId_;
};

FaceStore& faceStore() {
  static FaceStore store;
  return store;
}

// ---------------------------------------------------------------------------
// Glyph outline cache: outlines in pixels relative to the glyph origin, keyed by
// face, em size, synthetic style and glyph; bounded by bytes, least recently used
// out first.

struct GlyphKey {
  const Face* face;
  double em;
  bool bold;
  bool italic;
  std::uint32_t glyph;
  bool operator==(const GlyphKey& o) const {
    return face == o.face && em == o.em && bold == o.bold && italic == o.italic && glyph == o.glyph;
  }
};

struct GlyphKeyHash {
  std::size_t operator()(const GlyphKey& k) const {
    std::uint64_t emBits;
    std::memcpy(&emBits, &k.em, sizeof emBits);
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(k.face);
    h = h * 0x9E3779B97F4A7C15ull ^ emBits;
    h = h * 0x9E3779B97F4A7C15ull ^ (std::uint64_t(k.glyph) << 2 | (k.bold ? 1 : 0) | (k.italic ? 2 : 0));
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

struct CachedGlyph {
  GlyphKey key;
  PathData outline;
  std::size_t bytes;
  LONG minX, minY, maxX, maxY;  // the outline's bounds (0 when it is empty)
};

class GlyphCache {
 public:
  const CachedGlyph* find(const GlyphKey& key) {
    auto it = index_.find(key);
    if (it == index_.end()) {
      ++misses_;
      return nullptr;
    }
    ++hits_;
    lru_.splice(lru_.begin(), lru_, it->second);
    return &*it->second;
  }

  const CachedGlyph* insert(const GlyphKey& key, PathData&& outline) {
    const std::size_t bytes = sizeof(CachedGlyph) + 64 + outline.points.capacity() * sizeof(TPoint) +
                              outline.types.capacity();
    LONG minX = 0, minY = 0, maxX = 0, maxY = 0;
    if (!outline.points.empty()) {
      minX = maxX = outline.points[0].X;
      minY = maxY = outline.points[0].Y;
      for (const TPoint& p : outline.points) {
        minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
      }
    }
    lru_.push_front(CachedGlyph{key, std::move(outline), bytes, minX, minY, maxX, maxY});
    index_[key] = lru_.begin();
    bytes_ += bytes;
    // Keep the newest entry even when it alone exceeds the bound: the caller is
    // about to copy it.
    while (bytes_ > limit_ && lru_.size() > 1) evictOldest();
    return &lru_.front();
  }

  void setLimit(std::size_t bytes) {
    limit_ = bytes;
    while (bytes_ > limit_ && !lru_.empty()) evictOldest();
  }

  void clear() {
    lru_.clear();
    index_.clear();
    bytes_ = 0;
  }

  GlyphCacheStats stats() const { return {lru_.size(), bytes_, limit_, hits_, misses_}; }

 private:
  void evictOldest() {
    bytes_ -= lru_.back().bytes;
    index_.erase(lru_.back().key);
    lru_.pop_back();
  }

  std::list<CachedGlyph> lru_;
  std::unordered_map<GlyphKey, std::list<CachedGlyph>::iterator, GlyphKeyHash> index_;
  std::size_t bytes_ = 0;
  std::size_t limit_ = kDefaultGlyphCacheBytes;
  std::uint64_t hits_ = 0;
  std::uint64_t misses_ = 0;
};

GlyphCache& glyphCache() {
  static GlyphCache cache;
  return cache;
}

// ---------------------------------------------------------------------------
// Contour walking: the outline's points and on/off-curve tags become sink calls.
// Works on pixel coordinates in doubles, so implied on-curve points between two
// quadratic control points are exact midpoints.

void walkContour(const PointF* p, const char* tags, int n, OutlineSink& sink) {
  if (n < 2) return;  // a lone point (an anchor) has no segment
  auto tagOf = [&](int i) { return FT_CURVE_TAG(tags[i]); };
  auto mid = [](PointF a, PointF b) { return PointF{(a.x + b.x) / 2, (a.y + b.y) / 2}; };

  int first = 0;
  int limit = n - 1;
  PointF start = p[0];
  if (tagOf(0) == FT_CURVE_TAG_CUBIC) return;  // malformed: cannot start on a cubic control
  if (tagOf(0) == FT_CURVE_TAG_CONIC) {
    // Starts off-curve: begin at the last point when that is on-curve, otherwise
    // at the implied midpoint between the last and the first control point.
    if (tagOf(limit) == FT_CURVE_TAG_ON) {
      start = p[limit];
      --limit;
    } else {
      start = mid(p[0], p[limit]);
    }
    first = -1;  // the first point is processed as a control point below
  }
  sink.moveTo(start);

  int i = first + 1;
  while (i <= limit) {
    switch (tagOf(i)) {
      case FT_CURVE_TAG_ON:
        sink.lineTo(p[i]);
        ++i;
        break;
      case FT_CURVE_TAG_CONIC: {
        PointF control = p[i++];
        for (;;) {
          if (i > limit) {
            sink.quadTo(control, start);
            sink.close();
            return;
          }
          const PointF next = p[i];
          const int tag = tagOf(i);
          if (tag == FT_CURVE_TAG_ON) {
            sink.quadTo(control, next);
            ++i;
            break;
          }
          if (tag != FT_CURVE_TAG_CONIC) {  // malformed mix; end the figure here
            sink.close();
            return;
          }
          sink.quadTo(control, mid(control, next));
          control = next;
          ++i;
        }
        break;
      }
      default: {  // cubic: two control points, then an on-curve point or the start
        if (i + 1 > limit || tagOf(i + 1) != FT_CURVE_TAG_CUBIC) {
          sink.close();
          return;
        }
        const PointF c1 = p[i], c2 = p[i + 1];
        i += 2;
        if (i <= limit) {
          sink.cubicTo(c1, c2, p[i]);
          ++i;
        } else {
          sink.cubicTo(c1, c2, start);
          sink.close();
          return;
        }
        break;
      }
    }
  }
  sink.close();  // the straight segment back to the start is the close flag
}

// Loads one glyph unscaled and converts it to a pixel outline relative to its
// origin. Glyphs without an outline (bitmap-only, or empty) give an empty list.
PathData loadOutline(Face& face, std::uint32_t glyph, double em, bool bold, bool italic) {
  PathData out;
  FT_Face ft = face.ft();
  if (FT_Load_Glyph(ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return out;
  if (ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return out;
  FT_Outline& ol = ft->glyph->outline;
  if (ol.n_points <= 0 || ol.n_contours <= 0) return out;
  if (bold) FT_Outline_Embolden(&ol, std::max<FT_Pos>(1, face.upem() / 24));

  const double s = em / face.upem();
  std::vector<PointF> pts(static_cast<std::size_t>(ol.n_points));
  for (int i = 0; i < ol.n_points; ++i) {
    const double x = static_cast<double>(ol.points[i].x);
    const double y = static_cast<double>(ol.points[i].y);
    pts[static_cast<std::size_t>(i)] = PointF{(x + (italic ? y * kObliqueShear : 0.0)) * s, -y * s};
  }
  out.points.reserve(static_cast<std::size_t>(ol.n_points) * 2);
  out.types.reserve(static_cast<std::size_t>(ol.n_points) * 2);
  OutlineSink sink(out);
  int first = 0;
  for (int c = 0; c < ol.n_contours; ++c) {
    const int last = ol.contours[c];
    if (last < first || last >= ol.n_points) break;  // contour ends must grow and stay inside
    walkContour(&pts[static_cast<std::size_t>(first)], &ol.tags[first], last - first + 1, sink);
    first = last + 1;
  }
  sink.close();
  out.points.shrink_to_fit();
  out.types.shrink_to_fit();
  return out;
}

// ---------------------------------------------------------------------------
// Matching

const char* languageOf(BYTE charset) {
  switch (charset) {
    case SHIFTJIS_CHARSET: return "ja";
    case HANGEUL_CHARSET:
    case JOHAB_CHARSET: return "ko";
    case GB2312_CHARSET: return "zh-cn";
    case CHINESEBIG5_CHARSET: return "zh-tw";
    case HEBREW_CHARSET: return "he";
    case ARABIC_CHARSET: return "ar";
    case GREEK_CHARSET: return "el";
    case TURKISH_CHARSET: return "tr";
    case VIETNAMESE_CHARSET: return "vi";
    case THAI_CHARSET: return "th";
    case EASTEUROPE_CHARSET: return "pl";
    case RUSSIAN_CHARSET: return "ru";
    case BALTIC_CHARSET: return "lt";
    case ANSI_CHARSET: return "en";
    default: return nullptr;
  }
}

bool fontconfigReady() {
  static bool ok = FcInit() == FcTrue;
  return ok;
}

// What a match depends on: everything in the logical font but size and effects.
struct MatchKey {
  std::string face;
  LONG weight;
  bool italic;
  BYTE charset;
  BYTE pitch;
  bool operator<(const MatchKey& o) const {
    return std::tie(face, weight, italic, charset, pitch) < std::tie(o.face, o.weight, o.italic, o.charset, o.pitch);
  }
};

LONG effectiveWeight(LONG w) { return w <= 0 ? FW_NORMAL : std::min<LONG>(w, 1000); }

StyledFace styled(Face* face, LONG weight, bool italic) {
  StyledFace s;
  s.face = face;
  if (face) {
    s.syntheticBold = effectiveWeight(weight) >= FW_SEMIBOLD && face->weight() < FW_SEMIBOLD;
    s.syntheticItalic = italic && !face->italic();
  }
  return s;
}

Face* openPattern(FcPattern* pat) {
  FcBool outline = FcFalse;
  if (FcPatternGetBool(pat, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline) return nullptr;
  FcChar8* file = nullptr;
  if (FcPatternGetString(pat, FC_FILE, 0, &file) != FcResultMatch || !file) return nullptr;
  int index = 0;
  FcPatternGetInteger(pat, FC_INDEX, 0, &index);
  Face* face = faceStore().get(reinterpret_cast<const char*>(file), index);
  if (face) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(pat, FC_FAMILY, 0, &family) == FcResultMatch && family)
      face->setFamily(reinterpret_cast<const char*>(family));
  }
  return face;
}

// The faces fontconfig ranks for a logical font, best first; the first face that
// opens is the primary, the rest serve characters the primary lacks.
class Match {
 public:
  explicit Match(const MatchKey& key) : key_(key) {
    if (!fontconfigReady()) return;
    FcPattern* pat = FcPatternCreate();
    if (!key.face.empty()) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(key.face.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(effectiveWeight(key.weight)));
    FcPatternAddInteger(pat, FC_SLANT, key.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (const char* lang = languageOf(key.charset))
      FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    if ((key.pitch & 3) == FIXED_PITCH) FcPatternAddInteger(pat, FC_SPACING, FC_MONO);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    sorted_ = FcFontSort(nullptr, pat, FcFalse, nullptr, &result);
    FcPatternDestroy(pat);
    if (!sorted_) return;
    for (int i = 0; i < sorted_->nfont; ++i) {
      if (Face* f = openPattern(sorted_->fonts[i])) {
        primary_ = f;
        primaryIndex_ = i;
        break;
      }
    }
  }
  ~Match() {
    if (sorted_) FcFontSetDestroy(sorted_);
  }
  Match(const Match&) = delete;
  Match& operator=(const Match&) = delete;

  Face* primary() const { return primary_; }

  // The best-ranked face after the primary that has the character, or null.
  Face* fallbackFor(char32_t cp) {
    auto it = fallback_.find(cp);
    if (it != fallback_.end()) return it->second;
    Face* found = nullptr;
    if (sorted_) {
      for (int i = primaryIndex_ + 1; i < sorted_->nfont && !found; ++i) {
        FcCharSet* cs = nullptr;
        if (FcPatternGetCharSet(sorted_->fonts[i], FC_CHARSET, 0, &cs) != FcResultMatch || !cs) continue;
        if (!FcCharSetHasChar(cs, cp)) continue;
        Face* f = openPattern(sorted_->fonts[i]);
        if (f && f->hasChar(cp)) found = f;
      }
    }
    fallback_.emplace(cp, found);
    return found;
  }

  const MatchKey& key() const { return key_; }

 private:
  MatchKey key_;
  FcFontSet* sorted_ = nullptr;
  Face* primary_ = nullptr;
  int primaryIndex_ = -1;
  std::unordered_map<char32_t, Face*> fallback_;
};

// ---------------------------------------------------------------------------
// Realized fonts

bool isMarkOrIgnorable(hb_unicode_funcs_t* uf, char32_t cp) {
  switch (hb_unicode_general_category(uf, cp)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
    case HB_UNICODE_GENERAL_CATEGORY_CONTROL:
      return true;
    default:
      return (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF);
  }
}

bool isNeutralScript(hb_script_t s) {
  return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

class RealizedFontImpl final : public RealizedFont {
 public:
  RealizedFontImpl(const LOGFONTA& lf, std::shared_ptr<Match> match) : lf_(lf), match_(std::move(match)) {
    primary_ = styled(match_->primary(), lf.lfWeight, lf.lfItalic != 0);
    language_ = languageOf(lf.lfCharSet) ? hb_language_from_string(languageOf(lf.lfCharSet), -1)
                                         : hb_language_get_default();
    Face* f = primary_.face;
    const double cellUnits = f ? static_cast<double>(f->ascentUnits()) + f->descentUnits() : 1.0;
    if (lf.lfHeight < 0)
      em_ = -static_cast<double>(lf.lfHeight);
    else if (lf.lfHeight > 0 && f && cellUnits > 0)
      em_ = static_cast<double>(lf.lfHeight) * f->upem() / cellUnits;
    else
      em_ = kDefaultEmPixels;
    if (f) {
      const double s = em_ / f->upem();
      ascent_ = roundToInt64(f->ascentUnits() * s);
      descent_ = roundToInt64(f->descentUnits() * s);
      ulHeight_ = std::max<std::int64_t>(1, roundToInt64(f->underlineThickness() * s));
      ulTop_ = roundToInt64(-f->underlinePos() * s - f->underlineThickness() * s / 2);
      stHeight_ = std::max<std::int64_t>(1, roundToInt64(f->strikeSize() * s));
      stTop_ = roundToInt64(-f->strikePos() * s);
      family_ = f->family();
      file_ = f->file();
    }
    buffer_ = hb_buffer_create();
  }
  ~RealizedFontImpl() override { hb_buffer_destroy(buffer_); }

  double emPixels() const override { return em_; }
  std::int64_t ascent() const override { return ascent_; }
  std::int64_t descent() const override { return descent_; }
  const std::string& familyName() const override { return family_; }
  const std::string& fileName() const override { return file_; }
  const LOGFONTA& logFont() const override { return lf_; }
  void underlineBand(std::int64_t& top, std::int64_t& height) const override {
    top = ulTop_;
    height = ulHeight_;
  }
  void strikeOutBand(std::int64_t& top, std::int64_t& height) const override {
    top = stTop_;
    height = stHeight_;
  }

  std::int64_t layout(std::string_view utf8, std::vector<PlacedGlyph>& glyphs) override {
    // Measuring and drawing the same text come in pairs; keep the last layout.
    if (hasLast_ && utf8 == lastText_) {
      glyphs = lastGlyphs_;
      return lastWidth_;
    }
    glyphs.clear();
    std::int64_t width = 0;
    if (primary_.face) width = shapeLine(DecodeUtf8(utf8), glyphs);
    lastText_.assign(utf8);
    lastGlyphs_ = glyphs;
    lastWidth_ = width;
    hasLast_ = true;
    return width;
  }

  void appendOutline(const PlacedGlyph& g, std::int64_t ox, std::int64_t oy, PathData& path) override {
    if (!g.face.face) return;
    const GlyphKey key{g.face.face, em_, g.face.syntheticBold, g.face.syntheticItalic, g.glyph};
    const CachedGlyph* cached = glyphCache().find(key);
    if (!cached) cached = glyphCache().insert(key, loadOutline(*g.face.face, g.glyph, em_, key.bold, key.italic));
    const PathData* outline = &cached->outline;
    const std::int64_t x0 = ox + g.x, y0 = oy + g.y;
    const std::size_t base = path.points.size(), n = outline->points.size();
    path.points.resize(base + n);
    TPoint* dst = path.points.data() + base;
    const TPoint* src = outline->points.data();
    if (x0 + cached->minX >= INT32_MIN && x0 + cached->maxX <= INT32_MAX && y0 + cached->minY >= INT32_MIN &&
        y0 + cached->maxY <= INT32_MAX) {
      // The usual case: every point fits, a plain offset.
      const auto dx = static_cast<LONG>(x0), dy = static_cast<LONG>(y0);
      for (std::size_t i = 0; i < n; ++i) dst[i] = TPoint{src[i].X + dx, src[i].Y + dy};
    } else {
      // Sums in 64 bits, saturated at the 32-bit range as rounding saturates:
      // absurd sizes cannot wrap.
      auto clamp32 = [](std::int64_t v) {
        return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
      };
      for (std::size_t i = 0; i < n; ++i) dst[i] = TPoint{clamp32(src[i].X + x0), clamp32(src[i].Y + y0)};
    }
    path.types.insert(path.types.end(), outline->types.begin(), outline->types.end());
    if (n > 0)
      path.sources.push_back(PathSource{static_cast<int>(base), static_cast<int>(n), static_cast<int>(g.cluster),
                                        g.codePoint, g.glyph, g.face.face->id()});
  }

 private:
  struct Run {
    std::size_t start;
    std::size_t length;
    StyledFace face;
    hb_script_t script;
  };

  StyledFace faceFor(char32_t cp, hb_unicode_funcs_t* uf, const StyledFace* previous) {
    if (primary_.face->hasChar(cp)) return primary_;
    // Marks, joiners, selectors and controls stay with the character before them.
    if (isMarkOrIgnorable(uf, cp)) {
      if (previous && previous->face->hasChar(cp)) return *previous;
      if (previous) return *previous;
      return primary_;
    }
    if (Face* f = match_->fallbackFor(cp)) return styled(f, lf_.lfWeight, lf_.lfItalic != 0);
    return primary_;  // nobody has it: the primary's missing-glyph outline
  }

  std::int64_t shapeLine(const std::u32string& text, std::vector<PlacedGlyph>& glyphs) {
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    // Itemise into runs of one face and one script; neutral characters join the
    // run around them.
    std::vector<Run> runs;
    hb_script_t current = HB_SCRIPT_COMMON;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char32_t cp = text[i];
      const StyledFace face = faceFor(cp, uf, runs.empty() ? nullptr : &runs.back().face);
      hb_script_t sc = hb_unicode_script(uf, cp);
      if (isNeutralScript(sc)) sc = current;
      if (!runs.empty() && runs.back().face.face == face.face && runs.back().face.syntheticBold == face.syntheticBold &&
          runs.back().face.syntheticItalic == face.syntheticItalic &&
          (runs.back().script == sc || isNeutralScript(runs.back().script))) {
        ++runs.back().length;
        if (isNeutralScript(runs.back().script)) runs.back().script = sc;
      } else {
        runs.push_back(Run{i, 1, face, sc});
      }
      current = sc;
    }

    static const hb_feature_t features[] = {
        {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    };
    std::int64_t pen = 0;
    for (const Run& run : runs) {
      const hb_script_t script = isNeutralScript(run.script) ? HB_SCRIPT_LATIN : run.script;
      Face* face = run.face.face;
      const std::vector<ShapedGlyph>& shaped = shapeRun(text, run, script, features);
      const double s = em_ / face->upem();
      const double boldExtra = run.face.syntheticBold ? std::max(1, face->upem() / 24) : 0;
      for (const ShapedGlyph& sg : shaped) {
        PlacedGlyph g;
        g.face = run.face;
        g.glyph = sg.glyph;
        g.cluster = static_cast<std::uint32_t>(run.start) + sg.cluster;
        g.codePoint = g.cluster < text.size() ? text[g.cluster] : 0;
        g.x = pen + roundToInt64(sg.xOffset * s);
        g.y = -roundToInt64(sg.yOffset * s);
        glyphs.push_back(g);
        // Each advance is rounded to whole pixels, as the platform's text output
        // advances by integer cells.
        const double adv = sg.xAdvance == 0 ? 0.0 : sg.xAdvance + boldExtra;
        pen += roundToInt64(adv * s);
      }
    }
    return pen;
  }

  // A glyph as shaping gives it, in font units.
  struct ShapedGlyph {
    std::uint32_t glyph;
    std::int32_t xAdvance, xOffset, yOffset;
    std::uint32_t cluster;  // code point index from the start of the run (runs are reused elsewhere)
  };

  // Shapes one run, or finds it shaped before. Typing changes a line in one
  // place, so almost every run of a rebuild was shaped by the build before. The
  // key holds everything shaping sees: face, script, the run and the context
  // HarfBuzz looks at on either side of it.
  const std::vector<ShapedGlyph>& shapeRun(const std::u32string& text, const Run& run, hb_script_t script,
                                           const hb_feature_t* features) {
    constexpr std::size_t kContext = 5;  // what HarfBuzz keeps of the text around an item
    constexpr std::size_t kMaxRuns = 16384;
    const std::size_t pre = std::min(run.start, kContext);
    const std::size_t end = run.start + run.length;
    const std::size_t post = std::min(text.size() - end, kContext);
    std::u32string& key = runKey_;
    key.clear();
    const auto facePtr = reinterpret_cast<std::uintptr_t>(run.face.face);
    key.push_back(static_cast<char32_t>(facePtr & 0xFFFFFFFFu));
    key.push_back(static_cast<char32_t>(facePtr >> 32));
    key.push_back(static_cast<char32_t>(script));
    key.push_back(static_cast<char32_t>(pre));
    key.append(text, run.start - pre, pre + run.length + post);
    auto it = shaped_.find(key);
    if (it != shaped_.end()) return it->second;
    if (shaped_.size() >= kMaxRuns) shaped_.clear();

    hb_buffer_clear_contents(buffer_);
    hb_buffer_add_utf32(buffer_, reinterpret_cast<const std::uint32_t*>(text.data()), static_cast<int>(text.size()),
                        static_cast<unsigned>(run.start), static_cast<int>(run.length));
    hb_buffer_set_script(buffer_, script);
    hb_buffer_set_direction(buffer_, hb_script_get_horizontal_direction(script) == HB_DIRECTION_RTL
                                         ? HB_DIRECTION_RTL
                                         : HB_DIRECTION_LTR);
    hb_buffer_set_language(buffer_, language_);
    hb_shape(run.face.face->hb(), buffer_, features, 2);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, nullptr);
    std::vector<ShapedGlyph> glyphs(n);
    for (unsigned k = 0; k < n; ++k)
      glyphs[k] = ShapedGlyph{info[k].codepoint, pos[k].x_advance, pos[k].x_offset, pos[k].y_offset,
                              info[k].cluster - static_cast<std::uint32_t>(run.start)};
    return shaped_.emplace(key, std::move(glyphs)).first->second;
  }

  LOGFONTA lf_;
  std::shared_ptr<Match> match_;
  std::unordered_map<std::u32string, std::vector<ShapedGlyph>> shaped_;
  std::u32string runKey_;
  StyledFace primary_;
  hb_language_t language_ = nullptr;
  double em_ = kDefaultEmPixels;
  std::int64_t ascent_ = 0, descent_ = 0;
  std::int64_t ulTop_ = 0, ulHeight_ = 0, stTop_ = 0, stHeight_ = 0;
  std::string family_;
  std::string file_;
  hb_buffer_t* buffer_ = nullptr;
  bool hasLast_ = false;
  std::string lastText_;
  std::vector<PlacedGlyph> lastGlyphs_;
  std::int64_t lastWidth_ = 0;
};

struct Registry {
  std::map<MatchKey, std::shared_ptr<Match>> matches;
  std::list<std::shared_ptr<RealizedFontImpl>> realized;  // most recently used first
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

std::shared_ptr<RealizedFont> realize(const LOGFONTA& lf) {
  Registry& reg = registry();
  for (auto it = reg.realized.begin(); it != reg.realized.end(); ++it) {
    if ((*it)->logFont() == lf) {
      reg.realized.splice(reg.realized.begin(), reg.realized, it);
      return reg.realized.front();
    }
  }
  const MatchKey key{lf.lfFaceName, lf.lfWeight, lf.lfItalic != 0, lf.lfCharSet, lf.lfPitchAndFamily};
  auto& match = reg.matches[key];
  if (!match) match = std::make_shared<Match>(key);
  reg.realized.push_front(std::make_shared<RealizedFontImpl>(lf, match));
  if (reg.realized.size() > kRealizedFontLimit) reg.realized.pop_back();
  return reg.realized.front();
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
  // Character sets in the order a font chooser lists them.
  static const std::pair<const char*, BYTE> langs[] = {
      {"en", ANSI_CHARSET},         {"ja", SHIFTJIS_CHARSET},    {"ko", HANGEUL_CHARSET},
      {"zh-cn", GB2312_CHARSET},    {"zh-tw", CHINESEBIG5_CHARSET}, {"he", HEBREW_CHARSET},
      {"ar", ARABIC_CHARSET},       {"el", GREEK_CHARSET},       {"tr", TURKISH_CHARSET},
      {"vi", VIETNAMESE_CHARSET},   {"th", THAI_CHARSET},        {"pl", EASTEUROPE_CHARSET},
      {"ru", RUSSIAN_CHARSET},      {"lt", BALTIC_CHARSET},
  };
  std::map<std::string, FamilyInfo> byName;
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || !family) continue;
    FamilyInfo& info = byName[reinterpret_cast<const char*>(family)];
    info.name = reinterpret_cast<const char*>(family);
    int spacing = 0;
    if (FcPatternGetInteger(set->fonts[i], FC_SPACING, 0, &spacing) == FcResultMatch && spacing == FC_MONO)
      info.fixedPitch = true;
    FcLangSet* ls = nullptr;
    if (FcPatternGetLangSet(set->fonts[i], FC_LANG, 0, &ls) == FcResultMatch && ls) {
      for (const auto& [lang, charset] : langs) {
        if (FcLangSetHasLang(ls, reinterpret_cast<const FcChar8*>(lang)) == FcLangEqual &&
            std::find(info.charsets.begin(), info.charsets.end(), charset) == info.charsets.end())
          info.charsets.push_back(charset);
      }
    }
  }
  FcFontSetDestroy(set);
  for (auto& [name, info] : byName) {
    if (info.charsets.empty()) info.charsets.push_back(DEFAULT_CHARSET);
    // Keep the chooser's order for the character sets, whatever order the faces came in.
    std::sort(info.charsets.begin(), info.charsets.end(), [](BYTE a, BYTE b) {
      auto rank = [](BYTE c) {
        for (std::size_t i = 0; i < std::size(langs); ++i)
          if (langs[i].second == c) return i;
        return std::size(langs);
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

int addPrivateFontFile(const std::string& fileName) {
  if (!fontconfigReady()) return 0;
  FcFontSet* before = FcConfigGetFonts(nullptr, FcSetApplication);
  const int n0 = before ? before->nfont : 0;
  if (!FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(fileName.c_str()))) return 0;
  FcFontSet* after = FcConfigGetFonts(nullptr, FcSetApplication);
  // Matches made before may now rank differently; fonts realized from them stay
  // valid for their holders but are not handed out again.
  registry().matches.clear();
  registry().realized.clear();
  return (after ? after->nfont : 0) - n0;
}

bool faceInfo(int faceId, FaceInfo& info) {
  const Face* f = faceStore().byId(faceId);
  if (!f) return false;
  info.file = f->file();
  info.index = f->index();
  info.family = f->family();
  info.style = f->ft()->style_name ? f->ft()->style_name : "";
  info.unitsPerEm = f->upem();
  return true;
}

std::string glyphName(int faceId, std::uint32_t glyph) {
  const Face* f = faceStore().byId(faceId);
  if (!f || !FT_HAS_GLYPH_NAMES(f->ft()) || glyph >= static_cast<std::uint32_t>(f->ft()->num_glyphs)) return {};
  char name[128] = {};
  if (FT_Get_Glyph_Name(f->ft(), glyph, name, sizeof name) != 0) return {};
  return name;
}

GlyphCacheStats glyphCacheStats() { return glyphCache().stats(); }
void setGlyphCacheLimit(std::size_t bytes) { glyphCache().setLimit(bytes); }
void clearGlyphCache() { glyphCache().clear(); }

}  // namespace fontengine
