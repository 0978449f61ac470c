// The outline settings window: the font (family or file, face, size), axes,
// features, spacing, language, script, direction and units (Workbench.h).
#include "Workbench.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "Inspector.h"
#include "WorkbenchLayout.h"
#include "vcl/clipbrd.h"
#include "vcl/filedlg.h"
#include "vcl/translate.h"

using namespace workbench;

namespace {

// Readable names of the OpenType features a face most often has, in the
// user's language (written for the catalogues here, translated when shown).
std::string featureName(const std::string& tag) {
  // The tag is the key and the name is only marked for the catalogues, so the table is built once
  // and holds untranslated text. Tags are matched whole and case-sensitively, and the order of the
  // rows carries no meaning.
  static const struct {
    const char* tag;
    const char* name;
  } names[] = {
      {"aalt", TrNoop("Features", "すべての異体字")},
      {"afrc", TrNoop("Features", "代替の分数")},
      {"c2sc", TrNoop("Features", "大文字からスモールキャップス")},
      {"calt", TrNoop("Features", "前後関係に依存する字形")},
      {"case", TrNoop("Features", "大文字に合わせた字形")},
      {"ccmp", TrNoop("Features", "字形の合成と分解")},
      {"clig", TrNoop("Features", "前後関係に依存する合字")},
      {"cpsp", TrNoop("Features", "大文字の字間")},
      {"dlig", TrNoop("Features", "任意の合字")},
      {"dnom", TrNoop("Features", "分母")},
      {"expt", TrNoop("Features", "エキスパート字形")},
      {"frac", TrNoop("Features", "分数")},
      {"fwid", TrNoop("Features", "全角字形")},
      {"halt", TrNoop("Features", "半角の代替字幅")},
      {"hist", TrNoop("Features", "歴史的字形")},
      {"hwid", TrNoop("Features", "半角字形")},
      {"jp78", TrNoop("Features", "JIS78字形")},
      {"jp83", TrNoop("Features", "JIS83字形")},
      {"jp90", TrNoop("Features", "JIS90字形")},
      {"jp04", TrNoop("Features", "JIS2004字形")},
      {"kern", TrNoop("Features", "カーニング")},
      {"liga", TrNoop("Features", "標準の合字")},
      {"lnum", TrNoop("Features", "ライニング数字")},
      {"locl", TrNoop("Features", "地域ごとの字形")},
      {"mark", TrNoop("Features", "マークの位置")},
      {"mkmk", TrNoop("Features", "マーク同士の位置")},
      {"nalt", TrNoop("Features", "注記用の代替字形")},
      {"numr", TrNoop("Features", "分子")},
      {"onum", TrNoop("Features", "オールドスタイル数字")},
      {"ordn", TrNoop("Features", "序数")},
      {"palt", TrNoop("Features", "プロポーショナルの代替字幅")},
      {"pnum", TrNoop("Features", "プロポーショナル数字")},
      {"pwid", TrNoop("Features", "プロポーショナル字幅")},
      {"rlig", TrNoop("Features", "必須の合字")},
      {"ruby", TrNoop("Features", "ルビ用の字形")},
      {"salt", TrNoop("Features", "様式の代替字形")},
      {"sinf", TrNoop("Features", "科学用の下付き文字")},
      {"smcp", TrNoop("Features", "スモールキャップス")},
      {"subs", TrNoop("Features", "下付き文字")},
      {"sups", TrNoop("Features", "上付き文字")},
      {"swsh", TrNoop("Features", "スワッシュ")},
      {"titl", TrNoop("Features", "タイトル用の字形")},
      {"tnum", TrNoop("Features", "等幅数字")},
      {"trad", TrNoop("Features", "旧字体")},
      {"twid", TrNoop("Features", "三分角字形")},
      {"vert", TrNoop("Features", "縦書き字形")},
      {"vkna", TrNoop("Features", "縦書き用のかな")},
      {"vrt2", TrNoop("Features", "縦書き用の代替字形と回転")},
      {"zero", TrNoop("Features", "斜線付きのゼロ")},
  };
  for (const auto& n : names)
    if (tag == n.tag) return Tr("Features", n.name);
  // Numbered families need no rows of their own: "ss01" keeps its last two characters and becomes
  // the style set name followed by "01", and "cv12" below works the same way. The table is
  // searched first, so a row there would win over this rule.
  if (tag.size() == 4 && tag[0] == 's' && tag[1] == 's') return Tr("Features", "スタイルセット ") + tag.substr(2);
  if (tag.size() == 4 && tag[0] == 'c' && tag[1] == 'v') return Tr("Features", "文字バリアント ") + tag.substr(2);
  // An empty name tells Refresh to show the bare tag.
  return "";
}

}  // namespace

