// Opened font faces and their lifetime: one file mapped into memory, read by
// FreeType (outlines, metrics, glyph names) and HarfBuzz (shaping), and the store
// that opens each (file, index, variation) once and keeps it, by id, for the
// whole process. A face at variation coordinates is a face of its own (its own
// FT_Face and hb_font on the same bytes), so coordinates never leak into fonts
// that use the file at its default.
// Private to the font engine (src/font): FreeType and HarfBuzz types appear here.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "font/font_options.h"

namespace fontengine {

// A font file's bytes, mapped read-only: the pages are read from the disk only as
// FreeType and HarfBuzz touch them, so opening a large face costs its headers.
class FontBytes {
 public:
  // Null when the file cannot be opened or mapped; the error says why. A
  // directory, a device, an empty file and a file over 1 GiB are refused
  // before anything is mapped.
  static std::shared_ptr<const FontBytes> open(const std::string& file, FontError* error);
  ~FontBytes();
  FontBytes(const FontBytes&) = delete;
  FontBytes& operator=(const FontBytes&) = delete;

  const unsigned char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  FontBytes() = default;
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;  // false: a heap copy, where the file system cannot map
};

// An opened font file face: FreeType for outlines, HarfBuzz for shaping, both on
// the same mapped bytes. Metrics are in font units, y upwards.
class Face {
 public:
  // Null when the file cannot be read or holds no scalable face at that index;
  // the error says why.
  static std::unique_ptr<Face> open(const std::string& file, int index, FontError* error = nullptr);
  // The same file's face again at design coordinates (one per axis, in axis
  // order), sharing its bytes. `variation` is their canonical text.
  static std::unique_ptr<Face> openVariation(const Face& base, const std::vector<float>& coords,
                                             std::string variation);
  ~Face();
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  FT_Face ft() const { return ft_; }
  hb_font_t* hb() const { return hbFont_; }
  hb_face_t* hbFace() const { return hbFace_; }
  // The design coordinates applied, "wght=650,wdth=80"; empty at the default.
  const std::string& variation() const { return variation_; }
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
  bool load(FontError* error);
  void readMetrics();

  std::string file_;
  std::string family_;
  std::string variation_;
  std::shared_ptr<const FontBytes> bytes_;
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

// Opened faces by (file, index, variation); a file that fails to open is
// remembered as such, with its error.
class FaceStore {
 public:
  Face* get(const std::string& file, int index, FontError* error = nullptr);
  // The base face at design coordinates; the base itself when `variation` is empty.
  Face* variation(Face* base, const std::vector<float>& coords, const std::string& variation);

  // Faces are never closed, so an id stays valid for the life of the process.
  Face* byId(int id) const {
    return id >= 0 && static_cast<std::size_t>(id) < byId_.size() ? byId_[static_cast<std::size_t>(id)] : nullptr;
  }

 private:
  Face* keep(Face* face);

  std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces_;
  std::map<std::pair<std::string, int>, FontError> failures_;
  std::map<std::pair<const Face*, std::string>, std::unique_ptr<Face>> variations_;
  std::vector<Face*> byId_;
};

FaceStore& faceStore();

}  // namespace fontengine
