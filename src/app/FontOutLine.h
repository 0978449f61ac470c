// The outline object: one line of text in one font, drawn into a path and read
// back as a point list, and the point markers' rule as the view draws them.
// No toolkit here (FontOutLine.cpp).
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "vcl/graphics.h"
#include "win32/ext.h"

// What tells one point list from another: its arrays, its count, and which
// read made it (a rebuild reuses the arrays of the list before). A view that
// indexes the list keeps the identity it indexed and indexes again when the
// outline's differs, however the list was replaced.
struct PointListId {
  const TPoint* points = nullptr;
  const BYTE* types = nullptr;
  int count = -1;
  unsigned read = 0;
  bool operator==(const PointListId&) const = default;
};

// How a point list's array is let go: the storage of a recorded path, which
// the list takes over without a copy, is held here and freed with it; an array
// made with new[] (as code from outside may put in its place) is deleted.
template <class T>
struct ListArrayDeleter {
  using Storage = std::vector<T, pathform::NoFillAllocator<T>>;  // a path's storage (ext::PointStore, ext::TypeStore)
  Storage storage;
  ListArrayDeleter() = default;
  ListArrayDeleter(std::default_delete<T[]>) noexcept {}
  explicit ListArrayDeleter(Storage&& taken) noexcept : storage(std::move(taken)) {}
  void operator()(T* p) noexcept {
    if (p && p == storage.data())
      Storage().swap(storage);
    else
      delete[] p;
  }
};
template <class T>
using ListArray = std::unique_ptr<T[], ListArrayDeleter<T>>;

// One line of text in one font, turned into the outline its glyphs give: drawn
// into a path on a private work bitmap and read back as a point list.
class TFontOutLine : public TObject {
 public:
  // Builds the point list of the empty text in the work canvas's default font.
  TFontOutLine();
  // Frees the work bitmap, then the point list.
  ~TFontOutLine() override;

  // Stores the text and rebuilds the point list in the current font.
  void SetText(const std::string& S);
  // Copies the font into the work canvas and rebuilds the stored text in it;
  // the font the list was just built in keeps the list as it is.
  void SetFont(TFont* Font);
  // Reads the recorded path into a new point list; count and arrays change together.
  void ReadPath();
  // Releases the point arrays (ReadPath always follows and replaces them).
  void FreePath();
  // How many leading points a view whose pixels end at x = right (exclusive)
  // needs: the list cut at a figure boundary after which every point, and so
  // every curve and marker, lies wholly right of the view. FCount when no such
  // cut exists; 0 for an empty list.
  int VisibleCount(int right) const;
  // Where the points of the list came from (glyph, character, face), one entry
  // per stretch in point order; empty when FCount <= 0.
  const std::vector<ext::PathSource>& Sources() const { return sources_; }
  // The source of point i; null when no source covers it.
  const ext::PathSource* SourceOfPoint(int i) const;
  // The identity of the current point list.
  PointListId ListId() const { return {FPoints.get(), FTypes.get(), FCount, reads_}; }

  std::unique_ptr<TBitmap> FBitmap;   // work surface, sized to the measured text
  std::string FText;                  // text of the last SetText
  TRect FRect;                        // extent of the last measuring pass
  int FCount;                         // points of the last path read; -1 when the read failed
  ListArray<TPoint> FPoints;          // FCount points; none when FCount <= 0
  ListArray<BYTE> FTypes;             // FCount type bytes; none when FCount <= 0

 private:
  HDC DC() { return FBitmap->Canvas()->Handle(); }
  // The storage FreePath released (the arrays and sources of the list before),
  // which the next read gives the context for its next path in exchange for
  // the one it recorded: typing rebuilds a list of about the same size again
  // and again, and fresh blocks of megabytes each time cost more than the
  // rebuild itself.
  ext::PathData store_;
  // What the list holds when it is the recorded line as read (lent to the next
  // build, so that an edit is spliced from it); of no line otherwise.
  ext::PathLine line_;
  // Whether the arrays are still the storage the last read took over, whole.
  bool ListIsAsRead() const;
  // For each block of kBlock points, the smallest X from that block to the end:
  // lets a view stop where the rest of a long line lies beyond its right edge.
  // Made when a view first asks after a read (a build that nothing shows, as in
  // outline-points, never needs it).
  static constexpr int kBlock = 256;
  mutable std::vector<LONG> restMinX_;
  mutable bool indexed_ = false;
  std::vector<ext::PathSource> sources_;
  unsigned reads_ = 0;  // point lists read so far
  bool built_ = false;  // the list is FText built in the canvas's font
  void IndexPath() const;
  // After a failed read: count -1, no arrays, no sources.
  void ForgetList();
};

// The points of a list that can be read: none while its arrays are missing.
inline int PointsOf(const TFontOutLine& o) { return o.FPoints && o.FTypes ? std::max(0, o.FCount) : 0; }

// The plain marker colour of a point type (MarkerOf in win32/marker_style.h), its close
// bit cleared: red for a line point, blue for a Bezier point, black for a
// move-to; false for any other type.
bool PointMarkColor(BYTE type, TColor& color);
// The 3 x 3 marker rectangle centred on a point (right and bottom exclusive).
void PointMarkRect(const TPoint& P, TRect& R);
