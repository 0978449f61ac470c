// The realised font a device context draws with: a logical font resolved to its
// faces and pixel metrics, shaping a line with HarfBuzz (itemised into runs of one
// face and one script, fallback faces for characters the primary lacks), placing
// the glyphs in whole pixels and handing out their cached outlines. Also the
// registry that reuses realised fonts and matches.

#include <hb.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "win32/charset.h"
#include "win32/face.h"
#include "win32/face_scale.h"
#include "win32/font_engine.h"
#include "win32/font_match.h"
#include "win32/glyph_cache.h"
#include "win32/glyph_outline.h"
#include "win32/utf8.h"

namespace fontengine {

namespace {

// Realized fonts kept for reuse (each is small; faces are shared).
constexpr std::size_t kRealizedFontLimit = 64;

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
    const CharsetInfo* charset = CharsetByNumber(lf.lfCharSet);
    language_ = charset && charset->language ? hb_language_from_string(charset->language, -1)
                                             : hb_language_get_default();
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
    if (!cached) cached = glyphCache().insert(key, loadOutline(*g.face.face, g.glyph, scaleOf(g.face)));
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
  // The scale of one of this font's faces: every face is used at the same em.
  FaceScale scaleOf(const StyledFace& face) const {
    return FaceScale(em_, face.face->upem(), face.syntheticBold, face.syntheticItalic);
  }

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
      const std::vector<ShapedGlyph>& shaped = shapeRun(text, run, script, features);
      const FaceScale scale = scaleOf(run.face);
      for (const ShapedGlyph& sg : shaped) {
        PlacedGlyph g;
        g.face = run.face;
        g.glyph = sg.glyph;
        g.cluster = static_cast<std::uint32_t>(run.start) + sg.cluster;
        g.codePoint = g.cluster < text.size() ? text[g.cluster] : 0;
        g.x = pen + scale.pixels(sg.xOffset);
        g.y = scale.pixelsDown(sg.yOffset);
        glyphs.push_back(g);
        pen += scale.advance(sg.xAdvance);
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