// ---------------------------------------------------------------------------
// TSettingsForm

TSettingsForm::TSettingsForm(TComponent* AOwner, TForm1* main) : TForm(AOwner), main_(main) {
  // The controls are laid out downwards, with top as the running row position. Refresh is called
  // last because it writes to nearly every control made here.
  SetCaption(Tr("Workbench", "アウトラインの設定"));
  int top = 8;
  label(this, top, Tr("Workbench", "フォントファイル"));
  FileBox = add<TComboBox>(this, kFieldLeft, top, kFieldWidth, 23);
  FileBox->SetEditable(true);
  FileBox->OnChange = [this](TObject*) {
    const std::string f = FileBox->Text();
    // An emptied box means going back to the installed family. A name equal to the font's current
    // file is ignored, so Refresh writing that name into the box does not open the file again.
    if (f.empty()) UseInstalledFamily();
    else if (f != main_->FontDialog1->Font()->Options().fontFile) OpenFontFile(f);
  };
  top += kRow;
  OpenButton = add<TBitBtn>(this, kFieldLeft, top, 100, 25);
  OpenButton->SetCaption(Tr("Workbench", "開く..."));
  OpenButton->OnClick = [this](TObject*) {
    TOpenDialog dialog(nullptr);
    dialog.Title = Tr("Workbench", "フォントファイルを開く");
    dialog.Filter = Tr("Workbench", "フォント (*.ttf *.otf *.ttc *.otc *.woff *.woff2)|*.ttf|すべてのファイル (*)|*");
    if (dialog.Execute()) OpenFontFile(dialog.FileName);
  };
  FamilyButton = add<TBitBtn>(this, kFieldLeft + 108, top, 192, 25);
  FamilyButton->SetCaption(Tr("Workbench", "インストール済みのフォント"));
  FamilyButton->OnClick = [this](TObject*) { UseInstalledFamily(); };
  top += kRow;
  // The installed families, in the main window's own font chooser.
  ChooseButton = add<TBitBtn>(this, kFieldLeft, top, kFieldWidth, 25);
  ChooseButton->SetCaption(Tr("Workbench", "インストール済みのフォントを選ぶ..."));
  ChooseButton->OnClick = [this](TObject*) {
    // Cancelling leaves font and outline alone. After a choice the options are cleared as well,
    // since a font file still set in them would belong to the earlier font.
    if (!main_->FontDialog1->Execute()) return;
    UseInstalledFamily();
  };
  top += kRow + 4;
  label(this, top, Tr("Workbench", "フェイス"));
  FaceBox = add<TComboBox>(this, kFieldLeft, top, kFieldWidth, 23);
  FaceBox->OnChange = [this](TObject*) { SetFaceIndex(FaceBox->ItemIndex()); };
  top += kRow;
  label(this, top, Tr("Workbench", "高さ (ピクセル)"));
  HeightEdit = add<TEdit>(this, kFieldLeft, top, 100, 23);
  HeightEdit->OnChange = [this](TObject*) {
    double h;
    // The text must parse before h is read, as h has no value until then. Only whole, non-zero
    // heights up to a million either way pass, which also keeps the cast to int in range: "-40" is
    // taken, while "12.5" and "0" are ignored and the last good height stays.
    if (refreshing_ || !parseNumber(HeightEdit->Text(), h) || h != std::floor(h) || h == 0 || std::fabs(h) > 1e6)
      return;
    // The height belongs to the font itself and not to its options, so it bypasses Apply, which
    // compares options only and would see no change.
    main_->FontDialog1->Font()->SetHeight(static_cast<int>(h));
    main_->RebuildInFont();
  };
  top += kRow;
  label(this, top, Tr("Workbench", "字間 (ピクセル)"));
  SpacingEdit = add<TEdit>(this, kFieldLeft, top, 100, 23);
  top += kRow;
  label(this, top, Tr("Workbench", "言語"));
  LanguageEdit = add<TEdit>(this, kFieldLeft, top, 100, 23);
  top += kRow;
  label(this, top, Tr("Workbench", "用字"));
  ScriptEdit = add<TEdit>(this, kFieldLeft, top, 100, 23);
  top += kRow;
  label(this, top, Tr("Workbench", "方向"));
  DirectionBox = add<TComboBox>(this, kFieldLeft, top, 100, 23);
  DirectionBox->SetItems({"", "ltr", "rtl"});
  top += kRow;
  label(this, top, Tr("Workbench", "単位"));
  UnitsBox = add<TComboBox>(this, kFieldLeft, top, 100, 23);
  UnitsBox->SetItems(unitNames());
  UnitsBox->SetItemIndex(0);
  // With no row selected the index is -1, which max turns into the first unit.
  UnitsBox->OnChange = [this](TObject*) { SetUnits(kUnits[std::max(0, UnitsBox->ItemIndex())]); };
  top += kRow;
  label(this, top, Tr("Workbench", "OpenType 機能"));
  FeatureList = add<TCheckListBox>(this, kFieldLeft, top, kFieldWidth, 120);
  FeatureList->OnClickCheck = [this](TObject*) { Apply(); };
  top += 128;
  label(this, top, Tr("Workbench", "名前付きインスタンス"));
  InstanceBox = add<TComboBox>(this, kFieldLeft, top, kFieldWidth, 23);
  InstanceBox->OnChange = [this](TObject*) {
    const int i = InstanceBox->ItemIndex() - 1;  // the first row is the axes' own values
    if (i < 0 || i >= static_cast<int>(details_.instances.size())) return;
    const ext::FontInstance& inst = details_.instances[static_cast<std::size_t>(i)];
    // The sliders move as one step: with the flag up, AxisMoved neither applies each half-set
    // combination nor puts the instance box back to its first row. The single Apply afterwards
    // rebuilds once with all the coordinates.
    refreshing_ = true;
    for (std::size_t a = 0; a < AxisBars.size() && a < inst.coordinates.size(); ++a)
      AxisBars[a]->SetPosition(static_cast<int>(std::lround(inst.coordinates[a] * axisScale_[a])));
    refreshing_ = false;
    Apply();
  };
  // The sliders start below the fixed controls. Their number depends on the face, so Refresh lays
  // them out from this position each time.
  axesTop_ = top + kRow;
  for (TEdit* e : {SpacingEdit, LanguageEdit, ScriptEdit}) e->OnChange = [this](TObject*) { Apply(); };
  DirectionBox->OnChange = [this](TObject*) { Apply(); };
  SetBounds(220, 140, kFieldLeft + kFieldWidth + 16 + kFrameWidth, axesTop_ + 8 + kFrameHeight);
  Refresh();
}

