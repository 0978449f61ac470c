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
#include <cstring>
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

// Four points as one vector of eight coordinates: a glyph's points are moved
// four at a time (one AVX2 addition, or two SSE2 or NEON ones).
typedef std::int32_t PointQuad __attribute__((vector_size(32)));
static_assert(sizeof(PointQuad) == CachedGlyph::kCopyStep * sizeof(TPoint));

// The range within which a glyph's origin, its outline's points, its pen
// position and its advance are all added up plainly: every sum fits 32 bits.
constexpr std::uint64_t kNear = CachedGlyph::kNear;

// Writes the glyphs' outlines (one cached outline or null for each) moved to
// the glyphs' places from points[at] and types[at] on, and appends a source
// for each outline with points to sources (reserved for them); returns the
// points written. There is room for whole steps: kCopyStep points and types
// past the last. On x86-64 it is built twice, and the AVX2 build is the one
// called where the processor has AVX2.
#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target_clones("avx2", "default")]]
#endif
std::size_t writeOutlines(const PlacedGlyph* glyphs, const CachedGlyph* const* outlines, std::size_t count,
                          std::int64_t ox, std::int64_t oy, TPoint* points, BYTE* types, std::size_t at,
                          std::vector<PathSource>& sources) {
  const std::size_t from = at;
  for (std::size_t k = 0; k < count; ++k) {
    const CachedGlyph* cached = outlines[k];
    if (!cached) continue;
    const PlacedGlyph& g = glyphs[k];
    if (cached->failed) noteFailedGlyph(g.face.face->id(), g.glyph, g.codePoint);
    const std::size_t n = cached->count;
    if (n == 0) continue;
    const std::int64_t x0 = ox + g.x, y0 = oy + g.y, pen = ox + g.penX;
    const TPoint* src = cached->points.data();
    const BYTE* srcTypes = cached->types.data();
    TPoint* dst = points + at;
    BYTE* dstTypes = types + at;
    // The glyph's source: the least and greatest X from the outline's bounds,
    // and the pen position and advance, turned into coordinates as the points
    // are (fit).
    auto source = [&](auto fit) {
      return PathSource{static_cast<int>(at), static_cast<int>(n), static_cast<int>(g.cluster), g.codePoint, g.glyph,
                        g.face.face->id(), fit(x0 + cached->minX), fit(pen), fit(g.advance), fit(x0 + cached->maxX)};
    };
    // Each term is below 2 * kNear only when its value is within kNear: one
    // test for all of them.
    const std::uint64_t spread = (static_cast<std::uint64_t>(x0) + kNear) | (static_cast<std::uint64_t>(y0) + kNear) |
                                 (static_cast<std::uint64_t>(pen) + kNear) |
                                 (static_cast<std::uint64_t>(g.advance) + kNear) | (cached->near ? 0 : 2 * kNear);
    if (spread < 2 * kNear) {
      // The usual case: a plain offset, points and types copied together in
      // whole steps (the outline is padded to them), with no loop for the rest.
      const auto dx = static_cast<LONG>(x0), dy = static_cast<LONG>(y0);
      const PointQuad offset{dx, dy, dx, dy, dx, dy, dx, dy};
      for (std::size_t i = 0; i < n; i += CachedGlyph::kCopyStep) {
        PointQuad q;
        std::memcpy(&q, src + i, sizeof q);
        q += offset;
        std::memcpy(dst + i, &q, sizeof q);
        std::uint32_t t;
        static_assert(sizeof t == CachedGlyph::kCopyStep);
        std::memcpy(&t, srcTypes + i, sizeof t);
        std::memcpy(dstTypes + i, &t, sizeof t);
      }
      sources.push_back(source([](std::int64_t v) { return static_cast<LONG>(v); }));
    } else {
      // Sums in 64 bits, saturated at the 32-bit range as rounding saturates:
      // absurd sizes cannot wrap.
      for (std::size_t i = 0; i < n; ++i) dst[i] = TPoint{saturate32(src[i].X + x0), saturate32(src[i].Y + y0)};
      std::memcpy(dstTypes, srcTypes, n);
      sources.push_back(source([](std::int64_t v) { return saturate32(v); }));
    }
    at += n;
  }
  return at - from;
}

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
    constexpr std::size_t kStep = CachedGlyph::kCopyStep;
    // The outlines are looked up and counted first, so that the path grows
    // once for all of them and each is then written straight into it.
    GlyphCache& cache = glyphCache();
    const std::uint64_t epoch = cache.epoch();
    outlines_.resize(count);
    std::size_t total = 0, drawn = 0, hits = 0;
    syncGlyphMemo();
    for (std::size_t k = 0; k < count; ++k) {
      const PlacedGlyph& g = glyphs[k];
      const CachedGlyph* cached = g.face.face ? rememberedGlyph(g.face, g.glyph, hits) : nullptr;
      outlines_[k] = cached;
      const std::size_t n = cached ? cached->count : 0;
      total += n;
      drawn += n != 0;
    }
    cache.countHits(hits);
    const std::size_t at = path.points.size(), sourceAt = path.sources.size();
    if (epoch == cache.epoch()) {
      path.points.resize(at + total + kStep);
      path.types.resize(at + total + kStep);
      path.sources.reserve(sourceAt + drawn);
      const std::size_t written =
          writeOutlines(glyphs, outlines_.data(), count, ox, oy, path.points.data(), path.types.data(), at, path.sources);
      path.points.resize(at + written);
      path.types.resize(at + written);
    } else {
      // Loading an outline evicted others, perhaps ones looked up before it:
      // each glyph is looked up again and written at once.
      for (std::size_t k = 0; k < count; ++k) {
        const PlacedGlyph& g = glyphs[k];
        if (!g.face.face) continue;
        const CachedGlyph* cached = cachedGlyph(g.face, g.glyph);
        const std::size_t from = path.points.size(), n = cached->count;
        path.points.resize(from + n + kStep);
        path.types.resize(from + n + kStep);
        writeOutlines(&g, &cached, 1, ox, oy, path.points.data(), path.types.data(), from, path.sources);
        path.points.resize(from + n);
        path.types.resize(from + n);
      }
    }
    // A very long line's list of outlines is not kept.
    if (outlines_.capacity() > kOutlinesKept) decltype(outlines_)().swap(outlines_);
  }

 private:
  // A glyph's cached outline, loaded when absent. A line uses few distinct
  // glyphs many times over, so the entries this font used last are remembered
  // in a small table and reused while the cache has evicted nothing since
  // (its epoch). Only the table's first use of an entry counts as recent use
  // in the cache's order; the cache evicts only while it is full, and then the
  // table is emptied at every eviction, so entries in use are looked up (and
  // made recent) again at least once per line.
  [[gnu::always_inline]] const CachedGlyph* cachedGlyph(const StyledFace& face, std::uint32_t glyph) {
    syncGlyphMemo();
    std::size_t hits = 0;
    const CachedGlyph* cached = rememberedGlyph(face, glyph, hits);
    glyphCache().countHits(hits);
    return cached;
  }

  // Empties the table when the cache may have evicted an entry in it.
  void syncGlyphMemo() {
    GlyphCache& cache = glyphCache();
    if (glyphMemoEpoch_ != cache.epoch()) {
      glyphMemo_.fill(GlyphMemo{});
      glyphMemoEpoch_ = cache.epoch();
    }
  }

  // cachedGlyph while the table is in step with the cache (syncGlyphMemo;
  // a load that evicts brings it back in step). A glyph the table remembers
  // is counted in hits, for the caller to count in the cache once.
  [[gnu::always_inline]] const CachedGlyph* rememberedGlyph(const StyledFace& face, std::uint32_t glyph,
                                                            std::size_t& hits) {
    const std::size_t slot =
        (glyph ^ (reinterpret_cast<std::uintptr_t>(face.face) >> 6)) & (kGlyphMemoSlots - 1);
    const GlyphMemo& m = glyphMemo_[slot];
    if (m.entry && m.face == face.face && m.glyph == glyph && m.bold == face.syntheticBold &&
        m.italic == face.syntheticItalic) {
      ++hits;
      return m.entry;
    }
    return findGlyph(face, glyph, slot);
  }

  // The cache's entry for a glyph the table does not remember, loaded when
  // absent, and remembered in the table's slot. Out of line: the table has
  // most glyphs of a line.
  [[gnu::noinline]] const CachedGlyph* findGlyph(const StyledFace& face, std::uint32_t glyph, std::size_t slot) {
    GlyphCache& cache = glyphCache();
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
  static constexpr std::size_t kOutlinesKept = std::size_t{1} << 16;  // entries of outlines_ kept between lines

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
  // The outlines of the glyphs being appended, looked up before any is written.
  std::vector<const CachedGlyph*, pathform::NoFillAllocator<const CachedGlyph*>> outlines_;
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
