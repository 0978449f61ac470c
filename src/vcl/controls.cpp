// Controls over Qt widgets. Every signal or event that reaches a handler of the
// program goes through InvokeHandler, so no exception unwinds through Qt.
//
// One job, though long: the controls the main window's description names
// (TControl and TWinControl, then TPanel, TPaintBox, TLabel, TEdit, TBitBtn,
// TCheckBox, each under its own heading) share the widget each one wraps, the
// event boundary and the placement rules of TControl, and each is a thin layer
// over one Qt widget; apart, every file would carry the same base again.

#include "vcl/controls.h"

#include <QBackingStore>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStyleHints>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <limits>

#include "vcl/menus.h"
#include "vcl/qt_bridge.h"
#include "win32/charset.h"
#include "win32/screen_units.h"

namespace {

// A widget whose resizes re-align its control's children.
class ContainerWidget : public QWidget {
 public:
  explicit ContainerWidget(TWinControl& owner) : owner_(owner) {}

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    owner_.AlignControls();
  }
  TWinControl& owner_;
};

class PanelWidget final : public ContainerWidget {
 public:
  explicit PanelWidget(TPanel& owner) : ContainerWidget(owner), panel_(owner) {}

 protected:
  void paintEvent(QPaintEvent*) override { panel_.PaintFace(*this); }

 private:
  TPanel& panel_;
};

TShiftState shiftState(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons) {
  TShiftState s = 0;
  if (keys & Qt::ShiftModifier) s |= ssShift;
  if (keys & Qt::AltModifier) s |= ssAlt;
  if (keys & Qt::ControlModifier) s |= ssCtrl;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

bool mouseButton(Qt::MouseButton b, TMouseButton& out) {
  switch (b) {
    case Qt::LeftButton: out = mbLeft; return true;
    case Qt::RightButton: out = mbRight; return true;
    case Qt::MiddleButton: out = mbMiddle; return true;
    default: return false;
  }
}

// The platform's virtual-key code of a toolkit key; 0 for keys without one here.
WORD virtualKey(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return static_cast<WORD>(key);
  switch (key) {
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Plus: case Qt::Key_Equal: return VK_ADD;
    case Qt::Key_Minus: case Qt::Key_Underscore: return VK_SUBTRACT;
    default: return 0;
  }
}

class PaintBoxWidget final : public QWidget {
 public:
  explicit PaintBoxWidget(TPaintBox& owner) : owner_(owner) { setMouseTracking(true); }

 protected:
  void paintEvent(QPaintEvent*) override { owner_.Paint(*this); }

  void mousePressEvent(QMouseEvent* e) override {
    if (!mouseButtonEvent(e, owner_.OnMouseDown)) QWidget::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!mouseButtonEvent(e, owner_.OnMouseUp)) QWidget::mouseReleaseEvent(e);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!owner_.OnMouseMove) return QWidget::mouseMoveEvent(e);
    const QPoint p = e->position().toPoint();
    const TShiftState shift = shiftState(e->modifiers(), e->buttons());
    InvokeHandler(&owner_, [&] { owner_.OnMouseMove(&owner_, shift, p.x(), p.y()); });
  }
  void leaveEvent(QEvent* e) override {
    QWidget::leaveEvent(e);
    if (owner_.OnMouseLeave) InvokeHandler(&owner_, [&] { owner_.OnMouseLeave(&owner_); });
  }
  void wheelEvent(QWheelEvent* e) override {
    if (!owner_.OnMouseWheel) return QWidget::wheelEvent(e);
    // A sideways wheel (or a touchpad's sideways swipe) arrives as a turn with
    // Shift held, the platform's gesture for scrolling sideways.
    TShiftState shift = shiftState(e->modifiers(), e->buttons());
    int delta = e->angleDelta().y();
    if (delta == 0 && e->angleDelta().x() != 0) {
      delta = e->angleDelta().x();
      shift |= ssShift;
    }
    const QPoint p = e->position().toPoint();
    bool handled = false;
    InvokeHandler(&owner_, [&] { owner_.OnMouseWheel(&owner_, shift, delta, TPoint{p.x(), p.y()}, handled); });
    e->setAccepted(handled);
  }
  void keyPressEvent(QKeyEvent* e) override {
    // Shift+F10 opens the menu as the Menu key does (which the platform turns
    // into a context-menu event by itself).
    if (owner_.PopupMenu && e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier) {
      QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(8, 8), mapToGlobal(QPoint(8, 8)));
      contextMenuEvent(&menu);
      return;
    }
    WORD key = virtualKey(e->key());
    if (!owner_.OnKeyDown || key == 0) return QWidget::keyPressEvent(e);
    const TShiftState shift = shiftState(e->modifiers(), Qt::NoButton);
    InvokeHandler(&owner_, [&] { owner_.OnKeyDown(&owner_, key, shift); });
    if (key != 0) QWidget::keyPressEvent(e);
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    if (!owner_.PopupMenu) return QWidget::contextMenuEvent(e);
    // From the keyboard the menu opens at the view's top-left corner.
    const QPoint p = e->reason() == QContextMenuEvent::Mouse ? e->pos() : QPoint(8, 8);
    owner_.PopupAt(p.x(), p.y());
  }

 private:
  // False when no handler takes the event.
  bool mouseButtonEvent(QMouseEvent* e, const TMouseEvent& handler) {
    TMouseButton button;
    if (!handler || !mouseButton(e->button(), button)) return false;
    if (owner_.OnKeyDown && e->type() == QEvent::MouseButtonPress) setFocus(Qt::MouseFocusReason);
    const QPoint p = e->position().toPoint();
    const TShiftState shift = shiftState(e->modifiers(), e->buttons());
    InvokeHandler(&owner_, [&] { handler(&owner_, button, shift, p.x(), p.y()); });
    return true;
  }
  TPaintBox& owner_;
};

}  // namespace

