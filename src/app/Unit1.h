// The main window and the outline object.
#pragma once

#include <memory>
#include <string>

#include "vcl/graphics.h"

// One line of text in one font, turned into the outline its glyphs give: drawn
// into a path on a private work bitmap and read back as a point list.
class TFontOutLine : public TObject {
 public:
  // Builds the point list of the empty text in the work canvas's default font.
  TFontOutLine();
  // Frees the work bitmap, then the point list.
  ~TFontOutLine() override;

  // Stores the text and rebuilds the point list in the current font.
  void SetText(const std::string& S);
  // Copies the font into the work canvas and rebuilds the stored text in it.
  void SetFont(TFont* Font);
  // Reads the recorded path into a new point list; count and arrays change together.
  void ReadPath();
  // Releases the point arrays (ReadPath always follows and replaces them).
  void FreePath();

  std::unique_ptr<TBitmap> FBitmap;   // work surface, sized to the measured text
  std::string FText;                  // text of the last SetText
  TRect FRect;                        // extent of the last measuring pass
  int FCount;                         // points of the last path read; -1 when the read failed
  std::unique_ptr<TPoint[]> FPoints;  // FCount points; none when FCount <= 0
  std::unique_ptr<BYTE[]> FTypes;     // FCount type bytes; none when FCount <= 0

 private:
  HDC DC() { return FBitmap->Canvas()->Handle(); }
};
