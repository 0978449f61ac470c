// The outline view's inspector: the pop-up menu (zoom, placement, overlays,
// saving and copying), with the overlays' and the fit's check marks.
#include "Inspector.h"
#include "Workbench.h"

namespace {

std::unique_ptr<TMenuItem> item(const char* caption, const char* shortCut, std::function<void()> action) {
  auto it = std::make_unique<TMenuItem>(nullptr);
  it->SetCaption(caption);
  if (shortCut) it->SetShortCutText(shortCut);
  if (action) it->OnClick = [action = std::move(action)](TObject*) { action(); };
  return it;
}

}  // namespace

void TInspector::BuildMenu() {
  menu_ = new TPopupMenu(this);
  TMenuItem* items = menu_->Items();
  items->Add(item("拡大", "+", [this] { ZoomIn(); }));
  items->Add(item("縮小", "-", [this] { ZoomOut(); }));
  auto fit = item("行全体を表示", "F", [this] { Fit(); });
  fit->SetCheckable(true);
  items->Add(std::move(fit));
  items->Add(item("等倍", "1", [this] { ActualSize(); }));
  items->Add(item("行頭へ", "Home", [this] { GoHome(); }));
  items->Add(item("行末へ", "End", [this] { GoEnd(); }));
  items->Add(item("戻る", "Backspace", [this] { Back(); }));
  items->Add(item("-", nullptr, nullptr));
  const struct {
    const char* caption;
    const char* key;
    TOverlay overlay;
  } overlays[] = {
      {"点の番号", "N", ovPointNumbers},
      {"図形の始点と向き", "D", ovFigureStarts},
      {"ベジェのハンドル", "H", ovHandles},
      {"基準線とグリフの枠", "M", ovMetrics},
      {"色覚に配慮したマーカー", "B", ovSafeMarkers},
  };
  for (const auto& o : overlays) {
    const TOverlay overlay = o.overlay;
    auto toggle = item(o.caption, o.key, [this, overlay] { SetOverlay(overlay, !(overlays_ & overlay)); });
    toggle->SetCheckable(true);
    items->Add(std::move(toggle));
  }
  items->Add(item("-", nullptr, nullptr));
  items->Add(item("SVG で保存...", nullptr, [this] {
    SaveWithDialog("SVG で保存", "SVG 画像 (*.svg)|*.svg", "svg", [this](const std::string& f) { SaveSvg(f); });
  }));
  auto png = item("PNG で保存", nullptr, nullptr);
  for (int scale : {1, 2, 4, 8}) {
    const std::string caption = std::to_string(scale) + " 倍...";
    auto sub = item(caption.c_str(), nullptr, [this, scale] {
      SaveWithDialog("PNG で保存", "PNG 画像 (*.png)|*.png", "png", [this, scale](const std::string& f) { SavePng(f, scale); });
    });
    png->Add(std::move(sub));
  }
  items->Add(std::move(png));
  items->Add(item("JSON で保存...", nullptr, [this] {
    SaveWithDialog("JSON で保存", "JSON (*.json)|*.json", "json", [this](const std::string& f) { SaveJson(f); });
  }));
  items->Add(item("コピー", "Ctrl+C", [this] { CopyToClipboard(); }));
  items->Add(item("-", nullptr, nullptr));
  // The workbench's windows, for the main window that holds this view.
  items->Add(item("アウトラインの設定...", "Ctrl+,", [] { if (Form1) Form1->ShowSettings(); }));
  items->Add(item("書き出し...", "Ctrl+Shift+E", [] { if (Form1) Form1->ShowExport(); }));
  items->Add(item("キー一覧", "F1", [] { if (Form1) Form1->ShowKeys(); }));
  menu_->OnPopup = [this](TObject*) { MenuPopup(); };
}

void TInspector::MenuPopup() {
  const struct {
    const char* caption;
    TOverlay overlay;
  } checks[] = {{"点の番号", ovPointNumbers},
                {"図形の始点と向き", ovFigureStarts},
                {"ベジェのハンドル", ovHandles},
                {"基準線とグリフの枠", ovMetrics},
                {"色覚に配慮したマーカー", ovSafeMarkers}};
  for (const auto& c : checks)
    if (TMenuItem* it = menu_->Items()->Find(c.caption)) it->SetChecked(overlays_ & c.overlay);
  if (TMenuItem* it = menu_->Items()->Find("行全体を表示")) it->SetChecked(fitting_);
}