// ---------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), font_(std::make_unique<TFont>()) {
  font_->OnChange = [this] {
    parentFont_ = false;
    if (readingFontField_)
      fontFieldsRead_ = true;
    else
      FontChanged();
  };
}

TControl::~TControl() {
  SetParent(nullptr);
  // Only this control deletes its widget: a parent that goes first has taken
  // its children's widgets off its own (TWinControl's destructor).
  delete widget_;
}

void TControl::SetWidget(QWidget* widget) {
  widget_ = widget;
  widget_->setAttribute(Qt::WA_DeleteOnClose, false);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_) {
    auto& list = parent_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  // A parent still holding a font read from the description applies it before
  // it has children, so that they take it over once.
  if (parent) parent->ApplyReadFont();
  parent_ = parent;
  if (parent_) {
    parent_->controls_.push_back(this);
    if (widget_) {
      widget_->setParent(parent_->Widget());
      ApplyBounds();
      if (visible_) widget_->show();
    }
    if (parentColor_) ParentColorChanged();
    if (parentFont_) ParentFontChanged();
    parent_->AlignControls();
  } else if (widget_ && !(ComponentState() & csDestroying)) {
    widget_->setParent(nullptr);
  }
}

void TControl::SetParentComponent(TComponent* parent) {
  if (auto* w = dynamic_cast<TWinControl*>(parent)) SetParent(w);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // The far edges must be 32-bit values too: the alignment adds them up, and
  // the widget's geometry keeps the last pixel, left + width - 1 (which for
  // an empty control at -2^31 is one below the range).
  CheckedSub(CheckedAdd(left, std::max(0, width)), 1);
  CheckedSub(CheckedAdd(top, std::max(0, height)), 1);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  UpdateBounds(left, top, width, height);
  ApplyBounds();
  if (parent_ && align_ != TAlign::alNone) parent_->AlignControls();
  if (auto* self = dynamic_cast<TWinControl*>(this)) self->AlignControls();
}

void TControl::UpdateBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
}

void TControl::ApplyBounds() {
  if (widget_) widget_->setGeometry(left_, top_, width_, height_);
}

TRect TControl::ClientRect() const { return TRect{0, 0, width_, height_}; }

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  if (parent_) parent_->AlignControls();
}

void TControl::SetColor(TColor color) {
  parentColor_ = false;
  if (color == color_) return;
  color_ = color;
  ColorChanged();
}

