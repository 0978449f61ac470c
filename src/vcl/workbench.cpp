/*
 * Wraps Qt widgets as component-library controls and passes their signals to the handlers the
 * program sets. Each control makes its widget, hands it to SetWidget and then reads and writes it
 * directly, so items, positions and checks live in the widget alone. Handlers are tested when a
 * signal arrives, so they can be set after construction, and they run through InvokeHandler. The
 * open dialog, the shortcuts and the file drops work on a form's widget in the same way, without a
 * control of their own.
 */
#include "vcl/workbench.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QShortcut>
#include <QSlider>
#include <QUrl>

#include "vcl/forms.h"

// ---------------------------------------------------------------------------
// TTrackBar

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner), slider_(new QSlider(Qt::Horizontal)) {
  SetWidget(slider_);
  SetBounds(0, 0, 150, 25);
  QObject::connect(slider_, &QSlider::valueChanged, [this] {
    if (OnChange) InvokeHandler(this, [this] { OnChange(this); });
  });
}

void TTrackBar::SetRange(int min, int max) {
  // A new range can move the slider: position 80 under a range of 0 to 50 becomes 50. The blocker
  // keeps that move from running OnChange.
  const QSignalBlocker quiet(slider_);
  slider_->setRange(min, max);
}
int TTrackBar::Min() const { return slider_->minimum(); }
int TTrackBar::Max() const { return slider_->maximum(); }
int TTrackBar::Position() const { return slider_->value(); }
void TTrackBar::SetPosition(int position) { slider_->setValue(position); }

// ---------------------------------------------------------------------------
// TComboBox

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner), combo_(new QComboBox) {
  SetWidget(combo_);
  SetBounds(0, 0, 145, 21);
  // The activated signal comes from the user's choice and not from setCurrentIndex. It also comes
  // when the item already shown is picked again.
  QObject::connect(combo_, &QComboBox::activated, [this] {
    if (OnChange) InvokeHandler(this, [this] { OnChange(this); });
  });
}

void TComboBox::SetItems(const std::vector<std::string>& items) {
  const QSignalBlocker quiet(combo_);
  // Clearing the list also empties the edit field, so the user's own text is saved here and put
  // back below. A box that is not editable ends on its first item, because Qt selects the first
  // one added to an empty box.
  const QString text = combo_->currentText();
  combo_->clear();
  for (const std::string& s : items) combo_->addItem(QString::fromStdString(s));
  if (combo_->isEditable()) combo_->setEditText(text);
}
int TComboBox::ItemCount() const { return combo_->count(); }
std::string TComboBox::Item(int index) const { return combo_->itemText(index).toStdString(); }
int TComboBox::ItemIndex() const { return combo_->currentIndex(); }
void TComboBox::SetItemIndex(int index) {
  const QSignalBlocker quiet(combo_);
  combo_->setCurrentIndex(index);
}
std::string TComboBox::Text() const { return combo_->currentText().toStdString(); }
void TComboBox::SetText(const std::string& text) {
  const QSignalBlocker quiet(combo_);
  if (combo_->isEditable())
    combo_->setEditText(QString::fromStdString(text));
  else
    combo_->setCurrentIndex(combo_->findText(QString::fromStdString(text)));
}
void TComboBox::SetEditable(bool editable) {
  // The line edit exists only while the box is editable, so its signal cannot be connected in the
  // constructor. Turning editing off deletes the line edit and its connection.
  combo_->setEditable(editable);
  if (editable)
    QObject::connect(combo_->lineEdit(), &QLineEdit::editingFinished, [this] {
      if (OnChange) InvokeHandler(this, [this] { OnChange(this); });
    });
}

// ---------------------------------------------------------------------------
// TCheckListBox

namespace {

// The check shown for each state: partly checked is the font's own default.
Qt::CheckState qtState(TCheckState s) {
  return s == TCheckState::On ? Qt::Checked : s == TCheckState::Off ? Qt::Unchecked : Qt::PartiallyChecked;
}

}  // namespace

TCheckListBox::TCheckListBox(TComponent* AOwner) : TWinControl(AOwner), list_(new QListWidget) {
  SetWidget(list_);
  SetBounds(0, 0, 121, 97);
  QObject::connect(list_, &QListWidget::itemChanged, [this] {
    if (!updating_ && OnClickCheck) InvokeHandler(this, [this] { OnClickCheck(this); });
  });
}

