// The outline view's inspector: saving and copying. The view's picture as SVG,
// the point list as JSON (as outline-points writes it) and as text, the view
// as PNG, the clipboard, and the save dialog the menu opens.
#include <cstdio>

#include "Inspector.h"
#include "Workbench.h"
#include "export/capture.h"
#include "export/export.h"
#include "vcl/clipbrd.h"
#include "vcl/filedlg.h"

std::string TInspector::ViewSvg() const {
  std::string out;
  if (!outline_) return out;
  const TFontOutLine& o = *outline_;
  exporter::WriteViewSvg(o.FPoints.get(), o.FTypes.get(), PointsOf(o), box_->Width(), box_->Height(),
                         ColorToRGB(box_->Color()), out);
  return out;
}

std::string TInspector::PointListJson() const {
  std::string out;
  if (!outline_) return out;
  const TFontOutLine& o = *outline_;
  // As outline-points builds its JSON: the face the sources name, the font's
  // ascent and descent, pixels with y downwards.
  exporter::FontMetrics font;
  double ascent = 0, descent = 0;
  exporter::DescribeFont(o.FBitmap->Canvas()->Handle(), o.Sources(), font, ascent, descent);
  exporter::Input in = exporter::InputFromOutline(o, font, ascent, descent);
  in.lines.front().count = PointsOf(o);
  exporter::Options options;
  options.engineVersion = TRESSALT_VERSION;
  try {
    exporter::WriteJson(exporter::MakeDocument(in, options), out);
  } catch (const std::runtime_error& e) {
    throw Exception(e.what());  // a list not in path form
  }
  return out;
}

namespace {

// The whole file or nothing: written aside and renamed over the old one.
void saveFile(const std::string& fileName, const std::string& data) {
  std::string error;
  if (!exporter::WriteFileAtomically(fileName, data, error)) throw Exception(error);
}

}  // namespace

void TInspector::SaveSvg(const std::string& fileName) const { saveFile(fileName, ViewSvg()); }

void TInspector::SaveJson(const std::string& fileName) const {
  // Outside the view's pixels, in the units the settings chose, as
  // outline-points writes them with --units.
  if (units_ != exporter::Units::Px && Form1 && outline_) {
    std::string bytes;
    try {
      bytes = exporter::RunJob(WindowJob(Form1, exporter::Format::Json, units_), outline_->FText);
    } catch (const std::exception& e) {
      throw Exception(e.what());
    }
    saveFile(fileName, bytes);
    return;
  }
  saveFile(fileName, PointListJson());
}

void TInspector::SavePng(const std::string& fileName, int scale) {
  // In device pixels: the geometry grows by the scale while markers stay 3 x 3
  // pixels and lines one pixel wide.
  exporting_ = true;
  box_->SetPaintInDevicePixels(true);
  // Scale 1 is the view as this screen shows it: as many pixels as it has on
  // the screen, twice its logical size on a screen of pixel ratio 2.
  const bool saved = box_->SaveToPng(fileName, scale * box_->ScreenPixelRatio());
  exporting_ = false;
  box_->SetPaintInDevicePixels(!transform_.IsIdentity());
  if (!saved) throw Exception("Cannot write file \"" + fileName + "\"");
}

std::string TInspector::PointListText() const {
  std::string text;
  if (!outline_) return text;
  const TFontOutLine& o = *outline_;
  text = "count " + std::to_string(o.FCount) + "\n";
  char buf[48];
  for (int i = 0, n = PointsOf(o); i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%ld %ld %u\n", static_cast<long>(o.FPoints[i].X), static_cast<long>(o.FPoints[i].Y),
                  static_cast<unsigned>(o.FTypes[i]));
    text += buf;
  }
  return text;
}

void TInspector::CopyToClipboard() const {
  TClipboard* clipboard = Clipboard();
  clipboard->Open();
  clipboard->SetAsText(PointListText());
  clipboard->SetData("image/svg+xml", ViewSvg());
  clipboard->Close();
}

void TInspector::SaveWithDialog(const std::string& title, const std::string& filter, const char* ext,
                                const std::function<void(const std::string&)>& save) {
  TSaveDialog dialog(nullptr);
  dialog.Title = title;
  dialog.Filter = filter;
  dialog.DefaultExt = ext;
  dialog.FileName = std::string("outline.") + ext;
  if (dialog.Execute()) save(dialog.FileName);
}