void TControl::SetParentColor(bool value) {
  parentColor_ = value;
  if (value) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (!parentColor_ || !parent_) return;
  if (parent_->Color() != color_) {
    color_ = parent_->Color();
    ColorChanged();
  }
}

void TControl::SetParentFont(bool value) {
  parentFont_ = value;
  if (value) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!parentFont_ || !parent_) return;
  auto onChange = std::move(font_->OnChange);
  font_->OnChange = nullptr;
  font_->Assign(*parent_->Font());
  font_->OnChange = std::move(onChange);
  FontChanged();
}

void TControl::SetVisible(bool value) {
  visible_ = value;
  if (widget_ && (parent_ || value == false)) widget_->setVisible(value);
}

void TControl::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  CaptionChanged();
}

void TControl::ColorChanged() {
  if (widget_) widget_->update();
}

void TControl::FontChanged() {
  if (widget_) widget_->setFont(ToQFont(*font_));
}

void TControl::ApplyReadFont() {
  if (!fontFieldsRead_) return;
  fontFieldsRead_ = false;
  FontChanged();
}

void TControl::Loaded() {
  TComponent::Loaded();
  ApplyReadFont();
}

void TControl::CaptionChanged() {}

bool IdentToColor(const std::string& ident, TColor& color) {
  static const std::pair<const char*, TColor> colors[] = {
      {"clBlack", clBlack}, {"clRed", clRed},           {"clBlue", clBlue},
      {"clWhite", clWhite}, {"clBtnFace", clBtnFace},   {"clWindowText", clWindowText},
      {"clWindow", clWindow}, {"clBtnShadow", clBtnShadow}, {"clNone", clNone},
      {"clMaroon", 0x000080}, {"clGreen", 0x008000},    {"clOlive", 0x008080},
      {"clNavy", 0x800000}, {"clPurple", 0x800080},     {"clTeal", 0x808000},
      {"clGray", 0x808080}, {"clSilver", 0xC0C0C0},     {"clLime", 0x00FF00},
      {"clYellow", 0x00FFFF}, {"clFuchsia", 0xFF00FF},  {"clAqua", 0xFFFF00},
  };
  for (const auto& [name, value] : colors)
    if (ident == name) { color = value; return true; }
  return false;
}

bool IdentToCharset(const std::string& ident, BYTE& charset) {
  const CharsetInfo* info = CharsetByIdentifier(ident);
  if (!info) return false;
  charset = info->number;
  return true;
}

namespace {

TColor valueToColor(const TValue& v) {
  TColor c = 0;
  if (v.kind == TValue::Kind::Identifier && IdentToColor(v.text, c)) return c;
  if (v.kind == TValue::Kind::Integer) return ValueToInt(v);
  throw EReadError("Invalid colour");
}

}  // namespace

bool SetFontProperty(TFont& font, const std::string& name, const TValue& v) {
  if (name == "Font.Height") {
    font.SetHeight(ValueToInt(v));
  } else if (name == "Font.Name") {
    font.SetName(ValueToString(v));
  } else if (name == "Font.Color") {
    font.SetColor(valueToColor(v));
  } else if (name == "Font.Charset") {
    BYTE cs = 0;
    if (v.kind == TValue::Kind::Identifier && IdentToCharset(v.text, cs))
      font.SetCharset(cs);
    else if (v.kind == TValue::Kind::Integer && v.integer >= 0 && v.integer <= 255)
      font.SetCharset(static_cast<BYTE>(v.integer));
    else
      throw EReadError("Invalid character set");
  } else if (name == "Font.Style") {
    if (v.kind != TValue::Kind::Set) throw EReadError("Invalid font style");
    TFontStyles style = 0;
    for (const std::string& item : v.items) {
      if (item == "fsBold") style |= fsBold;
      else if (item == "fsItalic") style |= fsItalic;
      else if (item == "fsUnderline") style |= fsUnderline;
      else if (item == "fsStrikeOut") style |= fsStrikeOut;
      else throw EReadError("Invalid font style " + item);
    }
    font.SetStyle(style);
  } else if (name == "Font.Size") {
    // The height is -round(points in pixels), and it must be a 32-bit value too.
    const int points = ValueToInt(v);
    if (std::fabs(std::round(PointsToPixels(points))) > INT32_MAX) throw EReadError("Value out of range");
    font.SetSize(points);
  } else if (name == "Font.Pitch") {
    if (v.kind != TValue::Kind::Identifier) throw EReadError("Invalid pitch");
    font.SetPitch(v.text == "fpFixed" ? TFontPitch::fpFixed
                  : v.text == "fpVariable" ? TFontPitch::fpVariable
                                           : TFontPitch::fpDefault);
  } else {
    return false;
  }
  return true;
}

