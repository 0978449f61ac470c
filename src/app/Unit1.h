// The main window (Unit1.cpp); the outline object it shows is declared in
// FontOutLine.h.
#pragma once

#include <deque>
#include <string>

#include "FontOutLine.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"

class TInspector;
class TSettingsForm;
class TExportForm;
class TKeyListForm;

// The main window: the text, the font chooser, the build button, the automatic
// check box, the point count and the outline view.
class TForm1 : public TForm {
 public:
  // Published fields, in declaration order; set by the form description.
  TPanel* Panel3 = nullptr;
  TPaintBox* PaintBox3 = nullptr;
  TPanel* Panel1 = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TEdit* Edit1 = nullptr;
  TFontDialog* FontDialog1 = nullptr;
  TBitBtn* BitBtn1 = nullptr;
  TBitBtn* BitBtn2 = nullptr;
  TCheckBox* CheckBox1 = nullptr;

  // Published methods, in declaration order.
  void PaintBox3Paint(TObject* Sender);
  void BitBtn1Click(TObject* Sender);
  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void BitBtn2Click(TObject* Sender);
  void Edit1Change(TObject* Sender);

  // Zoom, pan, the point under the mouse, overlays, saving and copying in the
  // outline view; from FormCreate to FormDestroy.
  TInspector* Inspector = nullptr;

  // The workbench's windows, each made when first opened and shown over the
  // main window; none until then.
  TSettingsForm* Settings();
  TExportForm* Export();
  TKeyListForm* KeyList();
  // After the workbench changed the font's settings: the built text rebuilt once in it.
  void RebuildInFont();
  // The font takes the options and the text is rebuilt once in it; options
  // the engine refuses throw Exception with its message and change nothing.
  void SetFontOptions(const ext::FontOptions& options);
  void ShowSettings();
  void ShowExport();
  void ShowKeys();
  // Builds the text in the face of a font file (face 0; the command line's
  // FILE, a dropped file, the settings' open dialog), remembered among the
  // recent files; throws Exception with the engine's message for a file that
  // is no font. The settings window is not made for it: a file opened at
  // start-up costs its own build and nothing more.
  void OpenFontFile(const std::string& file);
  // The recent font files, newest first (at most kRecentFiles).
  static constexpr std::size_t kRecentFiles = 8;
  const std::deque<std::string>& RecentFontFiles() const { return recentFontFiles_; }

  // Reads the window from its description (resource TFORM1).
  explicit TForm1(TComponent* AOwner);
  std::string ClassName() const override { return "TForm1"; }
  // The published names the description binds to.
  static const TPublished& Published();

 private:
  // The count, the inspector and the view after a build.
  void ShowOutline();
  // Throws Exception with the engine's message for options it refuses.
  void CheckFontOptions(const ext::FontOptions& options);
  TSettingsForm* settings_ = nullptr;
  TExportForm* export_ = nullptr;
  TKeyListForm* keyList_ = nullptr;
  std::deque<std::string> recentFontFiles_;
};

// The main window, set when the application creates it.
extern TForm1* Form1;
// The one outline object, from FormCreate to FormDestroy.
extern TFontOutLine* FontOutLine;
