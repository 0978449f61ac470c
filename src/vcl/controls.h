// Controls: the visible components, each wrapping a toolkit widget.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/classes.h"
#include "vcl/graphics.h"

class QWidget;
class QPainter;
class QLabel;
class QLineEdit;
class QPushButton;
class QCheckBox;
class TWinControl;
class TPopupMenu;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// Mouse buttons, and the keys and buttons held during an input event.
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
using TShiftState = unsigned;  // or-ed TShiftStateFlag bits

// Input events: X and Y in the control's client coordinates.
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// WheelDelta in eighths of a degree (120 per notch); Handled set by the handler.
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
// Key is a virtual-key code; a handler that sets it to 0 has used the key.
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;

// Virtual-key codes the controls pass on (letters and digits are their ASCII
// capitals, as on the platform).
constexpr WORD VK_BACK = 0x08;  // Backspace
constexpr WORD VK_ESCAPE = 0x1B;
constexpr WORD VK_PRIOR = 0x21;  // Page Up
constexpr WORD VK_NEXT = 0x22;   // Page Down
constexpr WORD VK_END = 0x23;
constexpr WORD VK_HOME = 0x24;
constexpr WORD VK_LEFT = 0x25;
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_RIGHT = 0x27;
constexpr WORD VK_DOWN = 0x28;
constexpr WORD VK_ADD = 0x6B;       // + (keypad or main keyboard)
constexpr WORD VK_SUBTRACT = 0x6D;  // - (keypad or main keyboard)

// A control: position and size in its parent's client area, alignment, colour and
// font (taken from the parent while ParentColor / ParentFont are set).
class TControl : public TComponent {
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetBounds(int left, int top, int width, int height);
  // The client rectangle, (0, 0, client width, client height).
  virtual TRect ClientRect() const;
  int ClientWidth() const { return ClientRect().Right; }
  int ClientHeight() const { return ClientRect().Bottom; }

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool value);
  TFont* Font() { return font_.get(); }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool value);
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int value) { tabOrder_ = value; }
  // Text shown by the control (caption of labels, buttons, panels, forms).
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  // The widget behind the control.
  QWidget* Widget() const { return widget_; }

  bool SetProperty(const std::string& name, const TValue& value) override;
  void SetParentComponent(TComponent* parent) override;
  // Hands the toolkit a font read from the description but not yet applied.
  void Loaded() override;

  // The parent's colour or font changed: take it over where inherited.
  void ParentColorChanged();
  void ParentFontChanged();

 protected:
  // Takes ownership of the widget; every control makes one in its constructor.
  void SetWidget(QWidget* widget);
  // Geometry as the widget shows it (a form turns outer size into client size).
  virtual void ApplyBounds();
  virtual void ColorChanged();
  virtual void FontChanged();
  virtual void CaptionChanged();
  // Sets left/top/width/height without touching the widget (the widget moved).
  void UpdateBounds(int left, int top, int width, int height);
  // Applies the font whose fields a form description has set since the last
  // time; nothing when none has changed.
  void ApplyReadFont();

 private:
  QWidget* widget_ = nullptr;
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = TAlign::alNone;
  TColor color_ = clBtnFace;
  bool parentColor_ = false;
  std::unique_ptr<TFont> font_;
  bool parentFont_ = true;
  // A description sets a font one field at a time (character set, colour,
  // height, name, style): the toolkit takes the font once, when the fields
  // have all been read, not once per field in each half-made state.
  bool readingFontField_ = false;
  bool fontFieldsRead_ = false;
  bool visible_ = true;
  int tabOrder_ = -1;
  std::string caption_;
};

// A control that contains others and lays out the aligned ones.
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(static_cast<std::size_t>(index)); }
  // Places the aligned children in the client area (after every resize).
  void AlignControls();
  // The rectangle aligned children share: the client area less any border.
  virtual TRect AlignRect() const;

  void Loaded() override;

 protected:
  void ColorChanged() override;
  void FontChanged() override;

 private:
  friend class TControl;
  std::vector<TControl*> controls_;
};

// A panel: a face in its colour with an optional one-pixel bevel.
class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* AOwner);
  std::string ClassName() const override { return "TPanel"; }
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut bevel);
  TRect AlignRect() const override;
  bool SetProperty(const std::string& name, const TValue& value) override;
  // Paints the face and bevel (called from the widget's paint).
  void PaintFace(QWidget& widget);

 private:
  TBevelCut bevelOuter_ = TBevelCut::bvRaised;
};

