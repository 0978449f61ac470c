// Opening faces, reading their metrics, and what the engine tells about a face
// by its id (faceInfo, glyphName).

#include "win32/face.h"

#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <fstream>

#include "win32/font_engine.h"

namespace fontengine {

namespace {

// The library is created on first use and kept; if initialisation fails, null is kept too, so
// every later Face::open returns null without trying again.
FT_Library freetype() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

}  // namespace

// Null for a file that cannot be read, is empty or has no scalable outlines. An early return after
// the Face exists relies on the destructor, which releases just the handles set so far.
std::unique_ptr<Face> Face::open(const std::string& file, int index) {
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
  // The bytes move into the face before FreeType sees them: it reads from this buffer without
  // copying, so bytes_ must stay unchanged until FT_Done_Face.
  f->bytes_ = std::move(bytes);
  if (FT_New_Memory_Face(freetype(), f->bytes_.data(), static_cast<FT_Long>(f->bytes_.size()), index, &f->ft_) != 0) {
    f->ft_ = nullptr;
    return nullptr;
  }
  if (!FT_IS_SCALABLE(f->ft_) || f->ft_->units_per_EM == 0) return nullptr;
  f->blob_ = hb_blob_create(reinterpret_cast<const char*>(f->bytes_.data()),
                            static_cast<unsigned>(f->bytes_.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  // FreeType's index may carry a named instance in its upper 16 bits; the mask leaves the face
  // number, so 0x20001 gives 1.
  f->hbFace_ = hb_face_create(f->blob_, static_cast<unsigned>(index) & 0xFFFFu);
  f->hbFont_ = hb_font_create(f->hbFace_);
  f->upem_ = f->ft_->units_per_EM;
  // With the scale equal to the em, shaping results come out in font units, like the unscaled
  // outlines.
  hb_font_set_scale(f->hbFont_, f->upem_, f->upem_);
  f->readMetrics();
  return f;
}

Face::~Face() {
  if (hbFont_) hb_font_destroy(hbFont_);
  if (hbFace_) hb_face_destroy(hbFace_);
  if (blob_) hb_blob_destroy(blob_);
  if (ft_) FT_Done_Face(ft_);
}

void Face::readMetrics() {
  // Ascent and descent as the platform takes them: the OS/2 win metrics, the
  // horizontal header where those are zero, the em box as the last resort.
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft_, FT_SFNT_OS2));
  // FreeType marks an absent OS/2 table with version 0xFFFF.
  if (os2 && os2->version != 0xFFFFu) {
    ascent_ = os2->usWinAscent;
    descent_ = os2->usWinDescent;
    weight_ = os2->usWeightClass;
    stPos_ = os2->yStrikeoutPosition;
    stSize_ = os2->yStrikeoutSize;
  }
  // The header's descender is negative below the baseline, so -500 becomes a descent of 500.
  if (ascent_ == 0 && descent_ == 0) {
    ascent_ = ft_->ascender;
    descent_ = -ft_->descender;
  }
  // An em of 1000 gives 800 and 200; subtracting keeps the sum equal to the em despite integer
  // division.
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
  // The position is the stroke's top edge: em 1000 and thickness 50 give 250 + 25 = 275, centring
  // the stroke on a quarter em.
  if (stSize_ <= 0) {
    stSize_ = ulThick_;
    stPos_ = upem_ / 4 + stSize_ / 2;
  }
  family_ = ft_->family_name ? ft_->family_name : "";
}

// A failed open is stored as null and not retried. Only opened faces get an id, which is their
// index in byId_.
Face* FaceStore::get(const std::string& file, int index) {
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

FaceStore& faceStore() {
  static FaceStore store;
  return store;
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
  // The glyph bound is checked here, and a face without names gives an empty string.
  if (!f || !FT_HAS_GLYPH_NAMES(f->ft()) || glyph >= static_cast<std::uint32_t>(f->ft()->num_glyphs)) return {};
  char name[128] = {};
  if (FT_Get_Glyph_Name(f->ft(), glyph, name, sizeof name) != 0) return {};
  return name;
}

}  // namespace fontengine
