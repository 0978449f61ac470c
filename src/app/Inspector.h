// The outline view's inspector: zoom and pan, the point under the mouse with
// where it came from, overlays, and saving or copying the view. With
// everything at its default the view paints as PaintBox3Paint always did; the
// inspector paints only once the user zooms, pans, points or turns an overlay
// on. Its jobs live in files of their own: Inspector.cpp (state, navigation,
// indexes), InspectorInput.cpp (mouse and keys), InspectorPaint.cpp (the view
// and its overlays), InspectorSave.cpp (saving and copying), InspectorMenu.cpp
// (the pop-up menu); the transform, the indexes and the read-out's text are
// ViewTransform.h, PointIndex.h and PointReadout.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Overlays.h"
#include "PointIndex.h"
#include "PointReadout.h"
#include "Unit1.h"
#include "ViewTransform.h"
#include "export/export.h"
#include "vcl/menus.h"

// The view's tool tip, shown while the mouse rests where no point is (over a
// point the read-out speaks instead).
// In the user's language.
std::string ViewHint();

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
  // The point the read-out describes: the hovered one, or the pinned one while
  // none is hovered or the keys last stepped it; -1 for none.
  int ReadoutPoint() const;
  // The read-out's lines for point i: in the read-out's units, and with a
  // point pinned, a line measuring from the pinned point to i.
  std::vector<std::string> ReadoutLines(int i) const;
  // The units of the read-out: the view's pixels (the default), or those of
  // outline-points' --units (font units from the baseline, y upwards).
  void SetReadoutUnits(exporter::Units units);
  exporter::Units ReadoutUnits() const { return units_; }
  // Back to the zoom and place before the last change of either (a short
  // history); false when there is none.
  bool Back();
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
  // export module); the PNG is what the view shows, at scale times the pixels it has on
  // the screen (its size times the screen's pixel ratio);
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
  void Changed();
  // Notes the placement before a navigation changes it, for Back.
  void Remember();
  // Output units per view pixel of a coordinate (and y upwards from the
  // baseline in font units).
  double UnitsPerPixel() const;
  // A build that leaves nothing of the line in view brings its start back.
  void KeepLineInView();
  void EnsureIndexed() const;
  void Index() const;
  void Refit();
  void BringIntoView(int i);
  void BuildMenu();
  void MenuPopup();
  void SaveWithDialog(const std::string& title, const std::string& filter, const char* ext,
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
  // Matches the read-out's face for the device; true when it changed.
  bool EnsureReadoutFont(const Device& d);
  // The zoom and the pointer's place in a corner, while the view is moved.
  void PaintPlacement(const Device& d);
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
  // Where the mouse rests in the view (while mouseIn_), and the transform the
  // hovered point was found at: a view moved under a resting mouse finds the
  // point under it again.
  bool mouseIn_ = false;
  int mouseX_ = 0, mouseY_ = 0;
  ViewTransform hoverTransform_;
  // The keys stepped the pinned point since the mouse last moved: the read-out
  // follows the keys, not the point the mouse happens to rest on.
  bool stepped_ = false;
  exporter::Units units_ = exporter::Units::Px;
  std::vector<ViewTransform> history_;  // placements Back returns to, newest last
  // Dragging with the left button: where it started and the offset then.
  bool pressed_ = false, dragging_ = false;
  int pressX_ = 0, pressY_ = 0;
  double pressOffsetX_ = 0, pressOffsetY_ = 0;

  // Indexes of the list last seen, rebuilt when the list changes (kept across
  // paints: never rebuilt by navigation); none until the first look.
  mutable std::optional<PointListId> indexed_;
  mutable PointGrid grid_;
  mutable FigureIndex figures_;
  mutable GlyphBoxIndex glyphBoxes_;
  // Which figures are holes, for the figure-start arrows: worked out at the
  // first paint that shows them, once per list.
  mutable std::vector<bool> holes_;
  mutable bool holesKnown_ = false;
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
    int pinned = -1;
    exporter::Units units = exporter::Units::Px;
    PointListId list;
    std::vector<std::string> lines;
    int width = 0, lineHeight = 0;
  } readout_;
};
