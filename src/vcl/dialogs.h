// Common dialogs.
#pragma once

#include <memory>

#include "vcl/classes.h"
#include "vcl/graphics.h"

// The font chooser: face, style, size, effects, colour and script, with a sample.
class TFontDialog : public TComponent {
 public:
  explicit TFontDialog(TComponent* AOwner);
  ~TFontDialog() override;
  std::string ClassName() const override { return "TFontDialog"; }

  // The font the chooser opens on and, after OK, the one chosen. One object for
  // the dialog's whole life.
  TFont* Font() { return font_.get(); }
  // Size limits in points; 0 means none.
  int MinFontSize = 0;
  int MaxFontSize = 0;

  // Runs the chooser modally over the program's windows. True on OK: Font then
  // holds the chosen face name, height and style; the character set only when
  // the face changed or a script was picked; the colour only when one was picked.
  // False on Cancel or close, with Font untouched.
  bool Execute();

  bool SetProperty(const std::string& name, const TValue& value) override;

 private:
  std::unique_ptr<TFont> font_;
};
