// Menus: items with captions, shortcuts, check marks and OnClick, and the
// pop-up menu a control opens on its context-menu gestures.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vcl/classes.h"

// One menu entry; a caption of "-" makes a separator. An item owns its subitems.
class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;
  std::string ClassName() const override { return "TMenuItem"; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption) { caption_ = caption; }
  // The key shown at the item's right, as text ("Ctrl+C", "+"); the item's
  // owner handles the key itself.
  const std::string& ShortCutText() const { return shortCut_; }
  void SetShortCutText(const std::string& text) { shortCut_ = text; }
  bool Checked() const { return checked_; }
  void SetChecked(bool value) { checked_ = value; }
  // A toggle: its check box shows, ticked or not (an item that is checked
  // shows it anyway).
  bool Checkable() const { return checkable_; }
  void SetCheckable(bool value) { checkable_ = value; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  bool IsLine() const { return caption_ == "-"; }

  // Subitems, in order.
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_.at(static_cast<std::size_t>(index)).get(); }
  void Add(std::unique_ptr<TMenuItem> item);
  // The subitem with that caption, searched depth first; null when none.
  TMenuItem* Find(const std::string& caption) const;

  // Runs OnClick, as choosing the item does.
  void Click();
  TNotifyEvent OnClick;

 private:
  std::string caption_;
  std::string shortCut_;
  bool checked_ = false;
  bool checkable_ = false;
  bool enabled_ = true;
  std::vector<std::unique_ptr<TMenuItem>> items_;
};

// A menu that pops up over a control.
class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;
  std::string ClassName() const override { return "TPopupMenu"; }
  // The top-level items.
  TMenuItem* Items() { return items_.get(); }
  // Shows the menu at a screen point and returns once it is closed (after the
  // chosen item's OnClick has run). OnPopup runs first, to set check marks.
  void Popup(int X, int Y);
  // True while the menu is shown.
  bool Showing() const { return showing_; }
  // Closes a shown menu as Escape does.
  void CloseUp();
  TNotifyEvent OnPopup;
  // The control whose gesture opened the menu last.
  TComponent* PopupComponent = nullptr;

 private:
  std::unique_ptr<TMenuItem> items_;
  bool showing_ = false;
  void* menu_ = nullptr;  // the toolkit menu while shown
};
