// Reading the points of the outline view: zoom and pan, the point under the
// mouse with where it came from, overlays, and saving or copying the view.
// With everything at its default the view paints as PaintBox3Paint always did;
// the inspector paints only once the user zooms, pans, points or turns an
// overlay on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Unit1.h"
#include "vcl/menus.h"

// Where outline coordinates land in the view, in the view's logical pixels:
// view = outline * Scale + Offset.
struct ViewTransform {
  double Scale = 1;
  double OffsetX = 0;
  double OffsetY = 0;

  static constexpr double kMinScale = 1.0 / 16;
  static constexpr double kMaxScale = 64;

  bool IsIdentity() const { return Scale == 1 && OffsetX == 0 && OffsetY == 0; }
  double ToViewX(double x) const { return x * Scale + OffsetX; }
  double ToViewY(double y) const { return y * Scale + OffsetY; }
  double ToOutlineX(double x) const { return (x - OffsetX) / Scale; }
  double ToOutlineY(double y) const { return (y - OffsetY) / Scale; }
  // Changes the scale (clamped to kMinScale..kMaxScale) so that the outline
  // point under view point (x, y) stays under it.
  void ZoomAt(double scale, double x, double y);
};

// A uniform grid over a point list for finding the point nearest a place.
// Memory: 4 bytes per point plus 4 per cell, and there are at most 4 cells per
// point (about 20 bytes a point at most); built once per list.
class PointGrid {
 public:
  void Build(const TPoint* points, int count);
  void Clear();
  // The point nearest (x, y) within radius (both in outline units), the later
  // one on a tie since its marker lies on top; -1 when none is that close.
  int Nearest(const TPoint* points, double x, double y, double radius) const;
  std::size_t Bytes() const { return (start_.capacity() + order_.capacity()) * sizeof(int); }

 private:
  std::int64_t left_ = 0, top_ = 0;
  double cell_ = 1;
  int cols_ = 0, rows_ = 0;
  std::vector<int> start_;  // cols_ * rows_ + 1 offsets into order_
  std::vector<int> order_;  // point indexes, cell by cell
};

// One figure of a point list: its points, bounds and turning sense.
struct FigureInfo {
  int first = 0;
  int count = 0;
  LONG left = 0, top = 0, right = 0, bottom = 0;
  // An inner figure (a counter, a hole) turns against the largest figure of
  // its glyph; outer figures turn with it.
  bool inner = false;
};

// The figures of a point list, found by the rectangle they meet. Memory: about
// 36 bytes per figure; built once per list.
class FigureIndex {
 public:
  void Build(const TPoint* points, const BYTE* types, int count, const std::vector<ext::PathSource>& sources);
  void Clear();
  const std::vector<FigureInfo>& Figures() const { return figures_; }
  // Figures whose bounds meet [left, right] x [top, bottom] (outline units),
  // in point order.
  void Query(double left, double top, double right, double bottom, std::vector<int>& out) const;
  // The figure holding point i; -1 when none.
  int FigureOfPoint(int i) const;

 private:
  std::vector<FigureInfo> figures_;
  std::vector<int> byLeft_;       // figure numbers by left edge
  std::vector<LONG> lefts_;       // their left edges, ascending
  std::vector<LONG> reachRight_;  // largest right edge among byLeft_[0..k]
};

// Overlays of the view, each off by default.
enum TOverlay : unsigned {
  ovPointNumbers = 1,    // each point's index beside it, where it plainly labels that point alone
  ovFigureStarts = 2,    // an arrow along each figure's first segment, outer and inner coloured apart
  ovHandles = 4,         // lines from on-curve points to their Bezier control points
  ovMetrics = 8,         // baseline, ascent and descent lines and each glyph's advance box
  ovSafeMarkers = 16,    // markers told apart by shape as well as colour
};

// Colours the overlays draw in (platform colour values, 0x00BBGGRR).
namespace overlay_colors {
constexpr COLORREF kNumber = 0x008000;       // green
constexpr COLORREF kOuterStart = 0x0078E6;   // orange
constexpr COLORREF kInnerStart = 0xC800A0;   // purple
constexpr COLORREF kHandle = 0x808080;       // grey
constexpr COLORREF kBaseline = 0xA0A000;     // teal
constexpr COLORREF kAscentDescent = 0xD2D296;  // light teal
constexpr COLORREF kGlyphBox = 0xB4B4B4;     // light grey
constexpr COLORREF kPinned = 0xFF00FF;       // magenta ring
constexpr COLORREF kHovered = 0xFFA000;      // sky blue ring
constexpr COLORREF kReadoutBack = 0xE1FFFF;  // pale yellow
// The colour-blind-safe set (Okabe and Ito's palette), each kind its own shape:
// move-to a hollow 5 x 5 square, line point a filled 3 x 3 square, Bezier
// point a 5 x 5 cross.
constexpr COLORREF kSafeMove = 0x000000;
constexpr COLORREF kSafeLine = 0x005ED5;     // vermilion
constexpr COLORREF kSafeBezier = 0xB27200;   // blue
}  // namespace overlay_colors

// What the read-out says about point i of an outline: index, figure and kind;
// position; character; glyph and face. One string per line.
std::vector<std::string> PointReadout(const TFontOutLine& outline, int figure, int i);

// The outline view's inspector: binds itself to the paint box's input events
// and pop-up menu, and paints the view whenever it is not plain.
class TInspector : public TComponent {
 public:
  // Takes over box's mouse, wheel, key and menu events (owner may be null).
  TInspector(TComponent* owner, TPaintBox* box);
  ~TInspector() override;
  std::string ClassName() const override { return "TInspector"; }

