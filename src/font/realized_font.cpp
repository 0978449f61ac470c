// The realised font a device context draws with: a logical font resolved to its
// faces and pixel metrics, shaping a line with HarfBuzz (itemised into runs of one
// face, one script and one bidirectional level, fallback faces for characters the
// primary lacks, runs in visual order, shaped pieces reused from the shape cache),
// placing the glyphs in whole pixels and handing out their cached outlines. Also the
// registry that reuses realised fonts and matches.
//
// Besides the glyph and shape caches (bounded in their headers), the engine keeps
// the last layouts made by the last few realised fonts (kLastLayoutSlots, one
// per font), together holding at most kLastLayoutBytes (text, glyphs and split
// points): measuring and drawing the same text come in pairs, and a window that
// measures a label between two builds of its line keeps the line's layout.
// Each realised font also keeps two small fixed tables (kGlyphMemoSlots entries
// of a few pointers, kCharMemoSlots of a few bytes): the glyph cache entries it
// used last and what it found out about the characters it saw last.

#include <hb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "font/private/bidi.h"
#include "win32/charset.h"
#include "font/private/face.h"
#include "font/face_scale.h"
#include "font/font_engine.h"
#include "font/private/font_match.h"
#include "font/private/font_setup.h"
#include "font/private/glyph_cache.h"
#include "font/private/glyph_outline.h"
#include "font/private/shape_cache.h"
#include "win32/utf8.h"

namespace fontengine {

namespace {

// Realized fonts kept for reuse (each is small; faces are shared).
constexpr std::size_t kRealizedFontLimit = 64;

// The last layouts are kept while their text, glyphs and split points take at
// most this many bytes together (one line of about 200,000 Latin characters); a
// longer line is shaped again for the pass that draws it. Each of the last
// kLastLayoutSlots fonts that laid out a line keeps its own; when the bytes go
// over, the least recently used go first.
constexpr std::size_t kLastLayoutBytes = 16u << 20;
constexpr std::size_t kLastLayoutSlots = 4;

// A place where a laid-out line may be split and shaped again from: every glyph
// before it has a cluster below pos, every glyph from `glyph` on a cluster at
// or above it. Shaping showed breaking there safe (a boundary of shaped pieces
// or of runs), the character before it is not a mark, and the itemiser's state
// there is the run in progress: face and script (never a neutral script).
struct SplitPoint {
  std::uint32_t pos = 0;
  std::uint32_t glyph = 0;
  std::int64_t pen = 0;
  StyledFace face;
  hb_script_t script = HB_SCRIPT_COMMON;
};

// The last layout a realised font made, for the pass that follows a measuring
// pass with the same text, and for the next build after a change in one place.
// The font is named by a serial number, never by its address, which a later
// font may reuse. Split points are kept only for lines that can be spliced
// (one direction, no letter spacing, no features on ranges of the text).
struct LastLayout {
  std::uint64_t font = 0;    // 0: none kept
  std::uint64_t serial = 0;  // names the layout while it is kept
  std::uint64_t used = 0;    // when its font last laid out a line
  std::string text;
  std::u32string codes;      // the text decoded, for lines that can be spliced
  std::vector<PlacedGlyph> glyphs;
  std::vector<SplitPoint> splits;  // in order of position
  bool spliceable = false;
  std::int64_t width = 0;
  LineLayout::Splice splice;
  // What its storage takes.
  std::size_t bytes() const {
    return text.capacity() + codes.capacity() * sizeof(char32_t) + glyphs.capacity() * sizeof(PlacedGlyph) +
           splits.capacity() * sizeof(SplitPoint);
  }
};

// Never destroyed: realised fonts in the registry, itself a static, forget
// theirs as they go, whenever that is at exit.
std::array<LastLayout, kLastLayoutSlots>& lastLayouts() {
  static auto* slots = new std::array<LastLayout, kLastLayoutSlots>;
  return *slots;
}

// The slot of a font's last layout, or, when it has none, the slot it may
// take: an empty one, else the least recently used (whose font is then
// unnamed, so that nothing of the layout it held is taken for this font's).
LastLayout& lastLayoutOf(std::uint64_t font) {
  static std::uint64_t clock = 0;
  auto& slots = lastLayouts();
  LastLayout* pick = nullptr;
  for (LastLayout& slot : slots) {
    if (slot.font == font) {
      slot.used = ++clock;
      return slot;
    }
    if (!pick || (pick->font != 0 && (slot.font == 0 || slot.used < pick->used))) pick = &slot;
  }
  pick->font = 0;
  pick->serial = 0;
  pick->used = ++clock;
  return *pick;
}

std::uint64_t& splicedLayouts() {
  static std::uint64_t count = 0;
  return count;
}

std::uint64_t nextLayoutSerial() {
  static std::uint64_t serial = 0;
  return ++serial;
}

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
  RealizedFontImpl(const LOGFONTA& lf, std::shared_ptr<Match> match, std::shared_ptr<const FontSetup> setup)
      : setup_(std::move(setup)), lf_(lf), match_(std::move(match)), serial_(nextFontSerial()) {
    primary_ = styled(setup_ && setup_->primary ? setup_->primary : match_->primary(), lf.lfWeight, lf.lfItalic != 0);
    const CharsetInfo* charset = CharsetByNumber(lf.lfCharSet);
    language_ = charset && charset->language ? hb_language_from_string(charset->language, -1)
                                             : hb_language_get_default();
    applyOptions();
    Face* f = primary_.face;
    const double cellUnits = f ? static_cast<double>(f->ascentUnits()) + f->descentUnits() : 1.0;
    em_ = FaceScale::emForHeight(lf.lfHeight, f ? f->upem() : 0, cellUnits);
    if (f) {
      const FaceScale scale = scaleOf(primary_);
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
    buffer_ = hb_buffer_create();
  }
  ~RealizedFontImpl() override {
    hb_buffer_destroy(buffer_);
    for (LastLayout& slot : lastLayouts())
      if (slot.font == serial_) forgetLayout(slot);
  }

  double emPixels() const override { return em_; }
  std::int64_t ascent() const override { return ascent_; }
  std::int64_t descent() const override { return descent_; }
  const std::string& familyName() const override { return family_; }
  const std::string& fileName() const override { return file_; }
  int primaryFaceId() const override { return primary_.face ? primary_.face->id() : -1; }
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
    LastLayout& last = lastLayoutOf(serial_);
    // Measuring and drawing the same text come in pairs: the last layout is kept.
    if (last.font == serial_ && utf8 == last.text) return resultOf(last);
    std::u32string text = DecodeUtf8(utf8);
    // Typing changes a line in one place: only the stretch around it is shaped.
    if (last.font == serial_ && last.spliceable && spliceLine(utf8, text, last)) {
      ++splicedLayouts();
      keepOrForget(last);
      return resultOf(last);
    }
    last.font = 0;
    last.splice = LineLayout::Splice{};
    last.glyphs.clear();
    last.splits.clear();
    last.codes.swap(text);
    last.spliceable = false;
    last.width = primary_.face ? shapeLine(last.codes, last.glyphs, &last.splits, last.spliceable) : 0;
    last.text.assign(utf8);
    if (!last.spliceable) {
      last.codes = std::u32string();
      last.splits.clear();
    }
    keepOrForget(last);
    return resultOf(last);
  }

