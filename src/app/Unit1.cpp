#include "Unit1.h"

#include <algorithm>

#include "Info.h"
#include "Inspector.h"
#include "Workbench.h"
#include "export/capture.h"

TForm1* Form1 = nullptr;
TFontOutLine* FontOutLine = nullptr;

// ---------------------------------------------------------------------------
// TForm1

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) { InitInheritedComponent(Published()); }

const TPublished& TForm1::Published() {
  static const TPublished published = TPublished()
                                          .Field("Panel3", &TForm1::Panel3)
                                          .Field("PaintBox3", &TForm1::PaintBox3)
                                          .Field("Panel1", &TForm1::Panel1)
                                          .Field("Label1", &TForm1::Label1)
                                          .Field("Label2", &TForm1::Label2)
                                          .Field("Edit1", &TForm1::Edit1)
                                          .Field("FontDialog1", &TForm1::FontDialog1)
                                          .Field("BitBtn1", &TForm1::BitBtn1)
                                          .Field("BitBtn2", &TForm1::BitBtn2)
                                          .Field("CheckBox1", &TForm1::CheckBox1)
                                          .Method("PaintBox3Paint", &TForm1::PaintBox3Paint)
                                          .Method("BitBtn1Click", &TForm1::BitBtn1Click)
                                          .Method("FormCreate", &TForm1::FormCreate)
                                          .Method("FormDestroy", &TForm1::FormDestroy)
                                          .Method("BitBtn2Click", &TForm1::BitBtn2Click)
                                          .Method("Edit1Change", &TForm1::Edit1Change);
  return published;
}

void TForm1::FormCreate(TObject*) {
  SetVersionCaption(this);
  FontOutLine = new TFontOutLine();
  Inspector = new TInspector(nullptr, PaintBox3);
  Inspector->SetOutline(FontOutLine);
  // The workbench, out of the way until asked for: keys anywhere in the
  // window, and font files dropped on it.
  AddFormShortCut(this, "F1", [this] { ShowKeys(); });
  AddFormShortCut(this, "Ctrl+,", [this] { ShowSettings(); });
  AddFormShortCut(this, "Ctrl+Shift+E", [this] { ShowExport(); });
  AddFormShortCut(this, "Ctrl+O", [this] { Settings()->OpenButton->Click(); });
  AddFormShortCut(this, "Alt+Left", [this] { Inspector->Back(); });
  AcceptDroppedFiles(this, [this](const std::string& file) { OpenFontFile(file); });
}

TSettingsForm* TForm1::Settings() {
  if (!settings_) settings_ = new TSettingsForm(nullptr, this);
  return settings_;
}

TExportForm* TForm1::Export() {
  if (!export_) export_ = new TExportForm(nullptr, this);
  return export_;
}

TKeyListForm* TForm1::KeyList() {
  if (!keyList_) keyList_ = new TKeyListForm(nullptr);
  return keyList_;
}

void TForm1::ShowSettings() {
  Settings()->Refresh();
  Settings()->Show();
}

void TForm1::ShowExport() {
  Export()->Update();
  Export()->Show();
}

void TForm1::ShowKeys() { KeyList()->Show(); }

void TForm1::CheckFontOptions(const ext::FontOptions& options) {
  // Checked before the font takes them: options the engine refuses (a file
  // that is no font) leave the font and the outline as they were, and say why.
  try {
    exporter::Capture check(FontDialog1->Font()->LogFont(), options);
  } catch (const std::exception& e) {
    throw Exception(e.what());
  }
}

void TForm1::SetFontOptions(const ext::FontOptions& options) {
  CheckFontOptions(options);
  FontDialog1->Font()->SetOptions(options);
  RebuildInFont();
}

void TForm1::OpenFontFile(const std::string& file) {
  ext::FontOptions o;
  o.fontFile = file;
  CheckFontOptions(o);
  // Characters the face lacks fall back as outline-points has them fall back.
  ext::AddFontResourceLater(file);
  recentFontFiles_.erase(std::remove(recentFontFiles_.begin(), recentFontFiles_.end(), file), recentFontFiles_.end());
  recentFontFiles_.push_front(file);
  if (recentFontFiles_.size() > kRecentFiles) recentFontFiles_.pop_back();
  FontDialog1->Font()->SetOptions(o);
  RebuildInFont();
  // An open settings window shows the new face; a hidden one reads it when shown.
  if (settings_ && settings_->Visible()) settings_->Refresh();
}

void TForm1::FormDestroy(TObject*) {
  // The workbench's windows read the outline object: they go first.
  Free(settings_);
  Free(export_);
  Free(keyList_);
  settings_ = nullptr;
  export_ = nullptr;
  keyList_ = nullptr;
  delete Inspector;  // gives the view's input events back before the box goes
  Inspector = nullptr;
  delete FontOutLine;
  FontOutLine = nullptr;
}

void TForm1::BitBtn1Click(TObject*) {
  if (!FontOutLine) throw Exception("The outline object was not created");
  FontOutLine->SetText(Edit1->Text());
  FontOutLine->SetFont(FontDialog1->Font());
  ShowOutline();
}

void TForm1::RebuildInFont() {
  // The text built is the edit box's: one build in the changed font. Another
  // text is built as the button builds it.
  if (!FontOutLine || FontOutLine->FText != Edit1->Text()) {
    BitBtn1Click(BitBtn1);
    return;
  }
  FontOutLine->SetFont(FontDialog1->Font());
  ShowOutline();
}

void TForm1::ShowOutline() {
  Label2->SetCaption(std::to_string(FontOutLine->FCount));
  if (Inspector) Inspector->OutlineChanged();
  PaintBox3->Repaint();
}

void TForm1::BitBtn2Click(TObject*) {
  if (FontDialog1->Execute()) BitBtn1Click(BitBtn1);
}

void TForm1::Edit1Change(TObject*) {
  if (CheckBox1->Checked()) BitBtn1Click(BitBtn1);
}

// ---------------------------------------------------------------------------
// The outline view

void TForm1::PaintBox3Paint(TObject*) {
  // Zoomed, panned, pointed at or with overlays, the inspector paints instead.
  if (Inspector && !Inspector->Plain()) return Inspector->Paint();
  TCanvas* canvas = PaintBox3->Canvas();
  TRect R{0, 0, PaintBox3->Width(), PaintBox3->Height()};
  canvas->FillRect(R);  // the brush is the box's own colour here
  if (!FontOutLine) return;
  const TFontOutLine& o = *FontOutLine;
  // Figures and markers wholly outside the view would leave no pixel: they are
  // passed over, so a long line costs what is visible.
  const int visible = o.VisibleCount(R.Right);
  PolyDraw(canvas->Handle(), o.FPoints.get(), o.FTypes.get(), std::min(o.FCount, visible));
  // Markers after the whole outline, in point order: a later one covers an
  // earlier one, and every one covers the outline beneath it.
  const TRect view = R;
  const int last = std::min(CheckedSub(o.FCount, 1), visible - 1);
  for (int i = 0; i <= last; ++i) {
    TColor color;
    if (!PointMarkColor(o.FTypes[i], color)) continue;
    PointMarkRect(o.FPoints[i], R);
    if (R.Right <= view.Left || R.Left >= view.Right || R.Bottom <= view.Top || R.Top >= view.Bottom) continue;
    canvas->Brush()->SetColor(color);
    canvas->FillRect(R);
  }
}