// A paint box: an area the program paints itself through OnPaint. It takes
// mouse input always and keyboard focus on a click once OnKeyDown is set; its
// PopupMenu opens on a right click, the Menu key or Shift+F10.
class TPaintBox : public TControl {
 public:
  explicit TPaintBox(TComponent* AOwner);
  ~TPaintBox() override;
  std::string ClassName() const override { return "TPaintBox"; }
  // Valid while OnPaint runs.
  TCanvas* Canvas() { return canvas_.get(); }
  // Paints at once, before returning.
  void Repaint();
  TNotifyEvent OnPaint;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnMouseLeave;
  TMouseWheelEvent OnMouseWheel;
  TKeyEvent OnKeyDown;
  // Opened by the context-menu gestures; not owned.
  TPopupMenu* PopupMenu = nullptr;
  bool SetEvent(const std::string& name, TNotifyEvent handler) override;
  // Runs OnPaint on a canvas over the widget (called from the widget's paint).
  void Paint(QWidget& widget);

  // Device pixels: while set, the canvas's unit is one device pixel rather than
  // one logical pixel (the same on a display of pixel ratio 1). Off by default.
  bool PaintInDevicePixels() const { return devicePixels_; }
  void SetPaintInDevicePixels(bool value);
  // Device pixels per canvas unit while OnPaint runs: 1 in logical units, the
  // display's pixel ratio in device pixels.
  double PaintPixelRatio() const { return paintRatio_; }
  // Paints the box into a PNG file at scale times its size, as OnPaint paints
  // it on a display of that pixel ratio (1 to 16); false when the file cannot
  // be written.
  bool SaveToPng(const std::string& fileName, double scale);
  // Device pixels per logical pixel of the screen the box is shown on.
  double ScreenPixelRatio() const;
  // The tool tip shown while the mouse rests on the box; empty for none.
  void SetHint(const std::string& hint);
  // Opens PopupMenu at a point of the box (client coordinates).
  void PopupAt(int x, int y);
  // Takes keyboard focus (a click does this too once OnKeyDown is set).
  void SetFocus();
  bool Focused() const;

 private:
  void PaintOn(QPainter& painter, int width, int height, double ratio);
  std::unique_ptr<TCanvas> canvas_;
  bool devicePixels_ = false;
  double paintRatio_ = 1;
};

// A label; with AutoSize (the default) it takes the size of its text.
class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* AOwner);
  std::string ClassName() const override { return "TLabel"; }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  bool SetProperty(const std::string& name, const TValue& value) override;

 protected:
  void CaptionChanged() override;
  void FontChanged() override;

 private:
  void AdjustSize();
  QLabel* label_;
  bool autoSize_ = true;
};

// A one-line edit box; OnChange follows every change of its text, by the user or
// by code, but not while its form is being read.
class TEdit : public TWinControl {
 public:
  // Above this many UTF-16 units the cursor does not blink: each blink would
  // lay out and draw the whole line again.
  static constexpr int kSteadyCursorLength = 10000;
  explicit TEdit(TComponent* AOwner);
  std::string ClassName() const override { return "TEdit"; }
  std::string Text() const;
  void SetText(const std::string& text);
  TNotifyEvent OnChange;
  bool SetProperty(const std::string& name, const TValue& value) override;
  bool SetEvent(const std::string& name, TNotifyEvent handler) override;

 private:
  QLineEdit* edit_;
};

// A push button with a caption (kind and glyph unused).
class TBitBtn : public TWinControl {
 public:
  explicit TBitBtn(TComponent* AOwner);
  std::string ClassName() const override { return "TBitBtn"; }
  TNotifyEvent OnClick;
  // Presses the button as a click does.
  void Click();
  bool SetEvent(const std::string& name, TNotifyEvent handler) override;

 protected:
  void CaptionChanged() override;

 private:
  QPushButton* button_;
};

// A check box that toggles on each click.
class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* AOwner);
  std::string ClassName() const override { return "TCheckBox"; }
  bool Checked() const;
  void SetChecked(bool value);
  bool SetProperty(const std::string& name, const TValue& value) override;

 protected:
  void CaptionChanged() override;

 private:
  QCheckBox* box_;
};

// Identifiers a form description uses for colours and character sets.
bool IdentToColor(const std::string& ident, TColor& color);
bool IdentToCharset(const std::string& ident, BYTE& charset);
// Font properties (Font.Height, Font.Name ...) shared by controls and dialogs.
bool SetFontProperty(TFont& font, const std::string& name, const TValue& value);