  void appendOutline(const PlacedGlyph& g, std::int64_t ox, std::int64_t oy, PathData& path) override {
    if (!g.face.face) return;
    const CachedGlyph* cached = cachedGlyph(g.face, g.glyph);
    const PathData* outline = &cached->outline;
    const std::int64_t x0 = ox + g.x, y0 = oy + g.y;
    const std::size_t base = path.points.size(), n = outline->points.size();
    const TPoint* src = outline->points.data();
    if (x0 + cached->minX >= INT32_MIN && x0 + cached->maxX <= INT32_MAX && y0 + cached->minY >= INT32_MIN &&
        y0 + cached->maxY <= INT32_MAX) {
      // The usual case: every point fits, a plain offset.
      const auto dx = static_cast<LONG>(x0), dy = static_cast<LONG>(y0);
      path.points.insert(path.points.end(), OffsetPoints{src, dx, dy}, OffsetPoints{src + n, dx, dy});
    } else {
      // Sums in 64 bits, saturated at the 32-bit range as rounding saturates:
      // absurd sizes cannot wrap.
      auto clamp32 = [](std::int64_t v) {
        return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
      };
      path.points.resize(base + n);
      TPoint* dst = path.points.data() + base;
      for (std::size_t i = 0; i < n; ++i) dst[i] = TPoint{clamp32(src[i].X + x0), clamp32(src[i].Y + y0)};
    }
    path.types.insert(path.types.end(), outline->types.begin(), outline->types.end());
    if (n > 0) {
      // The least X from the outline's bounds, and the pen position and
      // advance, saturated as the points are.
      auto clamp32 = [](std::int64_t v) {
        return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
      };
      path.sources.push_back(PathSource{static_cast<int>(base), static_cast<int>(n), static_cast<int>(g.cluster),
                                        g.codePoint, g.glyph, g.face.face->id(), clamp32(x0 + cached->minX),
                                        clamp32(ox + g.penX), clamp32(g.advance), clamp32(x0 + cached->maxX)});
    }
  }

 private:
  static void forgetLayout(LastLayout& last) {
    last.font = 0;
    last.serial = 0;
    last.text = std::string();
    last.codes = std::u32string();
    last.glyphs = std::vector<PlacedGlyph>();
    last.splits = std::vector<SplitPoint>();
    last.spliceable = false;
    last.width = 0;
    last.splice = LineLayout::Splice{};
  }

  static LineLayout resultOf(const LastLayout& last) {
    return LineLayout{&last.glyphs, last.width, last.font ? last.serial : 0, last.splice};
  }