bool TControl::SetProperty(const std::string& name, const TValue& v) {
  if (name.rfind("Font.", 0) == 0) {
    // While the description is read, the fields are collected and the font is
    // applied when a property that is not one of its fields follows, when a
    // child is added, or when loading ends.
    readingFontField_ = (ComponentState() & csLoading) != 0;
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{readingFontField_};
    if (SetFontProperty(*font_, name, v)) return true;
    return TComponent::SetProperty(name, v);
  }
  ApplyReadFont();
  if (name == "Left") {
    SetBounds(ValueToInt(v), top_, width_, height_);
  } else if (name == "Top") {
    SetBounds(left_, ValueToInt(v), width_, height_);
  } else if (name == "Width") {
    SetBounds(left_, top_, ValueToInt(v), height_);
  } else if (name == "Height") {
    SetBounds(left_, top_, width_, ValueToInt(v));
  } else if (name == "Align") {
    static const std::pair<const char*, TAlign> aligns[] = {
        {"alNone", TAlign::alNone}, {"alTop", TAlign::alTop},     {"alBottom", TAlign::alBottom},
        {"alLeft", TAlign::alLeft}, {"alRight", TAlign::alRight}, {"alClient", TAlign::alClient}};
    auto it = std::find_if(std::begin(aligns), std::end(aligns),
                           [&](const auto& a) { return v.kind == TValue::Kind::Identifier && v.text == a.first; });
    if (it == std::end(aligns)) throw EReadError("Invalid alignment");
    SetAlign(it->second);
  } else if (name == "Color") {
    SetColor(valueToColor(v));
  } else if (name == "ParentColor") {
    SetParentColor(ValueToBool(v));
  } else if (name == "ParentFont") {
    SetParentFont(ValueToBool(v));
  } else if (name == "Visible") {
    SetVisible(ValueToBool(v));
  } else if (name == "TabOrder") {
    SetTabOrder(ValueToInt(v));
  } else if (name == "Caption") {
    SetCaption(ValueToString(v));
  } else {
    return TComponent::SetProperty(name, v);
  }
  return true;
}

// ---------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  for (TControl* c : std::vector<TControl*>(controls_)) c->SetParent(nullptr);
}

TRect TWinControl::AlignRect() const { return ClientRect(); }

