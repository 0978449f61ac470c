/*
 * Ties forms and the application object to Qt: window events become form calls, and property
 * changes become widget calls. A form's bounds include a fixed frame while its widget covers only
 * the client area, so sizes are converted in both directions. Errors thrown by OnCreate and
 * OnDestroy go through InvokeHandler() to HandleException(), and from there to OnException or a
 * message box. Initialize() has to provide the QApplication before a form creates its widget, and
 * DoneApplication() frees the components before deleting it.
 */
#include "vcl/forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QResizeEvent>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "vcl/dialogs.h"
#include "vcl/qt_bridge.h"
#include "win32/module.h"

// ---------------------------------------------------------------------------
// The event boundary

void InvokeHandler(TObject* sender, const std::function<void()>& call) {
  try {
    call();
  } catch (...) {
    // Showing the error can throw as well, for instance from an OnException handler. That second
    // exception stops here too, leaving only a line on stderr.
    try {
      Application->HandleException(sender, std::current_exception());
    } catch (...) {
      std::fprintf(stderr, "%s: an error occurred while an error was being shown\n", Application->Title().c_str());
    }
  }
}

// ---------------------------------------------------------------------------
// TForm

class FormWidget final : public QWidget {
 public:
  // Auto-fill makes Qt paint the palette's Window colour, the one ColorChanged() sets.
  explicit FormWidget(TForm& form) : form_(form) { setAutoFillBackground(true); }

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->accept();
    form_.WidgetClosed();
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    form_.WidgetResized(e->size().width(), e->size().height());
  }

 private:
  TForm& form_;
};

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
  // The widget has to exist before the colour is set, because ColorChanged() works on its palette.
  SetWidget(new FormWidget(*this));
  SetColor(clBtnFace);
}

TForm::~TForm() {
  // Clears the application's main form pointer if it is this form, so that it does not dangle.
  if (Application) Application->RemoveForm(this);
}

void TForm::InitInheritedComponent(const TPublished& published) {
  std::string resource = ClassName();
  // The resource name is the class name in capitals: TMainForm looks up TMAINFORM. The cast to
  // unsigned char is needed because toupper is undefined for negative values.
  for (char& c : resource) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  ReadComponentResource(*this, published, resource);
}

TRect TForm::ClientRect() const {
  return TRect{0, 0, std::max(0, Width() - kFrameWidth), std::max(0, Height() - kFrameHeight)};
}

void TForm::ApplyBounds() {
  QWidget* w = Widget();
  w->move(Left(), Top());
  w->resize(ClientWidth(), ClientHeight());
}

void TForm::WidgetResized(int clientWidth, int clientHeight) {
  // The toolkit caps a window's size far below 2^31, but the frame is added
  // with saturation all the same: a resize event must never fail.
  const auto frame = [](int client, int add, int origin) {
    // The sum is made in 64 bits and capped so that origin plus size still fits an int: with Left
    // at 100 the width stops at 2147483547. A negative origin counts as 0.
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{client} + add, std::int64_t{INT32_MAX} - std::max(0, origin)));
  };
  // The resize made by ApplyBounds() comes back as an event with sizes that already agree, so the
  // bounds are not set a second time.
  if (clientWidth != ClientWidth() || clientHeight != ClientHeight())
    UpdateBounds(Left(), Top(), frame(clientWidth, kFrameWidth, Left()), frame(clientHeight, kFrameHeight, Top()));
  AlignControls();
}

void TForm::ColorChanged() {
  QPalette pal = Widget()->palette();
  pal.setColor(QPalette::Window, ToQColor(Color()));
  Widget()->setPalette(pal);
  TWinControl::ColorChanged();
}

void TForm::CaptionChanged() { Widget()->setWindowTitle(QString::fromStdString(Caption())); }

void TForm::Show() {
  Widget()->show();
  Widget()->raise();
  Widget()->activateWindow();
}

void TForm::Close() { Widget()->close(); }

void TForm::WidgetClosed() {
  // Closing any other form only hides its window. Initialize() turns off Qt's quit on last window
  // closed, so this is where closing a window ends the program.
  if (Application && Application->MainForm() == this) Application->Terminate();
}

void TForm::DoCreate() {
  if (OnCreate) InvokeHandler(this, [this] { OnCreate(this); });
}

void TForm::BeforeDestruction() {
  // A second call returns here, so OnDestroy runs at most once.
  if (destroyed_) return;
  destroyed_ = true;
  Widget()->hide();
  // OnDestroy runs while the form and its controls still exist.
  if (OnDestroy) InvokeHandler(this, [this] { OnDestroy(this); });
  TWinControl::BeforeDestruction();
}

bool TForm::SetProperty(const std::string& name, const TValue& v) {
  // Kept for the description's sake; the toolkit scales for the screen itself.
  if (name == "PixelsPerInch" || name == "TextHeight") {
    ValueToInt(v);  // checked, not kept
  } else if (name == "OldCreateOrder") {
    ValueToBool(v);
  } else if (name == "ClientWidth") {
    // The published value is the client size, so the frame is added to get the outer width; the
    // height stays as it is, and ClientHeight below does the reverse.
    SetBounds(Left(), Top(), CheckedAdd(ValueToInt(v), kFrameWidth), Height());
  } else if (name == "ClientHeight") {
    SetBounds(Left(), Top(), Width(), CheckedAdd(ValueToInt(v), kFrameHeight));
  } else {
    return TWinControl::SetProperty(name, v);
  }
  return true;
}

