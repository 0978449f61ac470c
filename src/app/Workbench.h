// The window as a workbench: the outline settings window (font file or family,
// face, size, variable axes, OpenType features, spacing, shaping, units), the
// export window (every format outline-points writes, with the command line
// that repeats it) and the key list. Each is opened on demand; until then the
// main window is exactly as it always was.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Unit1.h"
#include "export/command_line.h"
#include "vcl/forms.h"
#include "vcl/workbench.h"

// The outline settings window: every change rebuilds as the build button does.
class TSettingsForm : public TForm {
 public:
  TSettingsForm(TComponent* AOwner, TForm1* main);
  std::string ClassName() const override { return "TSettingsForm"; }

  // Builds in the face of a font file as the main window opens it, and shows it.
  void OpenFontFile(const std::string& file);
  // Back to the installed family the font chooser names.
  void UseInstalledFamily();
  // The face of a collection.
  void SetFaceIndex(int index);
  // The units of the read-out and of saved files.
  exporter::Units Units() const { return units_; }
  void SetUnits(exporter::Units units);
  // Reads the face's axes, instances and features into the controls.
  void Refresh();

  // The controls (public for tests that drive them as a user does).
  TComboBox* FileBox = nullptr;      // the font file, with the recent ones listed
  TBitBtn* OpenButton = nullptr;
  TBitBtn* FamilyButton = nullptr;   // back to the installed family
  TBitBtn* ChooseButton = nullptr;   // the installed families in the font chooser
  TComboBox* FaceBox = nullptr;      // the face of a collection
  TEdit* HeightEdit = nullptr;       // character height in pixels (negative) or cell height
  TComboBox* InstanceBox = nullptr;  // named instances of a variable face
  std::vector<TTrackBar*> AxisBars;  // one per axis, in the face's order
  std::vector<TLabel*> AxisLabels;
  TCheckListBox* FeatureList = nullptr;
  TEdit* SpacingEdit = nullptr;
  TEdit* LanguageEdit = nullptr;
  TEdit* ScriptEdit = nullptr;
  TComboBox* DirectionBox = nullptr;
  TComboBox* UnitsBox = nullptr;

  // The recent font files, newest first (the main window keeps them).
  const std::deque<std::string>& RecentFiles() const { return main_->RecentFontFiles(); }

 private:
  void Apply();
  void AxisMoved(std::size_t axis);
  ext::FontOptions OptionsFromControls() const;
  TForm1* main_;
  ext::FontDetails details_;
  std::vector<double> axisScale_;  // slider positions per axis unit
  std::vector<std::string> featureTags_;
  exporter::Units units_ = exporter::Units::Px;
  int axesTop_ = 0;
  bool refreshing_ = false;
};

// The export window: format, units, dpi and the fabrication steps, the
// equivalent outline-points command line, and saving through the same writers.
class TExportForm : public TForm {
 public:
  TExportForm(TComponent* AOwner, TForm1* main);
  std::string ClassName() const override { return "TExportForm"; }

  // The job the controls describe, for the main window's text and font.
  exporter::Job Job() const;
  // The command line shown (to standard output).
  std::string CommandLineText() const;
  // Writes the export to a file (replaced whole or not at all); throws Exception.
  void SaveTo(const std::string& fileName) const;
  // Shows the command line for the current settings.
  void Update();
  // Chooses the units (those the settings window chose).
  void SetUnits(exporter::Units units);

  TComboBox* FormatBox = nullptr;
  TComboBox* UnitsBox = nullptr;
  TEdit* DpiEdit = nullptr;
  TEdit* FlattenEdit = nullptr;
  TCheckBox* UnionCheck = nullptr;
  TCheckBox* OrientCheck = nullptr;
  TEdit* CommandEdit = nullptr;
  TBitBtn* CopyButton = nullptr;
  TBitBtn* SaveButton = nullptr;

 private:
  TForm1* main_;
};

// The list of every key of the main window and what it does.
class TKeyListForm : public TForm {
 public:
  TKeyListForm(TComponent* AOwner);
  std::string ClassName() const override { return "TKeyListForm"; }
  // The rows shown: key, then what it does.
  static std::vector<std::pair<std::string, std::string>> Keys();
  TLabel* List = nullptr;
};

// The job the main window's text and font stand for, in the given format and
// units (everything else at outline-points' defaults).
exporter::Job WindowJob(TForm1* main, exporter::Format format, exporter::Units units);