void TWinControl::AlignControls() {
  // Top-aligned controls stack from the top in the order of their positions,
  // bottom-aligned ones from the bottom, then left and right; a client-aligned
  // control takes what is left.
  const TRect area = AlignRect();
  auto ordered = [&](TAlign a) {
    std::vector<TControl*> list;
    for (TControl* c : controls_)
      if (c->Align() == a && c->Visible()) list.push_back(c);
    std::stable_sort(list.begin(), list.end(), [a](TControl* x, TControl* y) {
      switch (a) {
        case TAlign::alTop: return x->Top() < y->Top();
        case TAlign::alBottom: return std::int64_t{x->Top()} + x->Height() > std::int64_t{y->Top()} + y->Height();
        case TAlign::alLeft: return x->Left() < y->Left();
        case TAlign::alRight: return std::int64_t{x->Left()} + x->Width() > std::int64_t{y->Left()} + y->Width();
        default: return false;
      }
    });
    return list;
  };
  // The edges move in 64 bits, since controls together may be larger than any
  // one of them; each control is then placed within the 32-bit range, cut at
  // its far edge. Alignment runs on resize events, so it never fails.
  struct Edges {
    std::int64_t Left, Top, Right, Bottom;
  } r{area.Left, area.Top, area.Right, area.Bottom};
  auto place = [](TControl* c, std::int64_t l, std::int64_t t, std::int64_t w, std::int64_t h) {
    l = std::clamp<std::int64_t>(l, INT32_MIN, INT32_MAX);
    t = std::clamp<std::int64_t>(t, INT32_MIN, INT32_MAX);
    w = std::clamp<std::int64_t>(w, 0, INT32_MAX - std::max<std::int64_t>(0, l));
    h = std::clamp<std::int64_t>(h, 0, INT32_MAX - std::max<std::int64_t>(0, t));
    c->SetBounds(static_cast<int>(l), static_cast<int>(t), static_cast<int>(w), static_cast<int>(h));
  };
  for (TControl* c : ordered(TAlign::alTop)) {
    place(c, r.Left, r.Top, r.Right - r.Left, c->Height());
    r.Top += c->Height();
  }
  for (TControl* c : ordered(TAlign::alBottom)) {
    place(c, r.Left, r.Bottom - c->Height(), r.Right - r.Left, c->Height());
    r.Bottom -= c->Height();
  }
  for (TControl* c : ordered(TAlign::alLeft)) {
    place(c, r.Left, r.Top, c->Width(), r.Bottom - r.Top);
    r.Left += c->Width();
  }
  for (TControl* c : ordered(TAlign::alRight)) {
    place(c, r.Right - c->Width(), r.Top, c->Width(), r.Bottom - r.Top);
    r.Right -= c->Width();
  }
  for (TControl* c : ordered(TAlign::alClient)) place(c, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

void TWinControl::ColorChanged() {
  TControl::ColorChanged();
  for (TControl* c : controls_) c->ParentColorChanged();
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  for (TControl* c : controls_) c->ParentFontChanged();
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // Keyboard focus moves through the children in TabOrder.
  std::vector<TControl*> order;
  for (TControl* c : controls_)
    if (c->TabOrder() >= 0 && dynamic_cast<TWinControl*>(c)) order.push_back(c);
  std::stable_sort(order.begin(), order.end(), [](TControl* a, TControl* b) { return a->TabOrder() < b->TabOrder(); });
  for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1]->Widget(), order[i]->Widget());
  AlignControls();
}

// ---------------------------------------------------------------------------
// TPanel

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner) {
  SetWidget(new PanelWidget(*this));
  SetBounds(0, 0, 185, 41);
}

void TPanel::SetBevelOuter(TBevelCut bevel) {
  bevelOuter_ = bevel;
  AlignControls();
  if (Widget()) Widget()->update();
}

TRect TPanel::AlignRect() const {
  TRect r = ClientRect();
  if (bevelOuter_ != TBevelCut::bvNone) {
    r.Left += 1;
    r.Top += 1;
    r.Right -= 1;
    r.Bottom -= 1;
  }
  return r;
}

bool TPanel::SetProperty(const std::string& name, const TValue& v) {
  if (name == "BevelOuter") {
    static const std::pair<const char*, TBevelCut> cuts[] = {{"bvNone", TBevelCut::bvNone},
                                                             {"bvLowered", TBevelCut::bvLowered},
                                                             {"bvRaised", TBevelCut::bvRaised},
                                                             {"bvSpace", TBevelCut::bvSpace}};
    for (const auto& [ident, cut] : cuts)
      if (v.kind == TValue::Kind::Identifier && v.text == ident) { SetBevelOuter(cut); return true; }
    throw EReadError("Invalid bevel");
  }
  return TWinControl::SetProperty(name, v);
}

void TPanel::PaintFace(QWidget& widget) {
  QPainter p(&widget);
  const int w = widget.width(), h = widget.height();
  p.fillRect(0, 0, w, h, ToQColor(Color()));
  if (bevelOuter_ == TBevelCut::bvLowered || bevelOuter_ == TBevelCut::bvRaised) {
    // A one-pixel frame: shadow on the top and left and light on the bottom and
    // right for a sunken panel, the other way round for a raised one.
    const QColor shadow = ToQColor(clBtnShadow), light = ToQColor(clBtnHighlight);
    const bool lowered = bevelOuter_ == TBevelCut::bvLowered;
    p.fillRect(0, 0, w, 1, lowered ? shadow : light);
    p.fillRect(0, 0, 1, h, lowered ? shadow : light);
    p.fillRect(0, h - 1, w, 1, lowered ? light : shadow);
    p.fillRect(w - 1, 0, 1, h, lowered ? light : shadow);
  }
  if (!Caption().empty()) {
    p.setPen(ToQColor(Font()->Color()));
    p.setFont(widget.font());
    p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, QString::fromStdString(Caption()));
  }
}