bool TForm::SetEvent(const std::string& name, TNotifyEvent handler) {
  if (name == "OnCreate") {
    OnCreate = std::move(handler);
  } else if (name == "OnDestroy") {
    OnDestroy = std::move(handler);
  } else {
    return TWinControl::SetEvent(name, std::move(handler));
  }
  return true;
}

// ---------------------------------------------------------------------------
// TApplication

TApplication* Application = new TApplication(nullptr);

std::string TitleFromFileName(const std::string& path) {
  // Drops the directories and everything from the first dot: "/opt/GraphTool.bin" gives
  // "Graphtool" once the loop has lowered the rest.
  std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  name = name.substr(0, name.find('.'));
  // Every character after the first in lower case (ASCII letters; other
  // characters have no case here).
  for (std::size_t i = 1; i < name.size(); ++i)
    if (name[i] >= 'A' && name[i] <= 'Z') name[i] = static_cast<char>(name[i] - 'A' + 'a');
  return name;
}

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  title_ = TitleFromFileName(ModuleFileName());
}

TApplication::~TApplication() = default;

void TApplication::Initialize() {
  RegisterStandardClasses();
  // A QApplication that already exists is used as it is; a process can have only one.
  if (QApplication::instance()) {
    LoadSystemColors();
    return;
  }
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // Checked beforehand because Qt aborts the process when it cannot reach a display. A variable
  // set to an empty string counts as unset.
  if ((!platform || !*platform) && (!display || !*display) && (!wayland || !*wayland)) {
    std::fprintf(stderr,
                 "%s needs a graphical display, and none is set (DISPLAY is empty). "
                 "Start it from a desktop session, or in a virtual one: xvfb-run -a scripts/run\n",
                 title_.c_str());
    std::exit(1);
  }
  // The program reads no command line: the toolkit gets the program's file only.
  static std::string program = ModuleFileName();
  // QApplication keeps references to argc and argv, so they and the string behind them are static
  // and outlive it.
  static int argc = 1;
  static char* argv[] = {program.data(), nullptr};
  qt_ = new QApplication(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  LoadSystemColors();
}

void TApplication::Run() {
  if (!mainForm_) return;
  mainForm_->Show();
  // An exit() call made before the event loop starts has no effect, so a Terminate() during Show()
  // must be caught here or the loop would keep running.
  if (!terminated_) QApplication::exec();
}

void TApplication::Terminate() {
  terminated_ = true;
  QCoreApplication::exit(0);
}

void TApplication::RemoveForm(TForm* form) {
  if (mainForm_ == form) mainForm_ = nullptr;
}

void TApplication::HandleException(TObject* Sender, const std::exception_ptr& error) {
  const std::string message = ExceptionMessage(error);
  if (OnException)
    OnException(Sender, message);
  else
    ShowException(message);
}

std::string TApplication::ErrorBoxText(const std::string& message) {
  // A full stop follows unless the text is empty or its last character starts
  // with a byte at or below the full stop itself (space and the punctuation
  // before it, or a full stop already there).
  if (message.empty()) return message;
  // Steps back over UTF-8 continuation bytes to the last character's first byte. "Done!" ends in
  // 0x21 and stays as it is, "Why?" ends in 0x3F and gets a full stop, and so does a kanji, whose
  // first byte is above 0x7F.
  std::size_t last = message.size() - 1;
  while (last > 0 && (static_cast<unsigned char>(message[last]) & 0xC0) == 0x80) --last;
  return static_cast<unsigned char>(message[last]) > 0x2E ? message + "." : message;
}

void TApplication::ShowException(const std::string& message) {
  const std::string text = ErrorBoxText(message);
  if (!QApplication::instance()) {
    std::fprintf(stderr, "%s: %s\n", title_.c_str(), text.c_str());
    return;
  }
  // Over the main window, where the user is looking, when there is one.
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(title_), QString::fromStdString(text),
                  QMessageBox::Ok, mainForm_ && mainForm_->Visible() ? mainForm_->Widget() : nullptr);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

void TApplication::ProcessMessages() { QCoreApplication::processEvents(); }

// Components go from last to first, and all before the QApplication, since widgets must be
// destroyed while it still exists.
void DoneApplication() {
  while (Application->ComponentCount() > 0) Free(Application->Components(Application->ComponentCount() - 1));
  QApplication* qt = static_cast<QApplication*>(QApplication::instance());
  delete qt;
}

void RegisterStandardClasses() {
  // The static initialiser runs once, so repeated calls of Initialize() do not register the
  // classes again.
  static const bool done = [] {
    RegisterClass<TPanel>("TPanel");
    RegisterClass<TPaintBox>("TPaintBox");
    RegisterClass<TLabel>("TLabel");
    RegisterClass<TEdit>("TEdit");
    RegisterClass<TBitBtn>("TBitBtn");
    RegisterClass<TCheckBox>("TCheckBox");
    RegisterClass<TFontDialog>("TFontDialog");
    return true;
  }();
  (void)done;
}
