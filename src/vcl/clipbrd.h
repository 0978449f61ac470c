// The clipboard: text and data in named formats, put there together.
#pragma once

#include <map>
#include <string>

#include "vcl/sysutils.h"

class TClipboard : public TObject {
 public:
  // Between Open and Close every Set gathers into one clipboard entry, so that
  // the text and the other formats arrive together; without Open each Set
  // replaces the clipboard at once.
  void Open();
  void Close();
  // Plain text (UTF-8).
  void SetAsText(const std::string& text);
  std::string AsText() const;
  // Bytes in a format named by its media type ("image/svg+xml").
  void SetData(const std::string& format, const std::string& bytes);
  std::string Data(const std::string& format) const;
  bool HasFormat(const std::string& format) const;

 private:
  void Commit();
  int openCount_ = 0;
  std::map<std::string, std::string> pending_;
};

// The one clipboard of the program.
TClipboard* Clipboard();