// ---------------------------------------------------------------------------
// TPaintBox

TPaintBox::TPaintBox(TComponent* AOwner) : TControl(AOwner), canvas_(std::make_unique<TCanvas>()) {
  SetParentColor(true);
  auto* w = new PaintBoxWidget(*this);
  SetWidget(w);
  SetBounds(0, 0, 105, 105);
}

TPaintBox::~TPaintBox() = default;

namespace {

// Paints a widget's area of its parent, the parent's face and then the widget,
// straight into the window's backing store and shows it on the screen, as
// QWidget::repaint does, but without painting other widgets that wait for a
// paint: a line edit whose change is still being handled would be painted now
// and once more when its change is complete. False when the widget cannot be
// painted this way (hidden, covered in part, no backing store, not exposed);
// QWidget::repaint then does it.
bool paintAtOnce(QWidget& widget) {
  QWidget* parent = widget.parentWidget();
  QWidget* window = widget.window();
  if (!parent || window == &widget || !widget.isVisible() || !widget.updatesEnabled() ||
      !parent->updatesEnabled() || widget.graphicsEffect() || parent->graphicsEffect())
    return false;
  QBackingStore* store = window->backingStore();
  QWindow* handle = window->windowHandle();
  if (!store || !handle || !handle->isExposed() || window->testAttribute(Qt::WA_TranslucentBackground))
    return false;
  // Only a widget that shows all of itself: nothing of another parent lies
  // over it, and the parent shows all of the widget's area.
  const QRect area = widget.geometry();  // in the parent
  if (widget.visibleRegion() != QRegion(widget.rect()) || !(QRegion(area) - parent->visibleRegion()).isEmpty())
    return false;
  if (area.isEmpty()) return true;
  const QPoint at = parent->mapTo(window, QPoint(0, 0));
  const QRegion inWindow(area.translated(at));
  if (!QRect(QPoint(0, 0), store->size()).contains(inWindow.boundingRect())) return false;
  store->beginPaint(inWindow);
  QPaintDevice* device = store->paintDevice();
  if (device) parent->render(device, at + area.topLeft(), QRegion(area), QWidget::DrawChildren);
  store->endPaint();
  if (!device) return false;
  store->flush(inWindow, handle);
  return true;
}

}  // namespace

void TPaintBox::Repaint() {
  if (Widget() && !paintAtOnce(*Widget())) Widget()->repaint();
}

bool TPaintBox::SetEvent(const std::string& name, TNotifyEvent handler) {
  if (name != "OnPaint") return TControl::SetEvent(name, std::move(handler));
  OnPaint = std::move(handler);
  return true;
}

void TPaintBox::Paint(QWidget& widget) {
  if (!OnPaint) return;
  QPainter painter(&widget);
  // The ratio of what is really painted on: the screen, or an image the widget
  // is rendered into.
  const QPaintDevice* target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : &widget;
  PaintOn(painter, widget.width(), widget.height(), target ? target->devicePixelRatioF() : widget.devicePixelRatioF());
}

void TPaintBox::SetPaintInDevicePixels(bool value) {
  if (value == devicePixels_) return;
  devicePixels_ = value;
  if (Widget()) Widget()->update();
}

void TPaintBox::PaintOn(QPainter& painter, int width, int height, double ratio) {
  paintRatio_ = 1;
  if (devicePixels_ && ratio != 1) {
    // One canvas unit per device pixel: the painter's unit shrinks by the
    // ratio, and the clip names the whole box in the new units so that the
    // surface knows the full area.
    painter.scale(1 / ratio, 1 / ratio);
    painter.setClipRect(QRectF(0, 0, width * ratio, height * ratio));
    paintRatio_ = ratio;
  }
  QtSurface surface(painter);
  HDC dc = CreateCompatibleDC(nullptr);
  SetDCSurface(dc, &surface);
  // Every paint starts from the box's own font and a solid brush in its colour,
  // whatever the last paint left in the canvas.
  canvas_->Font()->Assign(*Font());
  canvas_->Brush()->SetStyle(TBrushStyle::bsSolid);
  canvas_->Brush()->SetColor(Color());
  canvas_->SetHandle(dc);
  InvokeHandler(this, [this] { OnPaint(this); });
  canvas_->SetHandle(nullptr);
  DeleteDC(dc);
  paintRatio_ = 1;
}