  // The layout just made is kept for the next call while its storage is
  // within the bound, other fonts' layouts giving way, least recently used
  // first; otherwise it serves this call only. Slots no font holds give their
  // storage back.
  void keepOrForget(LastLayout& last) {
    // Storage a much longer line left behind is given back.
    if (last.glyphs.capacity() > 2 * last.glyphs.size() + 4096) last.glyphs.shrink_to_fit();
    if (last.text.capacity() > 2 * last.text.size() + 4096) last.text.shrink_to_fit();
    if (last.codes.capacity() > 2 * last.codes.size() + 4096) last.codes.shrink_to_fit();
    if (last.splits.capacity() > 2 * last.splits.size() + 4096) last.splits.shrink_to_fit();
    for (LastLayout& slot : lastLayouts())
      if (slot.font == 0 && &slot != &last) forgetLayout(slot);
    if (last.bytes() <= kLastLayoutBytes) {
      last.font = serial_;
      last.serial = nextLayoutSerial();
      for (;;) {
        std::size_t total = 0;
        LastLayout* oldest = nullptr;
        for (LastLayout& slot : lastLayouts()) {
          if (slot.font == 0) continue;
          total += slot.bytes();
          if (&slot != &last && (!oldest || slot.used < oldest->used)) oldest = &slot;
        }
        if (total <= kLastLayoutBytes || !oldest) break;
        forgetLayout(*oldest);
      }
    } else {
      // Its glyphs and width serve this call; the rest goes.
      std::vector<PlacedGlyph> glyphs = std::move(last.glyphs);
      const std::int64_t width = last.width;
      forgetLayout(last);
      last.glyphs = std::move(glyphs);
      last.width = width;
    }
  }

  static bool sameFace(const StyledFace& a, const StyledFace& b) {
    return a.face == b.face && a.syntheticBold == b.syntheticBold && a.syntheticItalic == b.syntheticItalic;
  }

  // Lays out a line that differs from the last one in one stretch, reusing the
  // last one's glyphs before and after it. Shaping starts again at the last
  // split point whose shaping context ends before the change, with the
  // itemiser's state there; itemising stops at the first split point of the
  // old line, past the change and its context, where the new line's itemiser
  // is in the same state: from there on both lines itemise and shape alike.
  // text is utf8 decoded; it becomes the layout's. False when the line cannot
  // be spliced (nothing of the layout or text is changed then).
  bool spliceLine(std::string_view utf8, std::u32string& text, LastLayout& last) {
    const std::u32string& old = last.codes;
    const std::size_t m = old.size(), n = text.size(), common = std::min(m, n);
    // Whole stretches of 16 characters compared at once, then one at a time.
    constexpr std::size_t kStretch = 16;
    std::size_t prefix = 0;
    while (prefix + kStretch <= common &&
           std::memcmp(old.data() + prefix, text.data() + prefix, kStretch * sizeof(char32_t)) == 0)
      prefix += kStretch;
    while (prefix < common && old[prefix] == text[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix + kStretch <= common - prefix &&
           std::memcmp(old.data() + m - suffix - kStretch, text.data() + n - suffix - kStretch,
                       kStretch * sizeof(char32_t)) == 0)
      suffix += kStretch;
    while (suffix < common - prefix && old[m - 1 - suffix] == text[n - 1 - suffix]) ++suffix;
    if (!leftToRightOnly(std::u32string_view(text).substr(prefix, n - suffix - prefix))) return false;
    if (n > UINT32_MAX / 2) return false;

    const std::vector<SplitPoint>& splits = last.splits;
    const auto restartIt = std::upper_bound(splits.begin(), splits.end(), prefix,
                                            [](std::size_t p, const SplitPoint& s) { return p < s.pos + kContext; });
    if (restartIt == splits.begin()) return false;
    const SplitPoint restart = *(restartIt - 1);
    const std::size_t restartIndex = static_cast<std::size_t>(restartIt - splits.begin()) - 1;

    // Where the old line may be taken up again: its split points from the end
    // of the change and its context on, in the new line's positions.
    const std::size_t resumeFloor = m - suffix + kContext;
    std::size_t r = static_cast<std::size_t>(
        std::lower_bound(splits.begin(), splits.end(), resumeFloor,
                         [](const SplitPoint& s, std::size_t p) { return s.pos < p; }) -
        splits.begin());
    std::size_t resume = splits.size();  // none: the new line is shaped to its end
    auto stop = [&](std::size_t i, const Run& back, hb_script_t current, std::size_t marks) {
      while (r < splits.size() && splits[r].pos + n < i + m) ++r;  // pos + (n - m) < i, unsigned
      if (r == splits.size() || splits[r].pos + n != i + m) return false;
      const SplitPoint& sp = splits[r];
      if (marks == 0 && current == sp.script && back.script == sp.script && sameFace(back.face, sp.face)) {
        resume = r;
        return true;
      }
      return false;
    };
    spliceRuns_.clear();
    spliceRuns_.push_back(Run{restart.pos, 0, restart.face, restart.script, 0});
    itemise(text, restart.pos, nullptr, restart.script, spliceRuns_, stop);

    // The stretch shaped again, placed from the restart's pen position.
    changed_.clear();
    changedSplits_.clear();
    const std::int64_t penEnd = placeRuns(text, spliceRuns_, restart.pen, changed_, &changedSplits_);
    for (SplitPoint& sp : changedSplits_) sp.glyph += restart.glyph;
    const bool resumed = resume < splits.size();
    const SplitPoint resumeAt = resumed ? splits[resume] : SplitPoint{};

    // The new glyph list: the old one's glyphs before the restart, the stretch,
    // the old one's glyphs from the resume point on, moved.
    std::vector<PlacedGlyph>& glyphs = last.glyphs;
    const std::size_t oldCount = glyphs.size();
    const std::size_t tailFrom = resumed ? resumeAt.glyph : oldCount;
    const std::size_t tail = oldCount - tailFrom;
    const std::size_t tailTo = restart.glyph + changed_.size();
    const std::int64_t dx = resumed ? penEnd - resumeAt.pen : 0;
    const auto shift = static_cast<std::uint32_t>(n - m);  // modular: clusters move by n - m
    auto moved = [&](PlacedGlyph g) {
      g.cluster += shift;
      g.x += dx;
      g.penX += dx;
      return g;
    };
    if (tailTo > tailFrom) {
      glyphs.resize(tailTo + tail);
      for (std::size_t k = tail; k-- > 0;) glyphs[tailTo + k] = moved(glyphs[tailFrom + k]);
    } else {
      for (std::size_t k = 0; k < tail; ++k) glyphs[tailTo + k] = moved(glyphs[tailFrom + k]);
      glyphs.resize(tailTo + tail);
    }
    std::copy(changed_.begin(), changed_.end(), glyphs.begin() + static_cast<std::ptrdiff_t>(restart.glyph));

    // Split points likewise.
    newSplits_.assign(splits.begin(), splits.begin() + static_cast<std::ptrdiff_t>(restartIndex) + 1);
    newSplits_.insert(newSplits_.end(), changedSplits_.begin(), changedSplits_.end());
    for (std::size_t k = resume; k < splits.size(); ++k) {
      SplitPoint sp = splits[k];
      sp.pos += shift;
      sp.glyph = static_cast<std::uint32_t>(sp.glyph - tailFrom + tailTo);
      sp.pen += dx;
      newSplits_.push_back(sp);
    }
    last.splits.swap(newSplits_);

    last.splice = LineLayout::Splice{last.serial,
                                     restart.pos,
                                     static_cast<std::uint32_t>(resumed ? resumeAt.pos : m),
                                     static_cast<std::int64_t>(n) - static_cast<std::int64_t>(m),
                                     dx,
                                     restart.glyph,
                                     tailTo};
    // The old line's glyphs after the resume point advance the pen as before.
    last.width = resumed ? last.width + dx : penEnd;
    last.codes.swap(text);
    last.text.assign(utf8);
    return true;
  }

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
      cached = cache.insert(key, loadOutline(*face.face, glyph, scaleOf(face)));
      if (glyphMemoEpoch_ != cache.epoch()) {  // the insert evicted: every remembered entry may be gone
        glyphMemo_.fill(GlyphMemo{});
        glyphMemoEpoch_ = cache.epoch();
      }
    }
    glyphMemo_[slot] = GlyphMemo{face.face, glyph, face.syntheticBold, face.syntheticItalic, cached};
    return cached;
  }

