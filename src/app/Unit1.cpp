#include "Unit1.h"

#include <new>

// ---------------------------------------------------------------------------
// TFontOutLine

TFontOutLine::TFontOutLine() : FRect{0, 0, 0, 0}, FCount(-1) {
  FBitmap = std::make_unique<TBitmap>();
  FBitmap->SetPixelFormat(TPixelFormat::pf24bit);
  SetText(FText);
}

TFontOutLine::~TFontOutLine() {
  FBitmap.reset();
  FreePath();
}

void TFontOutLine::SetText(const std::string& S) {
  FText = S;
  // One parameter record, zeroed but for its size, serves both passes: no tab
  // length, no margins.
  DRAWTEXTPARAMS params{};
  params.cbSize = sizeof(DRAWTEXTPARAMS);
  FRect = TRect{0, 0, 0, 0};

  // Measuring pass: widens FRect to the text's extent as one line.
  if (DrawTextExA(DC(), FText.c_str(), -1, &FRect, DT_CALCRECT | DT_SINGLELINE, &params) == 0 &&
      GetLastError() == ERROR_ARITHMETIC_OVERFLOW)
    throw EIntOverflow();  // the extent does not fit the rectangle's 32-bit fields

  // A bitmap the system cannot provide raises here, before anything is recorded,
  // so the previous point list stays.
  FBitmap->SetWidth(CheckedSub(FRect.Right, FRect.Left));
  FBitmap->SetHeight(CheckedSub(FRect.Bottom, FRect.Top));

  // Recording pass, with the background transparent only while the text is
  // drawn, so the path holds the glyph outlines and no background box.
  BeginPath(DC());
  const int oldMode = SetBkMode(DC(), TRANSPARENT);
  DrawTextExA(DC(), FText.c_str(), -1, &FRect, DT_SINGLELINE, &params);
  SetBkMode(DC(), oldMode);
  EndPath(DC());

  FreePath();
  ReadPath();
}

void TFontOutLine::SetFont(TFont* Font) {
  FBitmap->Canvas()->Font()->Assign(*Font);
  SetText(FText);
}

void TFontOutLine::ReadPath() {
  const int n = GetPath(DC(), nullptr, nullptr, 0);
  // The new arrays are made first and installed together with the count; when
  // that fails the list is the failed query's: count -1 and no arrays.
  std::unique_ptr<TPoint[]> points;
  std::unique_ptr<BYTE[]> types;
  if (n > 0) {
    try {
      CheckedMul(n, static_cast<int>(sizeof(TPoint)));
      points.reset(new TPoint[static_cast<std::size_t>(n)]);
      types.reset(new BYTE[static_cast<std::size_t>(n)]);
    } catch (...) {
      FCount = -1;
      FPoints.reset();
      FTypes.reset();
      try {
        throw;
      } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
      }
    }
  }
  FCount = n;
  FPoints = std::move(points);
  FTypes = std::move(types);
  if (FCount > 0) GetPath(DC(), FPoints.get(), FTypes.get(), FCount);
}

void TFontOutLine::FreePath() {
  if (FCount > 0) {
    FPoints.reset();
    FTypes.reset();
  }
}