bool TPaintBox::SaveToPng(const std::string& fileName, double scale) {
  if (!OnPaint || !(scale >= 1 && scale <= 16) || Width() <= 0 || Height() <= 0) return false;
  QImage image(static_cast<int>(std::ceil(Width() * scale)), static_cast<int>(std::ceil(Height() * scale)),
               QImage::Format_RGB32);
  image.setDevicePixelRatio(scale);
  {
    QPainter painter(&image);
    PaintOn(painter, Width(), Height(), scale);
  }
  image.setDevicePixelRatio(1);
  return image.save(QString::fromStdString(fileName), "PNG");
}

double TPaintBox::ScreenPixelRatio() const { return Widget() ? Widget()->devicePixelRatioF() : 1.0; }

void TPaintBox::SetHint(const std::string& hint) {
  if (Widget()) Widget()->setToolTip(QString::fromStdString(hint));
}

void TPaintBox::PopupAt(int x, int y) {
  if (!PopupMenu || !Widget()) return;
  const QPoint p = Widget()->mapToGlobal(QPoint(x, y));
  PopupMenu->PopupComponent = this;
  PopupMenu->Popup(p.x(), p.y());
}

void TPaintBox::SetFocus() {
  if (Widget()) Widget()->setFocus(Qt::OtherFocusReason);
}

bool TPaintBox::Focused() const { return Widget() && Widget()->hasFocus(); }

// ---------------------------------------------------------------------------
// TLabel

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner), label_(new QLabel) {
  label_->setTextFormat(Qt::PlainText);
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label_->setContentsMargins(0, 0, 0, 0);
  label_->setIndent(0);
  SetWidget(label_);
  SetBounds(0, 0, 65, 17);
}

void TLabel::SetAutoSize(bool value) {
  autoSize_ = value;
  AdjustSize();
}

bool TLabel::SetProperty(const std::string& name, const TValue& v) {
  if (name == "AutoSize") { SetAutoSize(ValueToBool(v)); return true; }
  return TControl::SetProperty(name, v);
}

void TLabel::CaptionChanged() {
  label_->setText(QString::fromStdString(Caption()));
  AdjustSize();
}

void TLabel::FontChanged() {
  TControl::FontChanged();
  AdjustSize();
}

void TLabel::AdjustSize() {
  if (!autoSize_) return;
  // Measured as the platform measures a label: the text as one line in its font.
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, Font()->Handle());
  TRect r{0, 0, 0, 0};
  DrawTextExA(dc, Caption().c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX, nullptr);
  DeleteDC(dc);
  if (r.Bottom <= 0) {
    // Nothing measured (no face at all on the system): the size the toolkit
    // draws the text in, so that the label never shrinks to nothing.
    const QSize size = QFontMetrics(label_->font()).size(Qt::TextSingleLine, label_->text());
    r.Right = std::max(size.width(), 1);
    r.Bottom = std::max(size.height(), 1);
  }
  SetBounds(Left(), Top(), r.Right, r.Bottom);
}

// ---------------------------------------------------------------------------
// TEdit

namespace {

// A line edit whose cursor stays steady while the text is long. Every blink
// repaints the line, and the line edit lays out and draws the whole text to do
// it: with a million characters that is a quarter of a core while nothing
// happens. Short texts blink as the desktop sets.
//
// The line edit (re)starts its blink timer from the desktop's flash time when
// it takes the focus, is shown, and on every key press and release. Those
// events run here with a flash time of 0, which starts no timer; afterwards the
// desktop's value is put back, announced when the text is short (the focused
// line edit then blinks again from it) and unannounced when it is long.
class EditWidget final : public QLineEdit {
 public:
  EditWidget() {
    // A text set or pasted outside those events, across the length, while
    // focused: the cursor starts again as on a window switch.
    connect(this, &QLineEdit::textChanged, this, [this] {
      if (depth_ == 0 && hasFocus() && steady() != steady_) restartCursor();
    });
  }