  // The outline object the view shows (may be null).
  void SetOutline(const TFontOutLine* outline);
  // A new point list was built: a fitted view fits it again, any other keeps
  // its zoom; the hovered point is forgotten, the pinned one kept while it exists.
  void OutlineChanged();

  // True while the view paints exactly as the plain view: no zoom or pan, no
  // overlay, no point hovered or pinned.
  bool Plain() const;
  // Paints the view on the box's canvas (from its OnPaint).
  void Paint();

  // Navigation; each repaints and none rebuilds the outline.
  const ViewTransform& Transform() const { return transform_; }
  void SetTransform(const ViewTransform& t);
  // Multiplies the scale by factor around view point (x, y).
  void ZoomAt(double factor, double x, double y);
  void ZoomIn();
  void ZoomOut();
  // The whole line in the view (as far as the smallest scale allows, from its
  // start), kept so through later builds until the user zooms or pans.
  void Fit();
  bool Fitting() const { return fitting_; }
  // Scale 1 and no pan: the plain view's placement.
  void ActualSize();
  void PanBy(double dx, double dy);
  // The line's start or end at the view's edge.
  void GoHome();
  void GoEnd();

  // Points: the one under view point (x, y), within a few pixels; -1 for none.
  int HitTest(int x, int y) const;
  int Hovered() const { return hovered_; }
  int Pinned() const { return pinned_; }
  // Pins point i (highlighted, its read-out shown); -1 unpins.
  void Pin(int i);
  // Pins the point delta places on from the pinned one, bringing it into view.
  void Step(int delta);
  // The figure holding point i; -1 when none.
  int FigureOfPoint(int i);

  unsigned Overlays() const { return overlays_; }
  void SetOverlay(TOverlay overlay, bool on);

  // Saving and copying. The SVG is the plain view's picture (as outline-points
  // --format svg draws it); the JSON is the point list with where each figure
  // came from, as outline-points --format json writes it (one writer, in the
  // export module); the PNG is what the view shows, at scale times its size;
  // the text is one line "count N" and a line "X Y TYPE" per point. Files are
  // replaced whole or not at all; a failure raises Exception.
  std::string ViewSvg() const;
  std::string PointListJson() const;
  void SaveSvg(const std::string& fileName) const;
  void SaveJson(const std::string& fileName) const;
  void SavePng(const std::string& fileName, int scale);
  std::string PointListText() const;
  // Puts the point list as text and the outline as SVG on the clipboard.
  void CopyToClipboard() const;

  // The view's pop-up menu.
  TPopupMenu* Menu() const { return menu_; }

  // Input, as the box passes it on (public for tests that drive them directly).
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void MouseMove(TShiftState shift, int x, int y);
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  void MouseLeave();
  bool MouseWheel(TShiftState shift, int delta, int x, int y);
  // Returns true when the key was used.
  bool KeyDown(WORD key, TShiftState shift);

 private:
  struct GlyphBox {
    LONG left, right;
  };
  void Changed();
  void EnsureIndexed() const;
  void Index() const;
  void Refit();
  void BringIntoView(int i);
  void BuildMenu();
  void MenuPopup();
  void SaveWithDialog(const char* title, const char* filter, const char* ext,
                      const std::function<void(const std::string&)>& save);
  // The extent of the whole line (points and text rectangle), outline units.
  bool LineExtent(double& left, double& top, double& right, double& bottom) const;

  // Painting steps, in device pixels.
  struct Device;
  void PaintMetrics(const Device& d);
  void PaintHandles(const Device& d);
  void PaintMarkers(const Device& d);
  void PaintStarts(const Device& d);
  void PaintNumbers(const Device& d);
  void PaintRing(const Device& d, int i, COLORREF color);
  void PaintReadout(const Device& d, int i);
  void StrokeLines(const std::vector<TPoint>& points, const std::vector<BYTE>& types, COLORREF color);

  TPaintBox* box_;
  TPopupMenu* menu_ = nullptr;
  const TFontOutLine* outline_ = nullptr;
  ViewTransform transform_;
  bool fitting_ = false;
  bool exporting_ = false;  // painting a picture file: never the plain view
  unsigned overlays_ = 0;
  int hovered_ = -1;
  int pinned_ = -1;
  // Dragging with the left button: where it started and the offset then.
  bool pressed_ = false, dragging_ = false;
  int pressX_ = 0, pressY_ = 0;
  double pressOffsetX_ = 0, pressOffsetY_ = 0;

  // Indexes of the list last seen, rebuilt when the list changes (kept across
  // paints: never rebuilt by navigation); none until the first look.
  mutable std::optional<PointListId> indexed_;
  mutable PointGrid grid_;
  mutable FigureIndex figures_;
  mutable std::vector<GlyphBox> glyphBoxes_;  // by left edge
  mutable std::vector<LONG> glyphReach_;      // largest right edge among glyphBoxes_[0..k]
  mutable LONG ascent_ = 0, descent_ = 0;

  // Scratch of one paint: the visible figures, their points in device pixels
  // and each one's index in the list.
  std::vector<int> visible_;
  std::vector<TPoint> devPoints_;
  std::vector<BYTE> devTypes_;
  std::vector<int> devIndex_;
  std::unique_ptr<TFont> readoutFont_;  // the read-out's face, matched once
  // The read-out of the point last shown, measured.
  struct Readout {
    int point = -1;
    PointListId list;
    std::vector<std::string> lines;
    int width = 0, lineHeight = 0;
  } readout_;
};