// Starts from the font's present options, so those without a field here, such as the file and the
// face index, carry over unchanged.
ext::FontOptions TSettingsForm::OptionsFromControls() const {
  ext::FontOptions o = main_->FontDialog1->Font()->Options();
  // Features that differ from the face's own choice.
  std::string features;
  // Row i of the list stands for featureTags_[i]. Unlisted means the face's own choice: with liga
  // off, smcp on and the rest at default, the text becomes "-liga,smcp".
  for (int i = 0; i < FeatureList->ItemCount() && i < static_cast<int>(featureTags_.size()); ++i) {
    const TCheckState s = FeatureList->State(i);
    if (s == TCheckState::Default) continue;
    if (!features.empty()) features += ',';
    if (s == TCheckState::Off) features += '-';
    features += featureTags_[static_cast<std::size_t>(i)];
  }
  o.features = features;
  // Axes away from their default.
  std::string var;
  for (std::size_t a = 0; a < AxisBars.size() && a < details_.axes.size(); ++a) {
    // Undoes the scaling Refresh applied: position 25 at scale 100 is 0.25, position 650 at scale
    // 1 is 650. If the default of wght is 400, the latter is written as "wght=650".
    const double v = AxisBars[a]->Position() / axisScale_[a];
    if (v == details_.axes[a].defaultValue) continue;
    var += (var.empty() ? "" : ",") + details_.axes[a].tag + "=" + shortest(v);
  }
  o.variations = var;
  double spacing = 0;
  // Text that is no number, or one beyond a million either way, counts as no extra spacing.
  o.letterSpacing = parseNumber(SpacingEdit->Text(), spacing) && std::fabs(spacing) <= 1e6 ? spacing : 0;
  o.language = LanguageEdit->Text();
  o.script = ScriptEdit->Text();
  o.direction = DirectionBox->Text();
  return o;
}

