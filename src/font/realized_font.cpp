// The realised font a device context draws with: a logical font resolved to its
// faces and pixel metrics, laying out a line (kept in the store of last
// layouts, spliced after an edit in one place, shaped whole otherwise) and
// handing out its glyphs' cached outlines placed in whole pixels. Also the
// registry that reuses realised fonts and matches.
//
// Each realised font keeps a small fixed table (kGlyphMemoSlots entries of a
// few pointers): the glyph cache entries it used last. Its itemiser keeps
// another, of what it found out about the characters it saw last.

#include <hb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "font/face_scale.h"
#include "font/font_engine.h"
#include "font/private/face.h"
#include "font/private/font_match.h"
#include "font/private/font_setup.h"
#include "font/private/glyph_cache.h"
#include "font/private/glyph_outline.h"
#include "font/private/last_layouts.h"
#include "font/private/line_shaper.h"
#include "font/private/line_splicer.h"
#include "win32/charset.h"
#include "win32/int32.h"
#include "win32/shortcuts.h"
#include "win32/utf8.h"

namespace fontengine {

namespace {

// Realized fonts kept for reuse (each is small; faces are shared).
constexpr std::size_t kRealizedFontLimit = 64;

std::uint64_t nextFontSerial() {
  static std::uint64_t serial = 0;
  return ++serial;
}

// Points of a cached outline moved by a whole-pixel offset, as an iterator, so
// that they are written once, straight into the path's storage (a resize would
// zero the storage first).
struct OffsetPoints {
  using iterator_category = std::random_access_iterator_tag;
  using value_type = TPoint;
  using difference_type = std::ptrdiff_t;
  using pointer = const TPoint*;
  using reference = TPoint;
  const TPoint* at;
  LONG dx, dy;
  TPoint operator*() const { return TPoint{at->X + dx, at->Y + dy}; }
  TPoint operator[](difference_type i) const { return TPoint{at[i].X + dx, at[i].Y + dy}; }
  OffsetPoints& operator++() { return ++at, *this; }
  OffsetPoints operator++(int) { OffsetPoints old = *this; ++at; return old; }
  OffsetPoints& operator--() { return --at, *this; }
  OffsetPoints operator--(int) { OffsetPoints old = *this; --at; return old; }
  OffsetPoints& operator+=(difference_type n) { return at += n, *this; }
  OffsetPoints& operator-=(difference_type n) { return at -= n, *this; }
  // What a random-access iterator must have; the library's copy uses only some.
  [[maybe_unused]] friend OffsetPoints operator+(OffsetPoints p, difference_type n) { return p += n; }
  [[maybe_unused]] friend OffsetPoints operator+(difference_type n, OffsetPoints p) { return p += n; }
  [[maybe_unused]] friend OffsetPoints operator-(OffsetPoints p, difference_type n) { return p -= n; }
  friend difference_type operator-(const OffsetPoints& a, const OffsetPoints& b) { return a.at - b.at; }
  friend bool operator==(const OffsetPoints& a, const OffsetPoints& b) { return a.at == b.at; }
  [[maybe_unused]] friend auto operator<=>(const OffsetPoints& a, const OffsetPoints& b) { return a.at <=> b.at; }
};

// The primary face at the logical font's weight and slant: the options' face
// when they choose one, fontconfig's match otherwise.
StyledFace primaryOf(const LOGFONTA& lf, Match& match, const FontSetup* setup) {
  return styled(setup && setup->primary ? setup->primary : match.primary(), lf.lfWeight, lf.lfItalic != 0);
}

// The em in pixels for the logical font's height, from the primary face's metrics.
double emOf(const LOGFONTA& lf, const StyledFace& primary) {
  Face* f = primary.face;
  const double cellUnits = f ? static_cast<double>(f->ascentUnits()) + f->descentUnits() : 1.0;
  return FaceScale::emForHeight(lf.lfHeight, f ? f->upem() : 0, cellUnits);
}

// The shaping language: the character set's (any language when it names none).
hb_language_t languageOf(const LOGFONTA& lf) {
  const CharsetInfo* charset = CharsetByNumber(lf.lfCharSet);
  return charset && charset->language ? hb_language_from_string(charset->language, -1) : hb_language_get_default();
}

// The same as a tag spelled as given, the options' language first; empty for
// HarfBuzz's default.
std::string languageTagOf(const LOGFONTA& lf, const FontSetup* setup) {
  if (setup && setup->language != HB_LANGUAGE_INVALID) return setup->languageTag;
  const CharsetInfo* charset = CharsetByNumber(lf.lfCharSet);
  return charset && charset->language ? charset->language : "";
}

class RealizedFontImpl final : public RealizedFont {
 public:
  RealizedFontImpl(const LOGFONTA& lf, std::shared_ptr<Match> match, std::shared_ptr<const FontSetup> setup)
      : setup_(std::move(setup)),
        lf_(lf),
        match_(std::move(match)),
        primary_(primaryOf(lf_, *match_, setup_.get())),
        em_(emOf(lf_, primary_)),
        line_(primary_, match_.get(), lf_, setup_.get(), em_, languageOf(lf_)),
        language_(languageTagOf(lf_, setup_.get())),
        serial_(nextFontSerial()) {
    if (Face* f = primary_.face) {
      const FaceScale scale = line_.scaleOf(primary_);
      ascent_ = scale.pixels(f->ascentUnits());
      descent_ = scale.pixels(f->descentUnits());
      // The underline is centred on its position, the strike-out hangs from its own.
      ulHeight_ = std::max<std::int64_t>(1, scale.pixels(f->underlineThickness()));
      ulTop_ = roundToInt64(scale.pixelY(f->underlinePos()) - f->underlineThickness() * scale.unitToPixel / 2);
      stHeight_ = std::max<std::int64_t>(1, scale.pixels(f->strikeSize()));
      stTop_ = scale.pixelsDown(f->strikePos());
      family_ = f->family();
      file_ = f->file();
    }
  }
  ~RealizedFontImpl() override { lastlayouts::forget(serial_); }