void TCheckListBox::SetItems(const std::vector<std::string>& items) {
  // Each item joins the list as it is constructed, so the flag and check changes below raise
  // itemChanged. The flag keeps them from reaching OnClickCheck.
  updating_ = true;
  list_->clear();
  for (const std::string& s : items) {
    auto* item = new QListWidgetItem(QString::fromStdString(s), list_);
    // The tristate flag lets clicks reach the partial check again, which stands for Default.
    // Without ItemIsSelectable a row can be checked but not selected.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsUserTristate);
    item->setCheckState(Qt::PartiallyChecked);
  }
  updating_ = false;
}
int TCheckListBox::ItemCount() const { return list_->count(); }
// The index must lie in 0 to ItemCount() - 1, as item() gives null outside the list; State needs
// the same.
std::string TCheckListBox::Item(int index) const { return list_->item(index)->text().toStdString(); }
TCheckState TCheckListBox::State(int index) const {
  const Qt::CheckState s = list_->item(index)->checkState();
  return s == Qt::Checked ? TCheckState::On : s == Qt::Unchecked ? TCheckState::Off : TCheckState::Default;
}
void TCheckListBox::SetState(int index, TCheckState state) {
  if (index < 0 || index >= list_->count()) return;
  list_->item(index)->setCheckState(qtState(state));
}

// ---------------------------------------------------------------------------
// TOpenDialog

TOpenDialog::TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}

bool TOpenDialog::Execute() {
  // "a|b|c|d" becomes "a;;c" for the toolkit (the patterns are in the descriptions).
  QStringList parts = QString::fromStdString(Filter).split('|');
  QStringList filters;
  // Stepping by two takes the descriptions, and the bound drops a last one without a pattern:
  // "a|b|c" gives only "a". An empty Filter splits into one empty part and so gives no filters.
  for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i];
  const QString chosen = QFileDialog::getOpenFileName(
      Application && Application->MainForm() ? Application->MainForm()->Widget() : nullptr,
      QString::fromStdString(Title), QString::fromStdString(FileName), filters.join(";;"));
  // Cancelling gives an empty name, and FileName keeps its former value.
  if (chosen.isEmpty()) return false;
  FileName = chosen.toStdString();
  return true;
}

// ---------------------------------------------------------------------------
// Shortcuts and dropped files

void AddFormShortCut(TForm* form, const std::string& keys, std::function<void()> action) {
  // The form's widget owns the shortcut, which holds the action through its connection. Whatever
  // the action captures must therefore live as long as that widget.
  auto* shortcut = new QShortcut(QKeySequence(QString::fromStdString(keys)), form->Widget());
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, [form, action = std::move(action)] { InvokeHandler(form, action); });
}

namespace {

// Takes drags of local files and hands each dropped file on.
class DropFilter : public QObject {
 public:
  DropFilter(QObject* parent, TForm* form, std::function<void(const std::string&)> onDrop)
      : QObject(parent), form_(form), onDrop_(std::move(onDrop)) {}
  // True ends the event here, and false lets the widget handle it. Accepting the drag on entry
  // matters because Qt offers the drop only to a widget that did so.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::DragEnter) {
      auto* d = static_cast<QDragEnterEvent*>(e);
      if (localFiles(d->mimeData()).isEmpty()) return false;
      d->acceptProposedAction();
      return true;
    }
    if (e->type() == QEvent::Drop) {
      auto* d = static_cast<QDropEvent*>(e);
      const QStringList files = localFiles(d->mimeData());
      if (files.isEmpty()) return false;
      d->acceptProposedAction();
      for (const QString& f : files) InvokeHandler(form_, [&] { onDrop_(f.toStdString()); });
      return true;
    }
    return false;
  }

 private:
  // Keeps the URLs that name local files, so a drag of one file and one web link yields one path.
  // An empty result makes the filter leave the event alone.
  static QStringList localFiles(const QMimeData* data) {
    QStringList files;
    if (!data) return files;
    for (const QUrl& url : data->urls())
      if (url.isLocalFile()) files << url.toLocalFile();
    return files;
  }
  TForm* form_;
  std::function<void(const std::string&)> onDrop_;
};

}  // namespace

void AcceptDroppedFiles(TForm* form, std::function<void(const std::string&)> onDrop) {
  QWidget* w = form->Widget();
  w->setAcceptDrops(true);
  // The widget is the filter's parent and deletes it along with itself.
  w->installEventFilter(new DropFilter(w, form, std::move(onDrop)));
}

void DropFilesOn(TForm* form, const std::vector<std::string>& files) {
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& f : files) urls << QUrl::fromLocalFile(QString::fromStdString(f));
  data.setUrls(urls);
  QWidget* w = form->Widget();
  // The filter has to see the drag enter before the drop, as in a real drag. sendEvent delivers at
  // once and takes no ownership, so the events and their data can stay on the stack. With no
  // files, onDrop is not called.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &enter);
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &drop);
}