  // What itemising needs to know of a character: whether the primary face has
  // it, its script and whether it is a mark. Remembered per character in a small
  // table (none of it changes for a font).
  struct CharInfo {
    char32_t cp = 0xFFFFFFFFu;  // no character
    hb_script_t script = HB_SCRIPT_COMMON;
    bool inPrimary = false;
    bool mark = false;
  };
  const CharInfo& charInfo(char32_t cp, hb_unicode_funcs_t* uf) {
    CharInfo& c = charMemo_[cp & (kCharMemoSlots - 1)];
    if (c.cp != cp) {
      c.cp = cp;
      c.script = hb_unicode_script(uf, cp);
      c.inPrimary = primary_.face->hasChar(cp);
      c.mark = isMark(uf, cp);
    }
    return c;
  }

  // The scale of one of this font's faces: every face is used at the same em.
  FaceScale scaleOf(const StyledFace& face) const {
    return FaceScale(em_, face.face->upem(), face.syntheticBold, face.syntheticItalic);
  }

  // A stretch of the line shaped with one face, one script and one direction.
  struct Run {
    std::size_t start;
    std::size_t length;
    StyledFace face;
    hb_script_t script;
    std::uint8_t level;  // bidirectional level: odd runs right to left
  };

  // Everything one shaping call sees besides the text. Built in one place
  // (shapeParams) and turned into a cache key in one place (appendShapeKey).
  struct ShapeParams {
    hb_script_t script;
    hb_direction_t direction;
    hb_language_t language;
    const hb_feature_t* features;
    unsigned featureCount;
  };