  double emPixels() const override { return em_; }
  std::int64_t ascent() const override { return ascent_; }
  std::int64_t descent() const override { return descent_; }
  const std::string& familyName() const override { return family_; }
  const std::string& fileName() const override { return file_; }
  int primaryFaceId() const override { return primary_.face ? primary_.face->id() : -1; }
  const std::string& shapingLanguage() const override { return language_; }
  // The options' key; empty without options.
  const std::string& optionsKey() const { return setup_ ? setup_->key : noOptions_; }
  const LOGFONTA& logFont() const override { return lf_; }
  void underlineBand(std::int64_t& top, std::int64_t& height) const override {
    top = ulTop_;
    height = ulHeight_;
  }
  void strikeOutBand(std::int64_t& top, std::int64_t& height) const override {
    top = stTop_;
    height = stHeight_;
  }

  LineLayout layoutLine(std::string_view utf8) override {
    LastLayout& last = lastlayouts::slotFor(serial_);
    // Measuring and drawing the same text come in pairs: the last layout is kept.
    if (last.font == serial_ && utf8 == last.text) return last.result();
    std::u32string text = DecodeUtf8(utf8);
    // Typing changes a line in one place: only the stretch around it is shaped
    // (a speed shortcut: a full layout gives the same glyphs).
    if (last.font == serial_ && last.spliceable && shortcuts::enabled(shortcuts::Shortcut::LayoutSplice) &&
        splicer_.splice(utf8, text, last, line_))
      return lastlayouts::keep(last, serial_).result();
    last.font = 0;
    last.splice = LineLayout::Splice{};
    last.glyphs.clear();
    last.glyphs.reserve(text.size());  // about a glyph a character: grown once, not doubled
    last.splits.clear();
    last.codes.swap(text);
    last.spliceable = false;
    last.width = primary_.face ? line_.shapeLine(last.codes, last.glyphs, &last.splits, last.spliceable) : 0;
    last.text.assign(utf8);
    if (!last.spliceable) {
      last.codes = std::u32string();
      last.splits.clear();
    }
    return lastlayouts::keep(last, serial_).result();
  }

  void appendOutlines(const PlacedGlyph* glyphs, std::size_t count, std::int64_t ox, std::int64_t oy,
                      PathData& path) override {
    for (std::size_t k = 0; k < count; ++k) {
      const PlacedGlyph& g = glyphs[k];
      if (!g.face.face) continue;
      const CachedGlyph* cached = cachedGlyph(g.face, g.glyph);
      const PathData* outline = &cached->outline;
      const std::int64_t x0 = ox + g.x, y0 = oy + g.y;
      const std::size_t base = path.points.size(), n = outline->points.size();
      const TPoint* src = outline->points.data();
      if (fits32(x0 + cached->minX) && fits32(x0 + cached->maxX) && fits32(y0 + cached->minY) &&
          fits32(y0 + cached->maxY)) {
        // The usual case: every point fits, a plain offset.
        const auto dx = static_cast<LONG>(x0), dy = static_cast<LONG>(y0);
        path.points.insert(path.points.end(), OffsetPoints{src, dx, dy}, OffsetPoints{src + n, dx, dy});
      } else {
        // Sums in 64 bits, saturated at the 32-bit range as rounding saturates:
        // absurd sizes cannot wrap.
        path.points.resize(base + n);
        TPoint* dst = path.points.data() + base;
        for (std::size_t i = 0; i < n; ++i) dst[i] = TPoint{saturate32(src[i].X + x0), saturate32(src[i].Y + y0)};
      }
      path.types.insert(path.types.end(), outline->types.begin(), outline->types.end());
      if (cached->failed) noteFailedGlyph(g.face.face->id(), g.glyph, g.codePoint);
      if (n > 0) {
        // The least and greatest X from the outline's bounds, and the pen
        // position and advance, saturated as the points are.
        path.sources.push_back(PathSource{static_cast<int>(base), static_cast<int>(n), static_cast<int>(g.cluster),
                                          g.codePoint, g.glyph, g.face.face->id(), saturate32(x0 + cached->minX),
                                          saturate32(ox + g.penX), saturate32(g.advance),
                                          saturate32(x0 + cached->maxX)});
      }
    }
  }

