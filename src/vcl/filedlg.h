// The file save dialog.
#pragma once

#include <string>

#include "vcl/classes.h"

class TSaveDialog : public TComponent {
 public:
  explicit TSaveDialog(TComponent* AOwner);
  std::string ClassName() const override { return "TSaveDialog"; }

  // The file proposed on opening and, after OK, the one chosen.
  std::string FileName;
  // Choices of type as "description|pattern" pairs joined by '|'
  // ("SVG picture (*.svg)|*.svg|All files (*)|*").
  std::string Filter;
  // Appended with a dot when the chosen name has no extension.
  std::string DefaultExt;
  std::string Title;

  // Runs the dialog modally; true on OK with FileName set, false on Cancel.
  bool Execute();
};
