// Forms and the application object.
#pragma once

#include <functional>
#include <string>

#include "vcl/controls.h"

class QApplication;

// A top-level window read from its form description. Width and Height are the
// outer size, as the description gives it; the client area is that less the
// platform's frame (8 x 27 pixels), and it is the client area that the widget gets.
class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  void Show();
  // Closes the window; closing the main form ends the application's loop.
  void Close();
  TRect ClientRect() const override;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;

  // Runs OnCreate (through the event boundary: an error is shown and passed over).
  void DoCreate();
  void BeforeDestruction() override;
  bool SetProperty(const std::string& name, const TValue& value) override;
  bool SetEvent(const std::string& name, TNotifyEvent handler) override;

  // The frame the platform draws around a form's client area.
  static constexpr int kFrameWidth = 8;
  static constexpr int kFrameHeight = 27;

 protected:
  // Reads the compiled-in description named after the class (TFORM1 for TForm1).
  void InitInheritedComponent(const TPublished& published);
  void ApplyBounds() override;
  void ColorChanged() override;
  void CaptionChanged() override;

 private:
  friend class FormWidget;
  void WidgetClosed();
  void WidgetResized(int clientWidth, int clientHeight);
  bool destroyed_ = false;
};

// The application: its forms, the main loop and the default error box.
class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;
  std::string ClassName() const override { return "TApplication"; }

  // Starts the toolkit. Without a display it says so and ends the process.
  void Initialize();
  // Creates a form: its description is read, OnCreate runs, and the first form
  // created becomes the main form.
  template <class T>
  void CreateForm(T*& reference) {
    T* form = new T(this);
    reference = form;
    form->DoCreate();
    if (!mainForm_) mainForm_ = form;
  }
  // Shows the main form and runs the loop until it is closed.
  void Run();
  // Ends the loop.
  void Terminate();
  bool Terminated() const { return terminated_; }
  TForm* MainForm() const { return mainForm_; }

  // The title: the executable's name without folder, cut at its first dot, each
  // character after the first in lower case.
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }

  // Handles an exception that reached an event boundary.
  void HandleException(TObject* Sender, const std::exception_ptr& error);
  // Replaces the error box when set.
  std::function<void(TObject* Sender, const std::string& message)> OnException;
  // The error box: the title as caption, the stop icon, one OK button.
  void ShowException(const std::string& message);
  // The text the error box shows for a message (with the full stop rule).
  static std::string ErrorBoxText(const std::string& message);
  // Runs pending events (the tests use it).
  void ProcessMessages();

  void RemoveForm(TForm* form);

 private:
  TForm* mainForm_ = nullptr;
  std::string title_;
  bool terminated_ = false;
  QApplication* qt_ = nullptr;
};

// The application object, made before the program's own start-up steps run.
extern TApplication* Application;

// Destroys the application's forms (each runs OnDestroy first) and the toolkit.
void DoneApplication();

// Registers the component library's classes with the form reader (once).
void RegisterStandardClasses();

// The title the platform derives from an executable's path.
std::string TitleFromFileName(const std::string& path);