  ShapeParams shapeParams(const Run& run) const {
    ShapeParams p;
    p.script = isNeutralScript(run.script) ? HB_SCRIPT_LATIN : run.script;
    if (scriptOverride_ != HB_SCRIPT_INVALID) p.script = scriptOverride_;
    p.direction = (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR;
    if (directionOverride_ != HB_DIRECTION_INVALID) p.direction = directionOverride_;
    p.language = language_;
    p.features = features_.data();  // kern and liga off, then the options' features (applyOptions)
    p.featureCount = static_cast<unsigned>(features_.size());
    return p;
  }

  static void appendWord(std::u32string& key, std::uint64_t v) {
    key.push_back(static_cast<char32_t>(v & 0xFFFFFFFFu));
    key.push_back(static_cast<char32_t>(v >> 32));
  }

  // The shaped-piece cache key: face, shaping inputs, the piece and the context
  // HarfBuzz sees on either side of it.
  const std::u32string& shapeKey(const std::u32string& text, std::size_t from, std::size_t to, const Face* face,
                                 const ShapeParams& params) {
    std::u32string& key = keyBuf_;
    key.clear();
    appendWord(key, reinterpret_cast<std::uintptr_t>(face));
    key.push_back(static_cast<char32_t>(params.script));
    key.push_back(static_cast<char32_t>(params.direction));
    appendWord(key, reinterpret_cast<std::uintptr_t>(params.language));
    key.push_back(static_cast<char32_t>(params.featureCount));
    for (unsigned i = 0; i < params.featureCount; ++i) {
      const hb_feature_t& f = params.features[i];
      key.push_back(static_cast<char32_t>(f.tag));
      key.push_back(static_cast<char32_t>(f.value));
      key.push_back(static_cast<char32_t>(f.start));
      key.push_back(static_cast<char32_t>(f.end));
    }
    // A feature for a range of characters counts from the line's start.
    if (setup_ && setup_->rangedFeatures) appendWord(key, from);
    const std::size_t pre = std::min(from, kContext);
    const std::size_t post = std::min(text.size() - to, kContext);
    key.push_back(static_cast<char32_t>(pre));
    key.push_back(static_cast<char32_t>(to - from));
    key.append(text, from - pre, pre + (to - from) + post);
    return key;
  }

  StyledFace faceFor(char32_t cp, bool inPrimary, hb_unicode_funcs_t* uf, const StyledFace* previous) {
    if (inPrimary) return primary_;
    // Marks, joiners, selectors and controls stay with the character before them.
    if (isMarkOrIgnorable(uf, cp)) {
      if (previous && previous->face->hasChar(cp)) return *previous;
      if (previous) return *previous;
      return primary_;
    }
    if (Face* f = match_->fallbackFor(cp)) return styled(f, lf_.lfWeight, lf_.lfItalic != 0);
    return primary_;  // nobody has it: the primary's missing-glyph outline
  }

  // Shapes a line into glyphs (appended) and returns its width. Where the line
  // can be spliced later (one direction, no letter spacing, no features on
  // ranges), spliceable is set and its split points are appended to splits.
  std::int64_t shapeLine(const std::u32string& text, std::vector<PlacedGlyph>& glyphs,
                         std::vector<SplitPoint>* splits, bool& spliceable) {
    const BidiLine bidi = resolveBidi(text);
    std::vector<Run> runs;
    itemise(text, 0, bidi.levels.data(), HB_SCRIPT_COMMON, runs,
            [](std::size_t, const Run&, hb_script_t, std::size_t) { return false; });

    // Runs go left to right in the line's visual order: each occupies one
    // stretch of visual positions, so any of its characters tells where.
    if (!bidi.visualToLogical.empty()) {
      std::vector<std::uint32_t> visualOf(text.size());
      for (std::size_t v = 0; v < bidi.visualToLogical.size(); ++v) visualOf[bidi.visualToLogical[v]] =
          static_cast<std::uint32_t>(v);
      std::stable_sort(runs.begin(), runs.end(),
                       [&](const Run& a, const Run& b) { return visualOf[a.start] < visualOf[b.start]; });
    }
    spliceable = bidi.visualToLogical.empty() && letterSpacing_ == 0 &&
                 (directionOverride_ == HB_DIRECTION_INVALID || directionOverride_ == HB_DIRECTION_LTR) &&
                 !(setup_ && setup_->rangedFeatures) && text.size() <= UINT32_MAX / 2;
    return placeRuns(text, runs, 0, glyphs, spliceable ? splits : nullptr);
  }

  // Itemises text from position `from` into runs of one face, one script and
  // one bidirectional level (levels null: all 0), appending to runs, whose last
  // run is the one in progress (a run of length 0 stands for the state a line
  // is taken up again in); current is the script of the character before.
  // Neutral characters join the run around them. A cluster of more combining
  // marks than any writing system uses is cut after every kMaxClusterMarks of
  // them, so that no shaping call holds more than that many marks on one base
  // (HarfBuzz positions each mark by searching back for its base). Stops before
  // the first position where stop(position, run in progress, current, marks
  // before it) is true, or at the end. Runs of length 0 are left out.
  template <class Stop>
  void itemise(const std::u32string& text, std::size_t from, const std::uint8_t* levels, hb_script_t current,
                      std::vector<Run>& runs, Stop&& stop) {
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    std::size_t marks = 0;
    std::size_t i = from;
    for (; i < text.size(); ++i) {
      if (!runs.empty() && stop(i, runs.back(), current, marks)) break;
      const char32_t cp = text[i];
      const CharInfo& info = charInfo(cp, uf);
      const StyledFace face = faceFor(cp, info.inPrimary, uf, runs.empty() ? nullptr : &runs.back().face);
      hb_script_t sc = info.script;
      if (isNeutralScript(sc)) sc = current;
      const std::uint8_t level = levels ? levels[i] : 0;
      marks = info.mark ? marks + 1 : 0;
      const bool cut = marks > 0 && marks % kMaxClusterMarks == 0;
      if (!cut && !runs.empty() && sameFace(runs.back().face, face) && runs.back().level == level &&
          (runs.back().script == sc || isNeutralScript(runs.back().script))) {
        if (runs.back().length == 0) runs.back().start = i;
        ++runs.back().length;
        if (isNeutralScript(runs.back().script)) runs.back().script = sc;
      } else {
        if (!runs.empty() && runs.back().length == 0) runs.pop_back();
        runs.push_back(Run{i, 1, face, sc, level});
      }
      current = sc;
    }
    if (!runs.empty() && runs.back().length == 0) runs.pop_back();
  }

  // Shapes the runs (in visual order) and places their glyphs from the pen
  // position given, appending to glyphs; returns the pen position after them.
  // With splits, the runs are left to right in logical order, and where the
  // line may be split later is appended (glyph indices counted in glyphs);
  // the start of the first run is not: the caller knows its state.
  std::int64_t placeRuns(const std::u32string& text, const std::vector<Run>& runs, std::int64_t pen,
                         std::vector<PlacedGlyph>& glyphs, std::vector<SplitPoint>* splits) {
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    LetterSpacer spacer{letterSpacing_};
    // The first character with a script of its own: before it the run in
    // progress has none, and the line cannot be taken up there.
    std::size_t scripted = text.size();
    if (splits && !runs.empty()) {
      scripted = runs.front().start;
      if (runs.front().start == 0) {
        scripted = text.size();
        for (std::size_t i = 0; i < text.size(); ++i)
          if (!isNeutralScript(charInfo(text[i], uf).script)) {
            scripted = i;
            break;
          }
      }
    }
    auto splitAt = [&](std::size_t pos, const Run& state) {
      if (pos == 0 || pos - 1 < scripted || isNeutralScript(state.script) || charInfo(text[pos - 1], uf).mark) return;
      splits->push_back(SplitPoint{static_cast<std::uint32_t>(pos), static_cast<std::uint32_t>(glyphs.size()), pen,
                                   state.face, state.script});
    };
    for (std::size_t ri = 0; ri < runs.size(); ++ri) {
      const Run& run = runs[ri];
      if (splits && ri > 0) splitAt(run.start, runs[ri - 1]);
      const ShapeParams params = shapeParams(run);
      runGlyphs_.clear();
      pieceStarts_.clear();
      shapeRun(text, run, params, runGlyphs_, splits != nullptr);
      const FaceScale scale = scaleOf(run.face);
      const bool rtl = params.direction == HB_DIRECTION_RTL;
      const std::size_t n = runGlyphs_.size();
      std::uint32_t previousCluster = 0;
      std::size_t nextPiece = 0;  // the next piece start to note as a split point
      // Most glyphs of a run share their advance: its rounding is reused.
      std::int32_t lastAdvance = 0;
      std::int64_t lastAdvancePx = scale.advance(0);
      for (std::size_t k = 0; k < n; ++k) {
        if (splits) {
          while (nextPiece < pieceStarts_.size() && pieceStarts_[nextPiece].second == k)
            splitAt(pieceStarts_[nextPiece++].first, run);
        }
        const ShapedGlyph& sg = runGlyphs_[rtl ? n - 1 - k : k];  // right-to-left runs are drawn last glyph first
        // Filled in place: a glyph built aside and copied in costs a stalled
        // reload of what was just stored.
        PlacedGlyph& g = glyphs.emplace_back();
        g.face = run.face;
        g.glyph = sg.glyph;
        g.cluster = sg.cluster;
        g.codePoint = g.cluster < text.size() ? text[g.cluster] : 0;
        g.penX = pen;
        g.x = pen + (sg.xOffset == 0 ? 0 : scale.pixels(sg.xOffset));
        g.y = sg.yOffset == 0 ? 0 : scale.pixelsDown(sg.yOffset);
        if (sg.xAdvance != lastAdvance) {
          lastAdvance = sg.xAdvance;
          lastAdvancePx = scale.advance(sg.xAdvance);
        }
        g.advance = lastAdvancePx;
        pen += lastAdvancePx;
        if (k == 0 || sg.cluster != previousCluster) pen += spacer.next();
        previousCluster = sg.cluster;
      }
    }
    return pen;
  }

  // Where a run may be cut into cached pieces: after a space (one word boundary
  // in four) or, inside words and in text without spaces, one position in 64,
  // chosen by the characters around it so that the same text is cut in the same
  // places wherever it stands in the line; at least every kMaxPiece characters.
  // A cut is used only where shaping shows it safe.
  static bool isCandidateCut(const std::u32string& text, std::size_t i) {
    const char32_t a = text[i - 1], b = text[i], c = i >= 2 ? text[i - 2] : 0;
    std::uint32_t h = (static_cast<std::uint32_t>(a) * 0x9E3779B1u) ^ (static_cast<std::uint32_t>(b) * 0x85EBCA77u) ^
                      (static_cast<std::uint32_t>(c) * 0xC2B2AE3Du);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    if (a == U' ' && b != U' ') return (h & 3) == 0;
    return (h & 63) == 0;
  }

  // Shapes one run into out (logical order, clusters from the start of the line).
  // Typing changes a line in one place, so almost every piece of a rebuild was
  // shaped by the build before: pieces found in the cache are reused, and each
  // stretch of pieces not found is shaped in one call, with the line around it
  // as context, and stored cut at the candidate cuts HarfBuzz reports safe to
  // break. A piece is thus stored only between cuts where shaping the pieces
  // apart gives what shaping them together gives.
  // With notePieces, where each piece or stretch after the first begins is
  // noted in pieceStarts_ (position, index of its first glyph in out).
  void shapeRun(const std::u32string& text, const Run& run, const ShapeParams& params,
                std::vector<ShapedGlyph>& out, bool notePieces) {
    const std::size_t s = run.start, e = run.start + run.length;
    cuts_.clear();
    std::size_t last = s;
    for (std::size_t i = s + 1; i < e; ++i) {
      if (i - last >= kMaxPiece || isCandidateCut(text, i)) {
        cuts_.push_back(i);
        last = i;
      }
    }
    cuts_.push_back(e);
    ShapeCache& cache = shapeCache();
    std::size_t p = s, k = 0;  // cuts_[k] is the first cut after p
    std::size_t missFrom = e;  // start of the stretch not found, e when none
    std::size_t missCut = 0;   // index of the first cut inside that stretch
    while (p < e) {
      const std::vector<ShapedGlyph>* hit = nullptr;
      std::size_t j = k;
      for (; j < cuts_.size() && j < k + kLookAhead && !hit; ++j)
        hit = cache.find(shapeKey(text, p, cuts_[j], run.face.face, params));
      if (!hit) {
        if (missFrom == e) {
          missFrom = p;
          missCut = k;
        }
        p = cuts_[k++];
        continue;
      }
      if (missFrom != e) {
        hitCopy_.assign(hit->begin(), hit->end());  // storing the stretch may evict the hit
        shapeStretch(text, missFrom, p, missCut, k, run.face.face, params, out, notePieces);
        missFrom = e;
        if (notePieces) pieceStarts_.emplace_back(p, out.size());
        appendPiece(hitCopy_, p, out);
      } else {
        if (notePieces && p > s) pieceStarts_.emplace_back(p, out.size());
        appendPiece(*hit, p, out);
      }
      p = cuts_[j - 1];
      k = j;
    }
    if (missFrom != e)
      shapeStretch(text, missFrom, e, missCut, cuts_.size() - 1, run.face.face, params, out, notePieces);
  }

  static void appendPiece(const std::vector<ShapedGlyph>& piece, std::size_t from, std::vector<ShapedGlyph>& out) {
    for (ShapedGlyph g : piece) {
      g.cluster += static_cast<std::uint32_t>(from);
      out.push_back(g);
    }
  }

  // Shapes [from, to) in one call; cuts_[firstCut, endCut) are the candidate cuts
  // inside it.
  void shapeStretch(const std::u32string& text, std::size_t from, std::size_t to, std::size_t firstCut,
                    std::size_t endCut, const Face* face, const ShapeParams& params, std::vector<ShapedGlyph>& out,
                    bool notePieces) {
    if (notePieces && from > 0 && !out.empty()) pieceStarts_.emplace_back(from, out.size());
    hb_buffer_clear_contents(buffer_);
    hb_buffer_add_utf32(buffer_, reinterpret_cast<const std::uint32_t*>(text.data()), static_cast<int>(text.size()),
                        static_cast<unsigned>(from), static_cast<int>(to - from));
    hb_buffer_set_script(buffer_, params.script);
    hb_buffer_set_direction(buffer_, params.direction);
    hb_buffer_set_language(buffer_, params.language);
    hb_shape(face->hb(), buffer_, params.features, params.featureCount);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, nullptr);
    // In logical order: HarfBuzz gives right-to-left text last glyph first.
    const bool rtl = params.direction == HB_DIRECTION_RTL;
    const std::size_t base = out.size();
    unsafe_.resize(n);
    for (unsigned i = 0; i < n; ++i) {
      const unsigned g = rtl ? n - 1 - i : i;
      out.push_back(ShapedGlyph{info[g].codepoint, pos[g].x_advance, pos[g].x_offset, pos[g].y_offset,
                                info[g].cluster});
      unsafe_[i] = (hb_glyph_info_get_glyph_flags(&info[g]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0;
    }
    // Store it in pieces, cut where a cluster starts exactly at a candidate cut
    // and HarfBuzz reports breaking there safe.
    std::size_t pieceFrom = from, g0 = 0, g = 0;
    for (std::size_t c = firstCut; c <= endCut && c < cuts_.size(); ++c) {
      const std::size_t cut = cuts_[c];
      if (cut >= to) break;
      while (g < n && out[base + g].cluster < cut) ++g;
      if (g == n || out[base + g].cluster != cut || unsafe_[g]) continue;
      storePiece(text, pieceFrom, cut, base + g0, base + g, face, params, out);
      if (notePieces) pieceStarts_.emplace_back(cut, base + g);
      pieceFrom = cut;
      g0 = g;
    }
    storePiece(text, pieceFrom, to, base + g0, base + n, face, params, out);
  }

  void storePiece(const std::u32string& text, std::size_t from, std::size_t to, std::size_t g0, std::size_t g1,
                  const Face* face, const ShapeParams& params, const std::vector<ShapedGlyph>& out) {
    std::vector<ShapedGlyph> piece(out.begin() + static_cast<std::ptrdiff_t>(g0),
                                   out.begin() + static_cast<std::ptrdiff_t>(g1));
    for (ShapedGlyph& sg : piece) sg.cluster -= static_cast<std::uint32_t>(from);
    shapeCache().insert(shapeKey(text, from, to, face, params), std::move(piece));
  }

  static constexpr std::size_t kGlyphMemoSlots = 256;  // glyph cache entries remembered (a power of two)
  static constexpr std::size_t kCharMemoSlots = 512;  // characters remembered (a power of two)
  static constexpr std::size_t kContext = 5;        // what HarfBuzz keeps of the text around an item
  static constexpr std::size_t kMaxPiece = 256;     // longest piece between candidate cuts
  static constexpr std::size_t kLookAhead = 4;      // pieces tried from one position (cuts found unsafe merge pieces)
  static constexpr std::size_t kMaxClusterMarks = 30;  // the Stream-Safe Text Format's bound on non-starters

  static bool isMark(hb_unicode_funcs_t* uf, char32_t cp) {
    switch (hb_unicode_general_category(uf, cp)) {
      case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
      case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
      case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return true;
      default:
        return false;
    }
  }

  // ---- Font options (font_setup.h): features, overrides, letter spacing ----

  // The platform's text output neither kerns nor forms ligatures: both off, then
  // the options' features, which may turn them back on.
  void applyOptions() {
    features_ = {
        {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    };
    if (!setup_) return;
    features_.insert(features_.end(), setup_->features.begin(), setup_->features.end());
    if (setup_->language != HB_LANGUAGE_INVALID) language_ = setup_->language;
    scriptOverride_ = setup_->script;
    directionOverride_ = setup_->direction;
    letterSpacing_ = setup_->letterSpacing;
  }

  // Whole pixels of letter spacing per cluster; fractions accumulate over the
  // line, so 1.5 adds 2, 1, 2, 1, ... (the k-th cluster ends at round(k * spacing)).
  struct LetterSpacer {
    double spacing;
    std::int64_t clusters = 0;
    std::int64_t next() {
      if (spacing == 0) return 0;
      ++clusters;
      return roundToInt64(clusters * spacing) - roundToInt64((clusters - 1) * spacing);
    }
  };

  std::shared_ptr<const FontSetup> setup_;
  std::vector<hb_feature_t> features_;
  hb_script_t scriptOverride_ = HB_SCRIPT_INVALID;
  hb_direction_t directionOverride_ = HB_DIRECTION_INVALID;
  double letterSpacing_ = 0;
  static inline const std::string noOptions_;

  LOGFONTA lf_;
  std::shared_ptr<Match> match_;
  std::u32string keyBuf_;                  // the key being looked up or stored
  std::vector<std::size_t> cuts_;          // candidate cuts of the run being shaped
  std::vector<ShapedGlyph> runGlyphs_;     // the run being shaped, logical order
  std::vector<ShapedGlyph> hitCopy_;
  std::vector<std::pair<std::size_t, std::size_t>> pieceStarts_;  // of the run being shaped, when noted
  std::vector<Run> spliceRuns_;            // the runs of a stretch shaped again
  std::vector<PlacedGlyph> changed_;       // its glyphs
  std::vector<SplitPoint> changedSplits_;  // its split points
  std::vector<SplitPoint> newSplits_;      // the spliced line's split points, built aside
  std::vector<bool> unsafe_;               // per glyph of a stretch: unsafe to break before
  StyledFace primary_;
  hb_language_t language_ = nullptr;
  double em_ = kDefaultEmPixels;
  std::int64_t ascent_ = 0, descent_ = 0;
  std::int64_t ulTop_ = 0, ulHeight_ = 0, stTop_ = 0, stHeight_ = 0;
  std::string family_;
  std::string file_;
  hb_buffer_t* buffer_ = nullptr;
  std::uint64_t serial_;  // names this font in the last layout
  struct GlyphMemo {
    const Face* face = nullptr;
    std::uint32_t glyph = 0;
    bool bold = false;
    bool italic = false;
    const CachedGlyph* entry = nullptr;  // null: empty slot
  };
  std::array<GlyphMemo, kGlyphMemoSlots> glyphMemo_{};
  std::uint64_t glyphMemoEpoch_ = 0;
  std::array<CharInfo, kCharMemoSlots> charMemo_{};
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

std::uint64_t splicedLayoutCount() { return splicedLayouts(); }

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

}  // namespace fontengine
