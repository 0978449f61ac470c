// Colours, fonts, pens, brushes, canvases and bitmaps over the graphics interface.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "vcl/sysutils.h"
#include "win32/ext.h"
#include "win32/gdi.h"

// A colour: 0x00BBGGRR, or a system colour (high bit set, low byte its index).
using TColor = std::int32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clBtnHighlight = clSystemColor | 20;

// The platform colour of a colour, resolving system colours.
COLORREF ColorToRGB(TColor color);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
// A set of font styles (or-ed TFontStyle bits).
using TFontStyles = unsigned;
enum class TFontPitch { fpDefault, fpVariable, fpFixed };
enum class TPenStyle { psSolid, psClear };
enum class TBrushStyle { bsSolid, bsClear };
enum class TPixelFormat { pfDevice, pf24bit };

// A logical font as the component library keeps it; its handle is made on demand.
class TFont : public TObject {
 public:
  TFont();
  ~TFont() override;

  int Height() const { return lf_.lfHeight; }
  void SetHeight(int height);
  // Size in points at 96 pixels per inch (negative height = character height).
  int Size() const;
  void SetSize(int points);
  const std::string& Name() const { return lf_.lfFaceName; }
  void SetName(const std::string& name);
  BYTE Charset() const { return lf_.lfCharSet; }
  void SetCharset(BYTE charset);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  TFontPitch Pitch() const { return pitch_; }
  void SetPitch(TFontPitch pitch);

  // Options beyond the logical font (a font file, features, axes, spacing,
  // shaping): the same structure outline-points fills from its arguments. At
  // their default the handle is the plain logical font.
  const ext::FontOptions& Options() const { return options_; }
  void SetOptions(const ext::FontOptions& options);

  // Takes over height, pitch, style, character set, name, colour and options.
  void Assign(const TFont& source);
  // The logical font record these properties describe.
  LOGFONTA LogFont() const { return lf_; }
  // The font handle, made when first asked for after a change.
  HFONT Handle();
  // Called after every change (a control re-applies its font).
  std::function<void()> OnChange;

 private:
  void Changed();
  LOGFONTA lf_;
  TColor color_ = clWindowText;
  TFontStyles style_ = 0;
  TFontPitch pitch_ = TFontPitch::fpDefault;
  ext::FontOptions options_;
  HFONT handle_ = nullptr;
};

// A pen: the platform default is solid, one pixel, black.
class TPen : public TObject {
 public:
  ~TPen() override;
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  int Width() const { return width_; }
  void SetWidth(int width);
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle style);
  HPEN Handle();

 private:
  void Changed();
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = TPenStyle::psSolid;
  HPEN handle_ = nullptr;
};

// A brush: the platform default is solid white.
class TBrush : public TObject {
 public:
  ~TBrush() override;
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle style);
  HBRUSH Handle();

 private:
  void Changed();
  TColor color_ = clWhite;
  TBrushStyle style_ = TBrushStyle::bsSolid;
  HBRUSH handle_ = nullptr;
  // Handles of the last few brushes, reused when their colour comes back:
  // painting markers switches between three colours point after point.
  struct Kept {
    bool clear;
    COLORREF rgb;
    HBRUSH handle;
  };
  static constexpr int kKept = 4;
  Kept kept_[kKept] = {};
  int keptCount_ = 0;
  bool lastClear_ = false;  // what handle_ was made for
  COLORREF lastRgb_ = 0;
};

// Drawing on a device context with a font, a pen and a brush.
class TCanvas : public TObject {
 public:
  TCanvas();
  ~TCanvas() override;

  TFont* Font() { return font_.get(); }
  TPen* Pen() { return pen_.get(); }
  TBrush* Brush() { return brush_.get(); }

  // The device context, made when there is none; every fetch selects the
  // canvas's current font, pen and brush into it.
  HDC Handle();
  // Uses a context made elsewhere (a paint context); null detaches it.
  void SetHandle(HDC dc);
  bool HandleAllocated() const { return dc_ != nullptr; }
  // Fills a rectangle (right and bottom exclusive) with the brush.
  void FillRect(const TRect& rect);

 protected:
  // Makes the context when a drawing call needs one; the base canvas has none.
  virtual void CreateHandle();
  HDC dc_ = nullptr;

 private:
  std::unique_ptr<TFont> font_;
  std::unique_ptr<TPen> pen_;
  std::unique_ptr<TBrush> brush_;
};

// A device-independent bitmap. Pixel memory is never taken: nothing in the
// program looks at a bitmap's pixels, only at the paths drawn on its canvas.
class TBitmap : public TObject {
 public:
  TBitmap();
  ~TBitmap() override;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // A real change replaces the bitmap by one of the new size and releases the
  // canvas's context; the same value changes nothing. A size the system cannot
  // provide raises EOutOfResources and leaves the bitmap as it was.
  void SetWidth(int width);
  void SetHeight(int height);
  TPixelFormat PixelFormat() const { return format_; }
  void SetPixelFormat(TPixelFormat format) { format_ = format; }
  TCanvas* Canvas();
  // The bitmap handle; null while a dimension is 0.
  HBITMAP Handle() const { return handle_; }

 private:
  class BitmapCanvas;
  void Resize(int width, int height);
  int width_ = 0;
  int height_ = 0;
  TPixelFormat format_ = TPixelFormat::pfDevice;
  HBITMAP handle_ = nullptr;
  std::unique_ptr<BitmapCanvas> canvas_;
};
