// Shaping a run in pieces: the candidate cuts, the shaped-piece cache's keys,
// and HarfBuzz for the stretches the cache does not have.

#include "font/private/piece_shaper.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "font/private/face.h"
#include "font/private/font_setup.h"

namespace fontengine {

namespace {

// Where a run may be cut into cached pieces: after a space (one word boundary
// in four) or, inside words and in text without spaces, one position in 64,
// chosen by the two characters before the cut and the one after it (c a | b),
// so that the same text is cut in the same places wherever it stands in the line;
// at least every kMaxPiece characters. A cut is used only where shaping shows
// it safe.
inline bool isCandidateCut(std::uint32_t c, std::uint32_t a, std::uint32_t b) {
  std::uint32_t h = (a * 0x9E3779B1u) ^ (b * 0x85EBCA77u) ^ (c * 0xC2B2AE3Du);
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return (h & ((a == U' ' && b != U' ') ? 3u : 63u)) == 0;
}

// Flags the candidate cuts before text[from, to) (from >= 2) in
// flags[0, to - from): one loop without branches over the characters, which
// the compiler vectorises (eight characters a step in the AVX2 build, which is
// the one called where the processor has AVX2).
#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target_clones("avx2", "default")]]
#endif
void flagCandidateCuts(const char32_t* text, std::size_t from, std::size_t to, std::uint8_t* flags) {
  for (std::size_t i = from; i < to; ++i) flags[i - from] = isCandidateCut(text[i - 2], text[i - 1], text[i]);
}

void appendPiece(const std::vector<ShapedGlyph>& piece, std::size_t from, ShapedRun& out) {
  for (ShapedGlyph g : piece) {
    g.cluster += static_cast<std::uint32_t>(from);
    out.push_back(g);
  }
}

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  h = (h ^ v) * 0x9E3779B97F4A7C15u;
  return h ^ (h >> 29);
}

void appendWord(std::u32string& key, std::uint64_t v) {
  key.push_back(static_cast<char32_t>(v & 0xFFFFFFFFu));
  key.push_back(static_cast<char32_t>(v >> 32));
}

}  // namespace

