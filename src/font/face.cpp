// Opening faces, reading their metrics, and what the engine tells about a face
// by its id (faceInfo, glyphName).

#include "font/private/face.h"

#include FT_FONT_FORMATS_H
#include FT_MULTIPLE_MASTERS_H
#include FT_TRUETYPE_TABLES_H

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "font/font_engine.h"

namespace fontengine {

namespace {

FT_Library freetype() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

}  // namespace

namespace {

FontError failure(FontErrorCode code, std::string message) { return FontError{code, std::move(message)}; }

}  // namespace

// ---------------------------------------------------------------------------
// Mapping a font file

// Every length is checked before anything is mapped: a directory, a device, an
// empty file and anything over a gigabyte (no font file is that large) are
// refused. The file is mapped, not read: a 6 MB CJK face then costs the pages
// of the tables that are used, not a copy of the whole file.
std::shared_ptr<const FontBytes> FontBytes::open(const std::string& file, FontError* error) {
  auto fail = [&](FontErrorCode code, const std::string& why) {
    if (error) *error = failure(code, "'" + file + "' " + why);
    return nullptr;
  };
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (ec || !std::filesystem::exists(status)) return fail(FontErrorCode::FileNotFound, "does not exist");
  if (std::filesystem::is_directory(status)) return fail(FontErrorCode::NotARegularFile, "is a directory");
  if (!std::filesystem::is_regular_file(status)) return fail(FontErrorCode::NotARegularFile, "is not a regular file");
  // Non-blocking, so that a file replaced by a pipe since the check above cannot
  // hold the open; the checks are then repeated on what was really opened.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return fail(FontErrorCode::FileNotFound, "cannot be opened");
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(FontErrorCode::FileNotFound, "cannot be read");
  if (S_ISDIR(st.st_mode)) return fail(FontErrorCode::NotARegularFile, "is a directory");
  if (!S_ISREG(st.st_mode)) return fail(FontErrorCode::NotARegularFile, "is not a regular file");
  if (st.st_size < 0) return fail(FontErrorCode::FileNotFound, "cannot be read");
  if (st.st_size == 0) return fail(FontErrorCode::FileEmpty, "is empty");
  if (st.st_size > (off_t{1} << 30)) return fail(FontErrorCode::FileTooLarge, "is larger than 1 GiB");
  const auto size = static_cast<std::size_t>(st.st_size);
  auto bytes = std::shared_ptr<FontBytes>(new FontBytes());
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (mapped != MAP_FAILED) {
    bytes->data_ = static_cast<const unsigned char*>(mapped);
    bytes->mapped_ = true;
  } else {
    // A file system that cannot map (some network and FUSE ones): read a copy.
    auto* copy = static_cast<unsigned char*>(std::malloc(size));
    if (!copy) return fail(FontErrorCode::FileTooLarge, "does not fit in memory");
    bytes->data_ = copy;  // owned from here: the destructor frees it
    for (std::size_t got = 0; got < size;) {
      const ssize_t n = ::pread(fd, copy + got, size - got, static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return fail(FontErrorCode::FileNotFound, "cannot be read");
      got += static_cast<std::size_t>(n);
    }
  }
  bytes->size_ = size;
  return bytes;
}

FontBytes::~FontBytes() {
  if (mapped_)
    ::munmap(const_cast<unsigned char*>(data_), size_);
  else
    std::free(const_cast<unsigned char*>(data_));
}

namespace {

// The face count FreeType reads from the headers (a collection has several); a
// file that is no font (a sparse gigabyte of zeros) is refused here, having
// touched only its first page.
bool countFaces(const FontBytes& bytes, FT_Long& faces) {
  FT_Face probe = nullptr;
  if (FT_New_Memory_Face(freetype(), bytes.data(), static_cast<FT_Long>(bytes.size()), -1, &probe) != 0) return false;
  faces = probe->num_faces;
  FT_Done_Face(probe);
  return true;
}

bool isWoff(const FontBytes& bytes) {
  const unsigned char* b = bytes.data();
  return bytes.size() >= 4 && b[0] == 'w' && b[1] == 'O' && b[2] == 'F' && (b[3] == 'F' || b[3] == '2');
}

// HarfBuzz reads a face's tables through FreeType: for WOFF and WOFF2 files, whose
// bytes HarfBuzz cannot read as they are, FreeType hands out the unpacked tables.
hb_blob_t* referenceTable(hb_face_t*, hb_tag_t tag, void* user) {
  auto ft = static_cast<FT_Face>(user);
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(ft, tag, 0, nullptr, &length) != 0 || length == 0 || length > (FT_ULong{1} << 30))
    return nullptr;
  auto* buffer = static_cast<FT_Byte*>(std::malloc(length));
  if (!buffer) return nullptr;
  if (FT_Load_Sfnt_Table(ft, tag, 0, buffer, &length) != 0) {
    std::free(buffer);
    return nullptr;
  }
  return hb_blob_create(reinterpret_cast<const char*>(buffer), static_cast<unsigned>(length), HB_MEMORY_MODE_WRITABLE,
                        buffer, std::free);
}

}  // namespace

std::unique_ptr<Face> Face::open(const std::string& file, int index, FontError* error) {
  if (!freetype()) {
    if (error) *error = failure(FontErrorCode::UnreadableFont, "FreeType cannot start");
    return nullptr;
  }
  if (index < 0) {
    if (error)
      *error = failure(FontErrorCode::FaceIndexOutOfRange, "face index " + std::to_string(index) + " is out of range");
    return nullptr;
  }
  auto bytes = FontBytes::open(file, error);
  if (!bytes) return nullptr;
  FT_Long faces = 0;
  if (!countFaces(*bytes, faces)) {
    if (error)
      *error = failure(FontErrorCode::UnreadableFont,
                       "'" + file + "' is not a font file FreeType can read, or it is damaged");
    return nullptr;
  }
  // The high 16 bits of an index name a variable face's named instance (as
  // fontconfig hands them out); the low 16 bits the face.
  if ((index & 0xFFFF) >= faces) {
    if (error)
      *error = failure(FontErrorCode::FaceIndexOutOfRange,
                       "'" + file + "' has " + std::to_string(faces) + (faces == 1 ? " face" : " faces") +
                           "; there is no face " + std::to_string(index & 0xFFFF));
    return nullptr;
  }
  auto f = std::unique_ptr<Face>(new Face());
  f->file_ = file;
  f->index_ = index;
  f->bytes_ = std::move(bytes);
  if (!f->load(error)) return nullptr;
  return f;
}

std::unique_ptr<Face> Face::openVariation(const Face& base, const std::vector<float>& coords, std::string variation) {
  auto f = std::unique_ptr<Face>(new Face());
  f->file_ = base.file_;
  f->index_ = base.index_;
  f->bytes_ = base.bytes_;
  f->variation_ = std::move(variation);
  if (!f->load(nullptr)) return nullptr;
  f->family_ = base.family_;
  std::vector<FT_Fixed> fixed(coords.size());
  for (std::size_t i = 0; i < coords.size(); ++i) fixed[i] = static_cast<FT_Fixed>(std::lround(coords[i] * 65536.0));
  if (FT_Set_Var_Design_Coordinates(f->ft_, static_cast<FT_UInt>(fixed.size()), fixed.data()) != 0) return nullptr;
  hb_font_set_var_coords_design(f->hbFont_, coords.data(), static_cast<unsigned>(coords.size()));
  // The weight and slant the face now has, so that synthetic bold and italic
  // apply only where the coordinates fall short of the request.
  FT_MM_Var* mm = nullptr;
  if (FT_Get_MM_Var(f->ft_, &mm) == 0) {
    for (FT_UInt i = 0; i < mm->num_axis && i < coords.size(); ++i) {
      if (mm->axis[i].tag == FT_MAKE_TAG('w', 'g', 'h', 't')) f->weight_ = static_cast<int>(std::lround(coords[i]));
      if (mm->axis[i].tag == FT_MAKE_TAG('i', 't', 'a', 'l')) f->italic_ = coords[i] >= 0.5f;
      if (mm->axis[i].tag == FT_MAKE_TAG('s', 'l', 'n', 't')) f->italic_ = f->italic_ || coords[i] != 0.0f;
    }
    FT_Done_MM_Var(freetype(), mm);
  }
  return f;
}

bool Face::load(FontError* error) {
  auto fail = [&](FontErrorCode code, const std::string& why) {
    if (error) *error = failure(code, "'" + file_ + "' " + why);
    return false;
  };
  const auto size = static_cast<FT_Long>(bytes_->size());
  if (FT_New_Memory_Face(freetype(), bytes_->data(), size, index_, &ft_) != 0) {
    ft_ = nullptr;
    return fail(FontErrorCode::UnreadableFont, "face " + std::to_string(index_) + " is damaged");
  }
  if (!FT_IS_SCALABLE(ft_) || ft_->units_per_EM == 0)
    return fail(FontErrorCode::NotScalable, "face " + std::to_string(index_) + " has no scalable outlines");
  // Shaping reads the OpenType tables (cmap, hmtx, GSUB, GPOS): in a face
  // without them (Type 1, a bare CFF, PFR) HarfBuzz finds no glyph at all, and
  // every character would be drawn from a fallback face.
  if (!FT_IS_SFNT(ft_)) {
    const char* format = FT_Get_Font_Format(ft_);
    return fail(FontErrorCode::UnreadableFont, std::string("is a ") + (format ? format : "non-OpenType") +
                                                   " font, which cannot be shaped: use a TrueType or OpenType "
                                                   "(or WOFF) version of it");
  }
  if (isWoff(*bytes_)) {
    hbFace_ = hb_face_create_for_tables(referenceTable, ft_, nullptr);
    hb_face_set_index(hbFace_, static_cast<unsigned>(index_));
    hb_face_set_upem(hbFace_, ft_->units_per_EM);
  } else {
    blob_ = hb_blob_create(reinterpret_cast<const char*>(bytes_->data()), static_cast<unsigned>(bytes_->size()),
                           HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hbFace_ = hb_face_create(blob_, static_cast<unsigned>(index_) & 0xFFFFu);
  }
  hbFont_ = hb_font_create(hbFace_);
  upem_ = ft_->units_per_EM;
  hb_font_set_scale(hbFont_, upem_, upem_);
  readMetrics();
  return true;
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
  // A header with a descender above the baseline (or an ascender below it)
  // counts that side as 0: a negative side would make the line spacing, their
  // sum, less than the lines take, and stacked lines would overlap.
  ascent_ = std::max(ascent_, 0);
  descent_ = std::max(descent_, 0);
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

Face* FaceStore::keep(Face* raw) {
  if (raw) {
    raw->setId(static_cast<int>(byId_.size()));
    byId_.push_back(raw);
  }
  return raw;
}

Face* FaceStore::get(const std::string& file, int index, FontError* error) {
  auto key = std::make_pair(file, index);
  auto it = faces_.find(key);
  if (it == faces_.end()) {
    FontError why;
    auto face = Face::open(file, index, &why);
    keep(face.get());
    if (!face) failures_.emplace(key, std::move(why));
    it = faces_.emplace(key, std::move(face)).first;
  }
  if (!it->second && error) {
    auto failed = failures_.find(key);
    if (failed != failures_.end()) *error = failed->second;
  }
  return it->second.get();
}

Face* FaceStore::variation(Face* base, const std::vector<float>& coords, const std::string& variation) {
  if (!base || variation.empty()) return base;
  auto key = std::make_pair(static_cast<const Face*>(base), variation);
  auto it = variations_.find(key);
  if (it == variations_.end()) {
    auto face = Face::openVariation(*base, coords, variation);
    keep(face.get());
    it = variations_.emplace(std::move(key), std::move(face)).first;
  }
  return it->second.get();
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
  info.variation = f->variation();
  return true;
}

std::string glyphName(int faceId, std::uint32_t glyph) {
  const Face* f = faceStore().byId(faceId);
  if (!f || !FT_HAS_GLYPH_NAMES(f->ft()) || glyph >= static_cast<std::uint32_t>(f->ft()->num_glyphs)) return {};
  char name[128] = {};
  if (FT_Get_Glyph_Name(f->ft(), glyph, name, sizeof name) != 0) return {};
  return name;
}

}  // namespace fontengine