 private:
  // A glyph's cached outline, loaded when absent. A line uses few distinct
  // glyphs many times over, so the entries this font used last are remembered
  // in a small table and reused while the cache has evicted nothing since
  // (its epoch). Only the table's first use of an entry counts as recent use
  // in the cache's order; the cache evicts only while it is full, and then the
  // table is emptied at every eviction, so entries in use are looked up (and
  // made recent) again at least once per line.
  const CachedGlyph* cachedGlyph(const StyledFace& face, std::uint32_t glyph) {
    GlyphCache& cache = glyphCache();
    if (glyphMemoEpoch_ != cache.epoch()) {
      glyphMemo_.fill(GlyphMemo{});
      glyphMemoEpoch_ = cache.epoch();
    }
    const std::size_t slot =
        (glyph ^ (reinterpret_cast<std::uintptr_t>(face.face) >> 6)) & (kGlyphMemoSlots - 1);
    GlyphMemo& m = glyphMemo_[slot];
    if (m.entry && m.face == face.face && m.glyph == glyph && m.bold == face.syntheticBold &&
        m.italic == face.syntheticItalic) {
      cache.countHit();
      return m.entry;
    }
    const GlyphKey key{face.face, em_, face.syntheticBold, face.syntheticItalic, glyph};
    const CachedGlyph* cached = cache.find(key);
    if (!cached) {
      bool failed = false;
      PathData outline = loadOutline(*face.face, glyph, line_.scaleOf(face), failed);
      cached = cache.insert(key, std::move(outline), failed);
      if (glyphMemoEpoch_ != cache.epoch()) {  // the insert evicted: every remembered entry may be gone
        glyphMemo_.fill(GlyphMemo{});
        glyphMemoEpoch_ = cache.epoch();
      }
    }
    glyphMemo_[slot] = GlyphMemo{face.face, glyph, face.syntheticBold, face.syntheticItalic, cached};
    return cached;
  }

  static constexpr std::size_t kGlyphMemoSlots = 256;  // glyph cache entries remembered (a power of two)

  std::shared_ptr<const FontSetup> setup_;
  static inline const std::string noOptions_;
  LOGFONTA lf_;
  std::shared_ptr<Match> match_;
  StyledFace primary_;
  double em_ = kDefaultEmPixels;
  LineShaper line_;
  LineSplicer splicer_;
  std::int64_t ascent_ = 0, descent_ = 0;
  std::int64_t ulTop_ = 0, ulHeight_ = 0, stTop_ = 0, stHeight_ = 0;
  std::string family_;
  std::string file_;
  std::string language_;  // the shaping language's tag as spelled
  std::uint64_t serial_;  // names this font in the store of last layouts
  struct GlyphMemo {
    const Face* face = nullptr;
    std::uint32_t glyph = 0;
    bool bold = false;
    bool italic = false;
    const CachedGlyph* entry = nullptr;  // null: empty slot
  };
  std::array<GlyphMemo, kGlyphMemoSlots> glyphMemo_{};
  std::uint64_t glyphMemoEpoch_ = 0;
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

std::uint64_t splicedLayoutCount() { return LineSplicer::count(); }

std::shared_ptr<RealizedFont> realize(const LOGFONTA& lf, std::shared_ptr<const FontSetup> setup) {
  Registry& reg = registry();
  const std::string& optionsKey = setup ? setup->key : std::string();
  for (auto it = reg.realized.begin(); it != reg.realized.end(); ++it) {
    if ((*it)->logFont() == lf && (*it)->optionsKey() == optionsKey) {
      reg.realized.splice(reg.realized.begin(), reg.realized, it);
      return reg.realized.front();
    }
  }
  const MatchKey key{lf.lfFaceName, lf.lfWeight, lf.lfItalic != 0, lf.lfCharSet, lf.lfPitchAndFamily};
  auto& match = reg.matches[key];
  if (!match) match = std::make_shared<Match>(key);
  reg.realized.push_front(std::make_shared<RealizedFontImpl>(lf, match, std::move(setup)));
  if (reg.realized.size() > kRealizedFontLimit) reg.realized.pop_back();
  return reg.realized.front();
}

int addPrivateFontFile(const std::string& fileName) {
  int added = 0;
  if (!addApplicationFontFile(fileName, added)) return 0;
  // Matches made before may now rank differently; fonts realized from them stay
  // valid for their holders but are not handed out again.
  registry().matches.clear();
  registry().realized.clear();
  return added;
}

void addPrivateFontFileLater(const std::string& fileName) {
  queueApplicationFontFile(fileName);
  registry().matches.clear();
  registry().realized.clear();
}

}  // namespace fontengine