PieceShaper::PieceShaper(const FontSetup* setup, hb_language_t language)
    : features_{
          {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
          {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
      },
      language_(language) {
  if (setup) {
    features_.insert(features_.end(), setup->features.begin(), setup->features.end());
    if (setup->language != HB_LANGUAGE_INVALID) language_ = setup->language;
    scriptOverride_ = setup->script;
    rangedFeatures_ = setup->rangedFeatures;
  }
  buffer_ = hb_buffer_create();
  heldBuffer_ = hb_buffer_create();
}

PieceShaper::~PieceShaper() {
  shapeCache().forgetPending(this);
  hb_buffer_destroy(buffer_);
  hb_buffer_destroy(heldBuffer_);
}

ShapeParams PieceShaper::params(const Run& run) const {
  ShapeParams p;
  p.script = isNeutralScript(run.script) ? HB_SCRIPT_LATIN : run.script;
  if (scriptOverride_ != HB_SCRIPT_INVALID) p.script = scriptOverride_;
  p.direction = (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR;
  p.language = language_;
  p.features = features_.data();  // kern and liga off, then the options' features
  p.featureCount = static_cast<unsigned>(features_.size());
  return p;
}

// The candidate cuts of the run [s, e) into cuts_, then e. A long run has
// every position flagged first, then the flags searched from each cut for the
// next; a short one (scripts change often in some text) is not worth the calls.
[[gnu::always_inline]] inline void PieceShaper::findCuts(const std::u32string& text, std::size_t s, std::size_t e) {
  cuts_.clear();
  const auto before = [&](std::size_t i) -> char32_t { return i >= 2 ? text[i - 2] : 0; };
  if (e - s < kShortRun) {
    for (std::size_t i = s + 1, last = s; i < e; ++i)
      if (i - last >= kMaxPiece || isCandidateCut(before(i), text[i - 1], text[i])) {
        cuts_.push_back(i);
        last = i;
      }
  } else {
    if (cutFlags_.size() < e - s) cutFlags_.resize(e - s);
    std::uint8_t* flags = cutFlags_.data();  // flags[i - s] for the positions i in (s, e)
    std::size_t i = s + 1;
    if (i < 2) {  // the cut after the line's first character
      flags[1] = isCandidateCut(before(i), text[0], text[1]);
      ++i;
    }
    flagCandidateCuts(text.data(), i, e, flags + (i - s));
    for (std::size_t last = s;;) {
      const std::size_t limit = std::min(last + kMaxPiece, e);
      const void* next = std::memchr(flags + (last + 1 - s), 1, limit - last - 1);
      if (next)
        last = s + static_cast<std::size_t>(static_cast<const std::uint8_t*>(next) - flags);
      else if (limit < e)
        last = limit;
      else
        break;
      cuts_.push_back(last);
    }
    // A very long run's flags are not kept.
    if (cutFlags_.capacity() > kCutFlagsKept) decltype(cutFlags_)().swap(cutFlags_);
  }
  cuts_.push_back(e);
}

// Typing changes a line in one place, so almost every piece of a rebuild was
// shaped by the build before: pieces found in the cache are reused, and each
// stretch of pieces not found is shaped in one call, with the line around it
// as context, and stored cut at the candidate cuts HarfBuzz reports safe to
// break. A piece is thus stored only between cuts where shaping the pieces
// apart gives what shaping them together gives.
RunGlyphs PieceShaper::shapeRun(const std::u32string& text, const Run& run, const ShapeParams& params,
                                ShapedRun& out, bool notePieces) {
  out.clear();
  const std::size_t s = run.start, e = run.start + run.length;
  findCuts(text, s, e);
  ShapeCache& cache = shapeCache();
  runHash_ = inputsHash(run.face.face, params);
  const LineChars line{text.data(), 0, text.size()};
  std::size_t p = s, k = 0;  // cuts_[k] is the first cut after p
  std::size_t missFrom = e;  // start of the stretch not found, e when none
  std::size_t missCut = 0;   // index of the first cut inside that stretch
  while (p < e) {
    const std::vector<ShapedGlyph>* hit = nullptr;
    std::size_t j = k;
    // On a line never shaped before, nearly every position is known to
    // start no stored piece, and its look-ups are skipped.
    if (cache.mayStartAt(startHash(line, p, runHash_)))
      for (; j < cuts_.size() && j < k + kLookAhead && !hit; ++j)
        hit = cache.find(shapeKey(line, p, cuts_[j], run.face.face, params, keyBuf_));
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
      shapeStretch(text, missFrom, p, missCut, k, run.face.face, params, out, notePieces, false);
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
  // A run none of whose pieces was found (a line never seen before) is
  // placed straight from HarfBuzz's buffer.
  if (missFrom == s)
    return shapeStretch(text, s, e, 0, cuts_.size() - 1, run.face.face, params, out, notePieces, true);
  if (missFrom != e)
    shapeStretch(text, missFrom, e, missCut, cuts_.size() - 1, run.face.face, params, out, notePieces, false);
  return RunGlyphs{out.data(), nullptr, nullptr, out.size(), false};
}

// Shapes [from, to) in one call; cuts_[firstCut, endCut) are the candidate cuts
// inside it.
RunGlyphs PieceShaper::shapeStretch(const std::u32string& text, std::size_t from, std::size_t to,
                                    std::size_t firstCut, std::size_t endCut, const Face* face,
                                    const ShapeParams& params, ShapedRun& out, bool notePieces, bool inPlace) {
  if (notePieces && from > 0 && !out.empty()) pieceStarts_.emplace_back(from, out.size());
  hb_buffer_clear_contents(buffer_);
  hb_buffer_add_utf32(buffer_, reinterpret_cast<const std::uint32_t*>(text.data()), static_cast<int>(text.size()),
                      static_cast<unsigned>(from), static_cast<int>(to - from));
  if (anyLaidOutAsSpace(text.data() + from, to - from)) {
    // Tabs and line breaks are shaped as the spaces they are laid out as.
    unsigned count = 0;
    hb_glyph_info_t* chars = hb_buffer_get_glyph_infos(buffer_, &count);
    for (unsigned i = 0; i < count; ++i) chars[i].codepoint = laidOutAs(chars[i].codepoint);
  }
  hb_buffer_set_script(buffer_, params.script);
  hb_buffer_set_direction(buffer_, params.direction);
  hb_buffer_set_language(buffer_, params.language);
  hb_shape(face->hb(), buffer_, params.features, params.featureCount);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, nullptr);
  // In logical order: HarfBuzz gives right-to-left text last glyph first.
  const bool rtl = params.direction == HB_DIRECTION_RTL;
  const RunGlyphs shaped{nullptr, info, pos, n, rtl};
  const std::size_t base = out.size();  // logical glyph g of the stretch is glyph base + g of the run
  if (!inPlace) {
    out.resize(base + n);
    for (std::size_t g = 0; g < n; ++g) out[base + g] = shaped[g];
  }
  // Whether breaking before glyph g (in logical order) is unsafe, read from
  // the buffer only where a cut is considered.
  const auto unsafeBefore = [&](std::size_t g) {
    return (hb_glyph_info_get_glyph_flags(&info[shaped.bufferIndex(g)]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0;
  };
  const auto clusterOf = [&](std::size_t g) { return info[shaped.bufferIndex(g)].cluster; };
  // Stored in pieces, cut where a cluster starts exactly at a candidate cut
  // and HarfBuzz reports breaking there safe. The pieces are held back until
  // a look-up could find them (the cache asks for them first), so that a line
  // never seen before is built without storing any; a stretch too long to
  // hold stores them now. What an earlier stretch held is stored first.
  ShapeCache& cache = shapeCache();
  cache.storePending();
  const std::size_t windowFrom = from - std::min(from, kContext);
  const std::size_t windowTo = to + std::min(text.size() - to, kContext);
  const bool hold = (windowTo - windowFrom) * sizeof(char32_t) <= kPendingBytes;
  held_.clear();
  const LineChars line{text.data(), 0, text.size()};
  auto piece = [&](std::size_t pieceFrom, std::size_t pieceTo, std::size_t a, std::size_t b) {
    if (hold)
      held_.push_back(HeldPiece{pieceFrom, pieceTo, a, b});
    else
      storePiece(line, pieceFrom, pieceTo, shaped, a, b, face, params, runHash_);
  };
  std::size_t pieceFrom = from, g0 = 0, g = 0;
  for (std::size_t c = firstCut; c <= endCut && c < cuts_.size(); ++c) {
    const std::size_t cut = cuts_[c];
    if (cut >= to) break;
    while (g < n && clusterOf(g) < cut) ++g;
    if (g == n || clusterOf(g) != cut || unsafeBefore(g)) continue;
    piece(pieceFrom, cut, g0, g);
    if (notePieces) pieceStarts_.emplace_back(cut, base + g);
    pieceFrom = cut;
    g0 = g;
  }
  piece(pieceFrom, to, g0, n);
  if (hold) {
    heldText_.assign(text, windowFrom, windowTo - windowFrom);
    heldTextFrom_ = windowFrom;
    heldLineLength_ = text.size();
    // HarfBuzz's buffer is kept as it is, and the next stretch shaped in the
    // other one: nothing is copied.
    std::swap(buffer_, heldBuffer_);
    heldRtl_ = rtl;
    heldFace_ = face;
    heldParams_ = params;
    heldRunHash_ = runHash_;
    cache.holdPending(this);
  }
  return shaped;
}

void PieceShaper::storePending() {
  const LineChars line{heldText_.data(), heldTextFrom_, heldLineLength_};
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(heldBuffer_, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(heldBuffer_, nullptr);
  const RunGlyphs shaped{nullptr, info, pos, n, heldRtl_};
  for (const HeldPiece& p : held_)
    storePiece(line, p.from, p.to, shaped, p.glyphFrom, p.glyphTo, heldFace_, heldParams_, heldRunHash_);
  dropPending();
}

void PieceShaper::dropPending() {
  held_.clear();
  // A long line's text is not kept.
  if (heldText_.capacity() > 4096) heldText_ = {};
}

// Stores glyphs [glyphFrom, glyphTo) (logical order) of a stretch as the piece
// [from, to) of the line.
void PieceShaper::storePiece(const LineChars& text, std::size_t from, std::size_t to, const RunGlyphs& shaped,
                             std::size_t glyphFrom, std::size_t glyphTo, const Face* face,
                             const ShapeParams& params, std::uint64_t runHash) {
  glyphTo = std::min(glyphTo, shaped.count);
  std::vector<ShapedGlyph> piece;
  piece.reserve(glyphTo - std::min(glyphFrom, glyphTo));
  for (std::size_t g = glyphFrom; g < glyphTo; ++g) {
    piece.push_back(shaped[g]);
    piece.back().cluster -= static_cast<std::uint32_t>(from);
  }
  shapeCache().insert(shapeKey(text, from, to, face, params, storeKey_), std::move(piece),
                      startHash(text, from, runHash));
}

// What a piece's key holds before its position and text (shapeKey), hashed.
std::uint64_t PieceShaper::inputsHash(const Face* face, const ShapeParams& params) const {
  std::uint64_t h = mix(0, reinterpret_cast<std::uintptr_t>(face));
  h = mix(h, static_cast<std::uint64_t>(params.script) << 32 | static_cast<std::uint32_t>(params.direction));
  h = mix(h, reinterpret_cast<std::uintptr_t>(params.language));
  for (unsigned i = 0; i < params.featureCount; ++i) {
    const hb_feature_t& f = params.features[i];
    h = mix(h, static_cast<std::uint64_t>(f.tag) << 32 | f.value);
    h = mix(h, static_cast<std::uint64_t>(f.start) << 32 | f.end);
  }
  return h;
}

// Where a piece starts, hashed: the run's inputs, the position where features
// apply to ranges, the context before and the first character. Every key of a
// piece starting there hashes to it, whatever the piece's length.
std::uint64_t PieceShaper::startHash(const LineChars& text, std::size_t from, std::uint64_t runHash) const {
  std::uint64_t h = runHash;
  if (rangedFeatures_) h = mix(h, from);
  const std::size_t pre = std::min(from, kContext);
  h = mix(h, pre);
  for (std::size_t i = from - pre; i <= from && i < text.length; ++i) h = mix(h, text[i]);
  return h;
}

// The shaped-piece cache key: face, shaping inputs, the piece and the context
// HarfBuzz sees on either side of it.
const std::u32string& PieceShaper::shapeKey(const LineChars& text, std::size_t from, std::size_t to,
                                            const Face* face, const ShapeParams& params,
                                            std::u32string& key) const {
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
  if (rangedFeatures_) appendWord(key, from);
  const std::size_t pre = std::min(from, kContext);
  const std::size_t post = std::min(text.length - to, kContext);
  key.push_back(static_cast<char32_t>(pre));
  key.push_back(static_cast<char32_t>(to - from));
  key.append(text.chars + (from - pre - text.first), pre + (to - from) + post);
  return key;
}

}  // namespace fontengine