// Does not refresh the controls afterwards, so text still being typed is not rewritten. Options
// the engine refuses throw from SetFontOptions and leave the font as it was.
void TSettingsForm::Apply() {
  if (refreshing_) return;
  const ext::FontOptions o = OptionsFromControls();
  TFont* font = main_->FontDialog1->Font();
  if (o == font->Options()) return;
  main_->SetFontOptions(o);
}

// The main window refreshes this one only while it is visible; the call here also covers Ctrl+O,
// which clicks the open button of a window that may be hidden. A refused file throws before the
// refresh.
void TSettingsForm::OpenFontFile(const std::string& file) {
  main_->OpenFontFile(file);
  Refresh();
}

void TSettingsForm::UseInstalledFamily() {
  // Drops every option, not just the file: features, axes, spacing, language, script and direction
  // go too.
  main_->FontDialog1->Font()->SetOptions({});
  main_->RebuildInFont();
  Refresh();
}

void TSettingsForm::SetFaceIndex(int index) {
  ext::FontOptions o = main_->FontDialog1->Font()->Options();
  // Faces are chosen by number only within a font file. Selecting the current face again does
  // nothing, which spares a rebuild.
  if (o.fontFile.empty() || index < 0 || index == o.faceIndex) return;
  // Features and axis values were set for the previous face, so only the file is kept. It is read
  // again from the font, which still holds the old options at this point.
  o = ext::FontOptions{};
  o.fontFile = main_->FontDialog1->Font()->Options().fontFile;
  o.faceIndex = index;
  main_->FontDialog1->Font()->SetOptions(o);
  main_->RebuildInFont();
  Refresh();
}

void TSettingsForm::SetUnits(exporter::Units units) {
  units_ = units;
  // Brings the box in line when the units are set by a caller and not by the box. Its rows follow
  // the order of kUnits.
  for (std::size_t i = 0; i < std::size(kUnits); ++i)
    if (kUnits[i] == units) UnitsBox->SetItemIndex(static_cast<int>(i));
  if (main_->Inspector) main_->Inspector->SetReadoutUnits(units);
  // Saved files follow: the export window starts from these units.
  main_->Export()->SetUnits(units);
}

