// The outline view's inspector: the pop-up menu (zoom, placement, overlays,
// saving and copying), with the overlays' and the fit's check marks.
#include "Inspector.h"
#include "Workbench.h"
#include "vcl/translate.h"

namespace {

// A null shortCut leaves the item without key text, and an empty action leaves OnClick unset, as
// the separators and the PNG submenu's parent need. The wrapper drops the sender, so actions take
// no arguments.
std::unique_ptr<TMenuItem> item(const std::string& caption, const char* shortCut, std::function<void()> action) {
  auto it = std::make_unique<TMenuItem>(nullptr);
  it->SetCaption(caption);
  if (shortCut) it->SetShortCutText(shortCut);
  if (action) it->OnClick = [action = std::move(action)](TObject*) { action(); };
  return it;
}

// The overlays' toggles: caption, key, overlay.
struct OverlayItem {
  std::string caption;
  const char* key;
  TOverlay overlay;
};

// The captions double as lookup keys: BuildMenu creates the toggles from this list and MenuPopup
// finds them again by the same text.
std::vector<OverlayItem> overlayItems() {
  return {
      {Tr("Inspector", "点の番号"), "N", ovPointNumbers},
      {Tr("Inspector", "図形の始点と向き"), "D", ovFigureStarts},
      {Tr("Inspector", "ベジェのハンドル"), "H", ovHandles},
      {Tr("Inspector", "基準線とグリフの枠"), "M", ovMetrics},
      {Tr("Inspector", "色覚に配慮したマーカー"), "B", ovSafeMarkers},
  };
}

}  // namespace

// The key texts name keys that KeyDown handles in its own switch, so a change to one needs the
// same change in the other.
void TInspector::BuildMenu() {
  menu_ = new TPopupMenu(this);
  TMenuItem* items = menu_->Items();
  items->Add(item(Tr("Inspector", "拡大"), "+", [this] { ZoomIn(); }));
  items->Add(item(Tr("Inspector", "縮小"), "-", [this] { ZoomOut(); }));
  // Held in a variable because it must be made checkable before ownership moves to the menu.
  auto fit = item(Tr("Inspector", "行全体を表示"), "F", [this] { Fit(); });
  fit->SetCheckable(true);
  items->Add(std::move(fit));
  items->Add(item(Tr("Inspector", "等倍"), "1", [this] { ActualSize(); }));
  items->Add(item(Tr("Inspector", "行頭へ"), "Home", [this] { GoHome(); }));
  items->Add(item(Tr("Inspector", "行末へ"), "End", [this] { GoEnd(); }));
  items->Add(item(Tr("Inspector", "戻る"), "Backspace", [this] { Back(); }));
  items->Add(item("-", nullptr, nullptr));
  for (const auto& o : overlayItems()) {
    // Copied out because the click handler outlives the list this loop walks.
    const TOverlay overlay = o.overlay;
    // The state is read at the click, not now: with the overlay's bit set in overlays_ the click
    // turns it off, otherwise on.
    auto toggle = item(o.caption, o.key, [this, overlay] { SetOverlay(overlay, !(overlays_ & overlay)); });
    toggle->SetCheckable(true);
    items->Add(std::move(toggle));
  }
  items->Add(item("-", nullptr, nullptr));
  items->Add(item(Tr("Inspector", "SVG で保存..."), nullptr, [this] {
    SaveWithDialog(Tr("Inspector", "SVG で保存"), Tr("Inspector", "SVG 画像 (*.svg)|*.svg"), "svg", [this](const std::string& f) { SaveSvg(f); });
  }));
  auto png = item(Tr("Inspector", "PNG で保存"), nullptr, nullptr);
  for (int scale : {1, 2, 4, 8}) {
    // scale is captured by value, so each entry keeps its own factor: the third saves at 4 times.
    auto sub = item(std::to_string(scale) + Tr("Inspector", " 倍..."), nullptr, [this, scale] {
      SaveWithDialog(Tr("Inspector", "PNG で保存"), Tr("Inspector", "PNG 画像 (*.png)|*.png"), "png", [this, scale](const std::string& f) { SavePng(f, scale); });
    });
    png->Add(std::move(sub));
  }
  items->Add(std::move(png));
  items->Add(item(Tr("Inspector", "JSON で保存..."), nullptr, [this] {
    SaveWithDialog(Tr("Inspector", "JSON で保存"), "JSON (*.json)|*.json", "json", [this](const std::string& f) { SaveJson(f); });
  }));
  items->Add(item(Tr("Inspector", "コピー"), "Ctrl+C", [this] { CopyToClipboard(); }));
  items->Add(item("-", nullptr, nullptr));
  // The workbench's windows, for the main window that holds this view.
  items->Add(item(Tr("Inspector", "アウトラインの設定..."), "Ctrl+,", [] { if (Form1) Form1->ShowSettings(); }));
  // Form1 is tested at the click, so the menu can be built before the main window exists; without
  // one the entry does nothing.
  items->Add(item(Tr("Inspector", "書き出し..."), "Ctrl+Shift+E", [] { if (Form1) Form1->ShowExport(); }));
  items->Add(item(Tr("Inspector", "キー一覧"), "F1", [] { if (Form1) Form1->ShowKeys(); }));
  // Keys and dragging change the overlays and the fit without touching the menu, so its check
  // marks are brought up to date each time it opens.
  menu_->OnPopup = [this](TObject*) { MenuPopup(); };
}

void TInspector::MenuPopup() {
  for (const auto& c : overlayItems())
    if (TMenuItem* it = menu_->Items()->Find(c.caption)) it->SetChecked(overlays_ & c.overlay);
  if (TMenuItem* it = menu_->Items()->Find(Tr("Inspector", "行全体を表示"))) it->SetChecked(fitting_);
}
