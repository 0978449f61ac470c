// The export window: every format outline-points writes, and the command line
// that repeats the job (Workbench.h).
#include "Workbench.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "Inspector.h"
#include "WorkbenchLayout.h"
#include "export/capture.h"
#include "vcl/clipbrd.h"
#include "vcl/filedlg.h"
#include "vcl/translate.h"

using namespace workbench;

// ---------------------------------------------------------------------------
// TExportForm

exporter::Job WindowJob(TForm1* main, exporter::Format format, exporter::Units units) {
  // Fields not set here, dpi and flatten among them, keep the defaults of exporter::Job;
  // TExportForm::Job() overrides those it has controls for.
  exporter::Job job;
  job.font = main->FontDialog1->Font()->LogFont();
  job.options = main->FontDialog1->Font()->Options();
  job.format = format;
  job.units = units;
  job.engineVersion = TRESSALT_VERSION;
  return job;
}

TExportForm::TExportForm(TComponent* AOwner, TForm1* main) : TForm(AOwner), main_(main) {
  SetCaption(Tr("Workbench", "書き出し"));
  int top = 8;
  label(this, top, Tr("Workbench", "形式"));
  FormatBox = add<TComboBox>(this, kFieldLeft, top, 150, 23);
  std::vector<std::string> formats;
  // The box's items follow the order of kFormats, because Job() turns the selected index straight
  // back into a format; UnitsBox depends on kUnits in the same way.
  for (exporter::Format f : kFormats) formats.emplace_back(exporter::FormatName(f));
  FormatBox->SetItems(formats);
  FormatBox->SetItemIndex(1);
  top += kRow;
  label(this, top, Tr("Workbench", "単位"));
  UnitsBox = add<TComboBox>(this, kFieldLeft, top, 150, 23);
  UnitsBox->SetItems(unitNames());
  UnitsBox->SetItemIndex(0);
  top += kRow;
  label(this, top, "dpi");
  DpiEdit = add<TEdit>(this, kFieldLeft, top, 100, 23);
  DpiEdit->SetText("96");
  top += kRow;
  label(this, top, Tr("Workbench", "平坦化の許容差"));
  FlattenEdit = add<TEdit>(this, kFieldLeft, top, 100, 23);
  top += kRow;
  UnionCheck = add<TCheckBox>(this, kFieldLeft, top, 150, 17);
  UnionCheck->SetCaption(Tr("Workbench", "重なりを結合 (--union)"));
  top += kRow;
  OrientCheck = add<TCheckBox>(this, kFieldLeft, top, 150, 17);
  OrientCheck->SetCaption(Tr("Workbench", "向きを揃える (--orient)"));
  top += kRow;
  label(this, top, Tr("Workbench", "コマンドライン"));
  CommandEdit = add<TEdit>(this, kFieldLeft, top, 460, 23);
  top += kRow;
  CopyButton = add<TBitBtn>(this, kFieldLeft, top, 100, 25);
  CopyButton->SetCaption(Tr("Workbench", "コピー"));
  CopyButton->OnClick = [this](TObject*) {
    Clipboard()->Open();
    // The line is built afresh instead of being read from CommandEdit, so it takes in a font or
    // text changed since the last Update(), and nothing typed into that field is copied.
    Clipboard()->SetAsText(CommandLineText());
    Clipboard()->Close();
  };
  SaveButton = add<TBitBtn>(this, kFieldLeft + 108, top, 100, 25);
  SaveButton->SetCaption(Tr("Workbench", "保存..."));
  SaveButton->OnClick = [this](TObject*) {
    TSaveDialog dialog(nullptr);
    const std::string ext(exporter::FormatName(Job().format));
    dialog.Title = Tr("Workbench", "書き出し");
    // Format names that are no usual file extension are mapped: "svg-path" gives outline.svg and
    // "text" gives outline.txt, while other names serve as they are.
    dialog.DefaultExt = ext == "svg-path" || ext == "svg" ? "svg" : ext == "text" ? "txt" : ext;
    dialog.FileName = "outline." + dialog.DefaultExt;
    if (dialog.Execute()) SaveTo(dialog.FileName);
  };
  for (TComboBox* c : {FormatBox, UnitsBox}) c->OnChange = [this](TObject*) { Update(); };
  for (TEdit* e : {DpiEdit, FlattenEdit}) e->OnChange = [this](TObject*) { Update(); };
  // The command field, 460 wide, sets the width. The buttons' row has not been added to top yet,
  // hence the extra kRow in the height.
  SetBounds(240, 160, kFieldLeft + 460 + 16 + kFrameWidth, top + kRow + 8 + kFrameHeight);
  Update();
}

exporter::Job TExportForm::Job() const {
  // An index of -1, meaning no selection, falls back to the first entry instead of reading before
  // the array.
  exporter::Job job = WindowJob(main_, kFormats[std::max(0, FormatBox->ItemIndex())],
                                kUnits[std::max(0, UnitsBox->ItemIndex())]);
  double v = 0;
  // A number that does not parse or lies out of range is passed over without a message: a dpi of 0
  // leaves the job's default, and the command line shows the job without it.
  if (parseNumber(DpiEdit->Text(), v) && v >= 1 && v <= 100000) job.dpi = v;
  if (parseNumber(FlattenEdit->Text(), v) && v > 0 && v <= 1e9) job.flatten = v;
  job.unite = UnionCheck->Checked();
  job.orient = OrientCheck->Checked();
  return job;
}

std::string TExportForm::CommandLineText() const {
  return exporter::CommandLine(Job(), builtText(), "-");
}

void TExportForm::SetUnits(exporter::Units units) {
  // Units not found in kUnits leave the selection as it was.
  for (std::size_t i = 0; i < std::size(kUnits); ++i)
    if (kUnits[i] == units) UnitsBox->SetItemIndex(static_cast<int>(i));
  Update();
}

void TExportForm::Update() { CommandEdit->SetText(CommandLineText()); }

void TExportForm::SaveTo(const std::string& fileName) const {
  std::string bytes;
  try {
    // The whole output is made in memory before the file is touched, so a job that throws leaves
    // an existing file as it was.
    bytes = exporter::RunJob(Job(), builtText());
  } catch (const std::exception& e) {
    // Rethrown as the toolkit's Exception, the same type a failed write raises below, so callers
    // have one kind to handle.
    throw Exception(e.what());
  }
  std::string error;
  if (!exporter::WriteFileAtomically(fileName, bytes, error)) throw Exception(error);
}