 protected:
  bool event(QEvent* e) override {
    switch (e->type()) {
      case QEvent::FocusIn:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Show: {
        bool handled = false;
        withoutBlinkTimer([&] { handled = QLineEdit::event(e); });
        return handled;
      }
      default:
        return QLineEdit::event(e);
    }
  }

 private:
  bool steady() const { return text().size() > TEdit::kSteadyCursorLength; }

  template <class Call>
  void withoutBlinkTimer(Call call) {
    QStyleHints* hints = QGuiApplication::styleHints();
    if (depth_++ == 0) {
      flashTime_ = hints->cursorFlashTime();
      const QSignalBlocker quiet(hints);
      hints->setCursorFlashTime(0);
    }
    call();
    if (--depth_ > 0) return;
    steady_ = steady();
    if (steady_) {
      const QSignalBlocker quiet(hints);
      hints->setCursorFlashTime(flashTime_);
    } else {
      hints->setCursorFlashTime(flashTime_);
    }
  }

  // Focus out and in, as on a window switch (which keeps the selection),
  // without telling anyone.
  void restartCursor() {
    const QSignalBlocker quiet(this);
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QLineEdit::focusOutEvent(&out);
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    withoutBlinkTimer([&] { QLineEdit::focusInEvent(&in); });
  }

  int depth_ = 0;          // nesting of withoutBlinkTimer
  int flashTime_ = 0;      // the desktop's flash time while it is set to 0
  bool steady_ = false;    // whether the cursor was last started steady
};

}  // namespace

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner), edit_(new EditWidget) {
  edit_->setMaxLength(std::numeric_limits<int>::max());  // no length limit, as MaxLength 0 means
  SetWidget(edit_);
  SetBounds(0, 0, 121, 21);
  QObject::connect(edit_, &QLineEdit::textChanged, [this] {
    if ((ComponentState() & csLoading) || !OnChange) return;
    InvokeHandler(this, [this] { OnChange(this); });
  });
}

std::string TEdit::Text() const { return edit_->text().toStdString(); }

void TEdit::SetText(const std::string& text) { edit_->setText(QString::fromStdString(text)); }

bool TEdit::SetProperty(const std::string& name, const TValue& v) {
  if (name == "Text") { SetText(ValueToString(v)); return true; }
  return TWinControl::SetProperty(name, v);
}

bool TEdit::SetEvent(const std::string& name, TNotifyEvent handler) {
  if (name != "OnChange") return TWinControl::SetEvent(name, std::move(handler));
  OnChange = std::move(handler);
  return true;
}

// ---------------------------------------------------------------------------
// TBitBtn

TBitBtn::TBitBtn(TComponent* AOwner) : TWinControl(AOwner), button_(new QPushButton) {
  SetWidget(button_);
  SetBounds(0, 0, 75, 25);
  QObject::connect(button_, &QPushButton::clicked, [this] { Click(); });
}

void TBitBtn::Click() {
  if (OnClick) InvokeHandler(this, [this] { OnClick(this); });
}

bool TBitBtn::SetEvent(const std::string& name, TNotifyEvent handler) {
  if (name != "OnClick") return TWinControl::SetEvent(name, std::move(handler));
  OnClick = std::move(handler);
  return true;
}

void TBitBtn::CaptionChanged() { button_->setText(QString::fromStdString(Caption())); }

// ---------------------------------------------------------------------------
// TCheckBox

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner), box_(new QCheckBox) {
  SetWidget(box_);
  SetBounds(0, 0, 97, 17);
}

bool TCheckBox::Checked() const { return box_->isChecked(); }
void TCheckBox::SetChecked(bool value) { box_->setChecked(value); }

bool TCheckBox::SetProperty(const std::string& name, const TValue& v) {
  if (name == "Checked") { SetChecked(ValueToBool(v)); return true; }
  return TWinControl::SetProperty(name, v);
}

void TCheckBox::CaptionChanged() { box_->setText(QString::fromStdString(Caption())); }
