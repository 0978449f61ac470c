// Controls and helpers the program's own windows beyond the main one use: a
// slider, a drop-down list, a list of items with on/off/default checks, the
// file dialog for opening, window-wide shortcuts and files dropped on a form.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vcl/controls.h"

class QSlider;
class QComboBox;
class QListWidget;
class TForm;

// A horizontal slider over whole positions Min..Max.
class TTrackBar : public TWinControl {
 public:
  explicit TTrackBar(TComponent* AOwner);
  std::string ClassName() const override { return "TTrackBar"; }
  void SetRange(int min, int max);
  int Min() const;
  int Max() const;
  int Position() const;
  // Moves the slider (clamped to the range); OnChange runs when it moved.
  void SetPosition(int position);
  // After every move, by the user or by SetPosition.
  TNotifyEvent OnChange;

 private:
  QSlider* slider_;
};

// A drop-down list of texts, optionally with a text of the user's own.
class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* AOwner);
  std::string ClassName() const override { return "TComboBox"; }
  void SetItems(const std::vector<std::string>& items);
  int ItemCount() const;
  std::string Item(int index) const;
  // The chosen item; -1 for none.
  int ItemIndex() const;
  void SetItemIndex(int index);
  // The text shown (an item's or the user's own while Editable).
  std::string Text() const;
  void SetText(const std::string& text);
  void SetEditable(bool editable);
  // After the user chose an item or finished editing the text.
  TNotifyEvent OnChange;

 private:
  QComboBox* combo_;
};

// The three states of a check in TCheckListBox.
enum class TCheckState { Default, On, Off };

// A list of items, each with a check that cycles default, on, off.
class TCheckListBox : public TWinControl {
 public:
  explicit TCheckListBox(TComponent* AOwner);
  std::string ClassName() const override { return "TCheckListBox"; }
  void SetItems(const std::vector<std::string>& items);
  int ItemCount() const;
  std::string Item(int index) const;
  TCheckState State(int index) const;
  void SetState(int index, TCheckState state);
  // After the user changed a check.
  TNotifyEvent OnClickCheck;

 private:
  QListWidget* list_;
  bool updating_ = false;
};

// The file dialog for opening one existing file.
class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* AOwner);
  std::string ClassName() const override { return "TOpenDialog"; }
  std::string FileName;
  // "description|pattern" pairs joined by '|', as TSaveDialog's.
  std::string Filter;
  std::string Title;
  // Runs modally; true on OK with FileName set.
  bool Execute();
};

// A shortcut that works anywhere in the form ("F1", "Ctrl+,", "Alt+Left").
void AddFormShortCut(TForm* form, const std::string& keys, std::function<void()> action);
// Files dropped on the form from a file manager come to onDrop, one call a file.
void AcceptDroppedFiles(TForm* form, std::function<void(const std::string&)> onDrop);
// Sends a drop of local files on the form, as a file manager does (for tests).
void DropFilesOn(TForm* form, const std::vector<std::string>& files);
