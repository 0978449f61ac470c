/*
 * Keeps drawing properties as plain values and turns them into graphics handles when they are
 * first asked for. A setter that really changes a font or pen drops the old handle, while a brush
 * sets its handle aside for reuse, so the next Handle call builds or finds a matching one. A
 * canvas ties the three together by selecting their current handles into its device context at
 * each fetch. A bitmap owns a canvas whose context must be released before the bitmap handle it
 * holds is replaced or deleted.
 */
#include "vcl/graphics.h"

#include <cmath>

#include "win32/screen_units.h"
#include "win32/syscolors.h"

COLORREF ColorToRGB(TColor color) {
  // System colours have the high bit set, so they are negative as signed values: clBtnFace is
  // 0x8000000F and looks up index 15.
  if (color < 0) return GetSysColor(color & 0xFF);
  // The top byte is dropped, so clNone (0x1FFFFFFF) comes out as 0xFFFFFF.
  return static_cast<COLORREF>(color) & 0xFFFFFF;
}

namespace {

// Nulls the caller's own variable, so a second release does nothing and the next Handle call sees
// that a new object is needed.
void release(GdiObject*& handle) {
  if (handle) DeleteObject(handle);
  handle = nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// TFont

TFont::TFont() {
  // Negative means character height; at 96 pixels per inch, 11 pixels reads back as size 8 (8.25
  // rounded).
  lf_.lfHeight = -11;
  lf_.lfCharSet = DEFAULT_CHARSET;
  lf_.lfFaceName = "sans-serif";  // the desktop's default sans face
}

TFont::~TFont() { release(handle_); }

// The handle goes before OnChange runs, so a listener that asks for Handle gets one made from the
// new values.
void TFont::Changed() {
  release(handle_);
  if (OnChange) OnChange();
}

void TFont::SetHeight(int height) {
  if (height == lf_.lfHeight) return;
  lf_.lfHeight = height;
  Changed();
}

// Rounded as the platform rounds MulDiv: halves away from zero.
int TFont::Size() const { return -static_cast<int>(std::lround(PixelsToPoints(lf_.lfHeight))); }

void TFont::SetSize(int points) {
  // The height is -round(points in pixels); a size whose height leaves the
  // 32-bit range is refused rather than wrapped (and then negated).
  const double pixels = std::round(PointsToPixels(points));
  // Checked while still a double, because the cast below is undefined for values outside the int
  // range.
  if (std::fabs(pixels) > INT32_MAX) throw EIntOverflow();
  SetHeight(-static_cast<int>(pixels));
}

void TFont::SetName(const std::string& name) {
  // An empty name is ignored and the current face stays.
  if (name.empty() || name == lf_.lfFaceName) return;
  lf_.lfFaceName = name;
  Changed();
}

void TFont::SetCharset(BYTE charset) {
  if (charset == lf_.lfCharSet) return;
  lf_.lfCharSet = charset;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  // The record must mirror style_, since the handle is built from the record alone.
  lf_.lfWeight = (style & fsBold) ? FW_BOLD : FW_NORMAL;
  lf_.lfItalic = (style & fsItalic) ? 1 : 0;
  lf_.lfUnderline = (style & fsUnderline) ? 1 : 0;
  lf_.lfStrikeOut = (style & fsStrikeOut) ? 1 : 0;
  Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
  if (pitch == pitch_) return;
  pitch_ = pitch;
  lf_.lfPitchAndFamily = pitch == TFontPitch::fpFixed ? FIXED_PITCH
                         : pitch == TFontPitch::fpVariable ? VARIABLE_PITCH
                                                            : DEFAULT_PITCH;
  Changed();
}

void TFont::Assign(const TFont& src) {
  if (&src == this) return;
  // One change notification for the whole copy.
  auto onChange = std::move(OnChange);
  // A moved-from std::function has an unspecified state, so it is cleared explicitly to keep the
  // setters below silent.
  OnChange = nullptr;
  SetHeight(src.Height());
  SetPitch(src.Pitch());
  SetStyle(src.Style());
  SetCharset(src.Charset());
  SetName(src.Name());
  SetColor(src.Color());
  SetOptions(src.Options());
  OnChange = std::move(onChange);
  release(handle_);
  // Fires even when the source held equal values, but not on self-assignment.
  if (OnChange) OnChange();
}

void TFont::SetOptions(const ext::FontOptions& options) {
  if (options == options_) return;
  options_ = options;
  Changed();
}

HFONT TFont::Handle() {
  if (handle_) return handle_;
  if (options_ == ext::FontOptions{}) {
    handle_ = CreateFontIndirectA(&lf_);
  } else {
    // Options the engine refuses (a file that went away) raise here, with the
    // engine's message; the handle stays unmade.
    ext::FontError error;
    handle_ = ext::CreateFontWithOptions(&lf_, options_, &error);
    if (!handle_) throw Exception(error.message.empty() ? "the font options cannot be used" : error.message);
  }
  return handle_;
}

// ---------------------------------------------------------------------------
// TPen, TBrush

TPen::~TPen() { release(handle_); }
void TPen::Changed() { release(handle_); }
void TPen::SetColor(TColor c) {
  if (c != color_) color_ = c, Changed();
}
void TPen::SetWidth(int w) {
  if (w != width_) width_ = w, Changed();
}
void TPen::SetStyle(TPenStyle s) {
  if (s != style_) style_ = s, Changed();
}
HPEN TPen::Handle() {
  if (!handle_) handle_ = CreatePen(style_ == TPenStyle::psClear ? PS_NULL : PS_SOLID, width_, ColorToRGB(color_));
  return handle_;
}

TBrush::~TBrush() {
  release(handle_);
  for (int i = 0; i < keptCount_; ++i) release(kept_[i].handle);
}
// By now color_ or style_ already holds the new value, so the old handle is filed under lastClear_
// and lastRgb_, which Handle recorded when it supplied it.
void TBrush::Changed() {
  if (!handle_) return;
  // Kept, most recent first, for the colour coming back; the oldest goes.
  if (keptCount_ == kKept) release(kept_[--keptCount_].handle);
  for (int i = keptCount_; i > 0; --i) kept_[i] = kept_[i - 1];
  kept_[0] = Kept{lastClear_, lastRgb_, handle_};
  ++keptCount_;
  handle_ = nullptr;
}
void TBrush::SetColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  style_ = TBrushStyle::bsSolid;  // giving a colour makes a cleared brush solid again
  Changed();
}
void TBrush::SetStyle(TBrushStyle s) {
  if (s != style_) style_ = s, Changed();
}
HBRUSH TBrush::Handle() {
  if (handle_) return handle_;
  const bool clear = style_ == TBrushStyle::bsClear;
  // Clear brushes all use 0 here, so one kept entry serves them whatever their colour.
  const COLORREF rgb = clear ? 0 : ColorToRGB(color_);
  for (int i = 0; i < keptCount_; ++i) {
    if (kept_[i].clear != clear || kept_[i].rgb != rgb) continue;
    handle_ = kept_[i].handle;
    // Closes the gap so the handle has one owner, either handle_ or the kept list. Going red,
    // blue, red: blue is filed at 0, red moves to 1, is taken out from there, and the count drops
    // to 1.
    for (int k = i; k + 1 < keptCount_; ++k) kept_[k] = kept_[k + 1];
    --keptCount_;
    break;
  }
  if (!handle_) handle_ = clear ? CreateNullBrush() : CreateSolidBrush(rgb);
  lastClear_ = clear;
  lastRgb_ = rgb;
  return handle_;
}

// ---------------------------------------------------------------------------
// TCanvas

TCanvas::TCanvas() : font_(std::make_unique<TFont>()), pen_(std::make_unique<TPen>()), brush_(std::make_unique<TBrush>()) {}

// Leaves dc_ alone: a context given through SetHandle stays with its maker, and a subclass that
// makes its own releases it.
TCanvas::~TCanvas() = default;

void TCanvas::CreateHandle() {}

HDC TCanvas::Handle() {
  if (!dc_) CreateHandle();
  if (!dc_) throw Exception("Canvas does not allow drawing");
  // Selected again at each fetch because a changed property has a different handle, which the
  // context would not pick up by itself.
  SelectObject(dc_, font_->Handle());
  SelectObject(dc_, pen_->Handle());
  SelectObject(dc_, brush_->Handle());
  return dc_;
}

void TCanvas::SetHandle(HDC dc) { dc_ = dc; }

void TCanvas::FillRect(const TRect& rect) {
  HDC dc = Handle();
  ::FillRect(dc, &rect, brush_->Handle());
}

// ---------------------------------------------------------------------------
// TBitmap

// The bitmap's canvas: a memory context with the bitmap selected, made on demand
// and released whenever the bitmap is replaced.
class TBitmap::BitmapCanvas final : public TCanvas {
 public:
  explicit BitmapCanvas(TBitmap& owner) : owner_(owner) {}
  // Runs before the base class destroys its font, pen and brush, so the context is gone before the
  // objects selected into it.
  ~BitmapCanvas() override { Release(); }
  void Release() {
    if (dc_) DeleteDC(dc_);
    dc_ = nullptr;
  }

