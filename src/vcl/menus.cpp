// Menus over QMenu. The toolkit menu is built afresh from the items at each
// popup, so captions and check marks set in OnPopup show at once.

#include "vcl/menus.h"

#include <QAction>
#include <QMenu>

// ---------------------------------------------------------------------------
// TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}
TMenuItem::~TMenuItem() = default;

void TMenuItem::Add(std::unique_ptr<TMenuItem> item) { items_.push_back(std::move(item)); }

TMenuItem* TMenuItem::Find(const std::string& caption) const {
  for (const auto& item : items_) {
    if (item->Caption() == caption) return item.get();
    if (TMenuItem* inner = item->Find(caption)) return inner;
  }
  return nullptr;
}

void TMenuItem::Click() {
  if (enabled_ && OnClick) OnClick(this);
}

// ---------------------------------------------------------------------------
// TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TComponent(AOwner), items_(std::make_unique<TMenuItem>(nullptr)) {}
TPopupMenu::~TPopupMenu() { CloseUp(); }

namespace {

void fill(QMenu& menu, TMenuItem& parent, TMenuItem*& chosen) {
  for (int i = 0; i < parent.Count(); ++i) {
    TMenuItem* item = parent.Items(i);
    if (item->IsLine()) {
      menu.addSeparator();
      continue;
    }
    QString text = QString::fromStdString(item->Caption());
    if (!item->ShortCutText().empty()) text += '\t' + QString::fromStdString(item->ShortCutText());
    if (item->Count() > 0) {
      QMenu* sub = menu.addMenu(text);
      sub->setEnabled(item->Enabled());
      fill(*sub, *item, chosen);
      continue;
    }
    QAction* action = menu.addAction(text);
    action->setEnabled(item->Enabled());
    action->setCheckable(item->Checkable() || item->Checked());
    action->setChecked(item->Checked());
    QObject::connect(action, &QAction::triggered, [item, &chosen] { chosen = item; });
  }
}

}  // namespace

void TPopupMenu::Popup(int X, int Y) {
  if (showing_) return;
  if (OnPopup) InvokeHandler(this, [this] { OnPopup(this); });
  QMenu menu;
  TMenuItem* chosen = nullptr;
  fill(menu, *items_, chosen);
  showing_ = true;
  menu_ = &menu;
  menu.exec(QPoint(X, Y));
  menu_ = nullptr;
  showing_ = false;
  // The choice runs after the menu has gone, as the platform does: a dialog it
  // opens does not sit over a menu.
  if (chosen) InvokeHandler(chosen, [chosen] { chosen->Click(); });
}

void TPopupMenu::CloseUp() {
  if (menu_) static_cast<QMenu*>(menu_)->close();
}