void TSettingsForm::Refresh() {
  refreshing_ = true;
  TFont* font = main_->FontDialog1->Font();
  const ext::FontOptions& o = font->Options();
  // Emptied first, so without an outline or bitmap there are no faces, features or axes to show.
  // The details come from the outline's bitmap and not from the font dialog, so callers rebuild
  // before refreshing.
  details_ = ext::FontDetails{};
  if (FontOutLine && FontOutLine->FBitmap) ext::GetFontDetails(FontOutLine->FBitmap->Canvas()->Handle(), details_);
  const std::deque<std::string>& recent = main_->RecentFontFiles();
  std::vector<std::string> files(recent.begin(), recent.end());
  FileBox->SetItems(files);
  FileBox->SetText(o.fontFile);
  std::vector<std::string> faces;
  for (int i = 0; i < (o.fontFile.empty() ? 0 : details_.faceCount); ++i) faces.push_back(std::to_string(i));
  // The details describe the current face alone, so only its row gets a family and style; the
  // others stay plain numbers.
  if (!faces.empty()) faces[static_cast<std::size_t>(o.faceIndex)] += "  " + details_.family + " " + details_.style;
  FaceBox->SetItems(faces);
  FaceBox->SetItemIndex(o.fontFile.empty() ? -1 : o.faceIndex);
  HeightEdit->SetText(std::to_string(font->Height()));
  SpacingEdit->SetText(o.letterSpacing == 0 ? "" : shortest(o.letterSpacing));
  LanguageEdit->SetText(o.language);
  ScriptEdit->SetText(o.script);
  DirectionBox->SetText(o.direction);
  // Features: the face's GSUB and GPOS tags, each once.
  featureTags_ = details_.gsubFeatures;
  featureTags_.insert(featureTags_.end(), details_.gposFeatures.begin(), details_.gposFeatures.end());
  // Sorting comes first because unique drops only neighbouring duplicates. A tag in both tables
  // thus yields one row.
  std::sort(featureTags_.begin(), featureTags_.end());
  featureTags_.erase(std::unique(featureTags_.begin(), featureTags_.end()), featureTags_.end());
  std::vector<std::string> rows;
  for (const std::string& t : featureTags_) {
    const std::string name = featureName(t);
    rows.push_back(name.empty() ? t : t + "  " + name);
  }
  FeatureList->SetItems(rows);
  for (std::size_t i = 0; i < featureTags_.size(); ++i) {
    const std::string& t = featureTags_[i];
    // Read back from the option text: "tag" on, "-tag" off.
    const std::string f = "," + o.features + ",";
    // The added commas make the search match whole entries: in ",-liga,smcp," the text ",liga," is
    // not found but ",-liga," is.
    if (f.find("," + t + ",") != std::string::npos) FeatureList->SetState(static_cast<int>(i), TCheckState::On);
    if (f.find(",-" + t + ",") != std::string::npos) FeatureList->SetState(static_cast<int>(i), TCheckState::Off);
  }
  // Axes: a slider each, over the axis's range.
  for (TTrackBar* b : AxisBars) delete b;
  for (TLabel* l : AxisLabels) delete l;
  AxisBars.clear();
  AxisLabels.clear();
  axisScale_.clear();
  // The first row is there even without axes or instances, so instance i sits in row i + 1, as the
  // box's handler expects.
  std::vector<std::string> instances{details_.axes.empty() ? "" : Tr("Workbench", "(軸の値)")};
  for (const ext::FontInstance& i : details_.instances) instances.push_back(i.name);
  InstanceBox->SetItems(instances);
  InstanceBox->SetItemIndex(0);
  int top = axesTop_;
  for (std::size_t a = 0; a < details_.axes.size(); ++a) {
    const ext::FontAxis& axis = details_.axes[a];
    // Whole steps over wide ranges, hundredths over narrow ones.
    const double scale = axis.maximum - axis.minimum >= 50 ? 1 : 100;
    // Kept per axis so that positions can be turned back into values. An axis from 100 to 900 gets
    // scale 1; one from 0 to 1 gets 100, so its slider runs from 0 to 100 and a value of 0.25 sits
    // at 25.
    axisScale_.push_back(scale);
    TLabel* l = label(this, top, axis.tag + " " + shortest(axis.minimum) + "–" + shortest(axis.maximum));
    TTrackBar* bar = add<TTrackBar>(this, kFieldLeft, top, kFieldWidth, 25);
    bar->SetRange(static_cast<int>(std::lround(axis.minimum * scale)), static_cast<int>(std::lround(axis.maximum * scale)));
    bar->SetPosition(static_cast<int>(std::lround(axis.value * scale)));
    // Attached after the range and position are set, so the initial placement does not reach
    // AxisMoved. The index is captured by value because it must outlive the loop.
    bar->OnChange = [this, a](TObject*) { AxisMoved(a); };
    AxisBars.push_back(bar);
    AxisLabels.push_back(l);
    top += kRow;
  }
  // Only the height follows the number of axes; place and width stay as they are.
  SetBounds(Left(), Top(), Width(), top + 8 + kFrameHeight);
  refreshing_ = false;
}

void TSettingsForm::AxisMoved(std::size_t) {
  if (refreshing_) return;
  // A slider moved by hand no longer stands for a named instance. Row 0 makes the box's own
  // handler return early, so the change is applied once, below.
  InstanceBox->SetItemIndex(0);
  Apply();
}