 protected:
  void CreateHandle() override {
    dc_ = CreateCompatibleDC(nullptr);
    if (owner_.handle_) SelectObject(dc_, owner_.handle_);
  }

 private:
  TBitmap& owner_;
};

TBitmap::TBitmap() : canvas_(std::make_unique<BitmapCanvas>(*this)) {}

TBitmap::~TBitmap() {
  // The context goes first, since a bitmap should not be deleted while selected into one.
  canvas_.reset();
  release(handle_);
}

TCanvas* TBitmap::Canvas() { return canvas_.get(); }

void TBitmap::SetWidth(int width) {
  if (width != width_) Resize(width, height_);
}

void TBitmap::SetHeight(int height) {
  if (height != height_) Resize(width_, height);
}

void TBitmap::Resize(int width, int height) {
  if (width < 0 || height < 0) throw EOutOfResources();
  // The new bitmap is made before anything old is released, so a failure leaves size, handle and
  // canvas as they were. With a dimension of 0 the size is stored without a bitmap: from 0 x 0,
  // SetWidth(100) leaves the handle null and SetHeight(50) then creates 100 x 50.
  HBITMAP next = nullptr;
  if (width > 0 && height > 0) {
    next = CreateBitmap24(width, height);
    if (!next) throw EOutOfResources();
  }
  canvas_->Release();
  release(handle_);
  handle_ = next;
  width_ = width;
  height_ = height;
}
