// The font chooser, laid out as desktop font dialogs are: face, style and size
// columns with their edit fields, effects and colour, a sample, the script, and
// OK / Cancel. Every field has a mnemonic, so it works from the keyboard alone.

#include "vcl/dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "vcl/controls.h"
#include "vcl/qt_bridge.h"
#include "win32/charset.h"
#include "win32/screen_units.h"

namespace {

struct NamedColor {
  const char* name;
  TColor color;
};
// Values hold red in the low byte and blue in the high one: 0x0000FF is red, 0xFF0000 blue. Black
// has to stay first, because load() shows index 0 for a font colour that is not in the table.
const NamedColor kColors[] = {
    {"黒", 0x000000},   {"栗色", 0x000080}, {"緑", 0x008000},   {"オリーブ", 0x008080},
    {"紺", 0x800000},   {"紫", 0x800080},   {"緑青", 0x808000}, {"灰色", 0x808080},
    {"銀色", 0xC0C0C0}, {"赤", 0x0000FF},   {"黄緑", 0x00FF00}, {"黄", 0x00FFFF},
    {"青", 0xFF0000},   {"赤紫", 0xFF00FF}, {"水色", 0xFFFF00}, {"白", 0xFFFFFF},
};

// A number without an entry still gets a label, so a font with such a character set can be listed
// in the script box.
const char* charsetName(BYTE cs) {
  const CharsetInfo* info = CharsetByNumber(cs);
  return info ? info->label : "その他";
}

// One face with its character sets in the order they were enumerated; the first is the one
// fillScripts() falls back to.
struct Family {
  QString name;
  std::vector<BYTE> charsets;
};

std::vector<Family> installedFamilies() {
  std::vector<Family> out;
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTA filter;
  // DEFAULT_CHARSET asks for faces of all character sets, so the callback can see one face several
  // times, once for each set.
  filter.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExA(
      dc, &filter,
      [](const LOGFONTA* lf, const TEXTMETRICA*, DWORD, void* data) {
        auto& list = *static_cast<std::vector<Family>*>(data);
        const QString name = QString::fromStdString(lf->lfFaceName);
        // Only the last entry is compared, so calls for one face merge only when they come one
        // after another: A, A, B gives two entries, the first with two sets.
        if (list.empty() || list.back().name != name) list.push_back({name, {}});
        list.back().charsets.push_back(lf->lfCharSet);
        // A nonzero result keeps the enumeration going; zero would end it after the first face.
        return 1;
      },
      &out, 0);
  DeleteDC(dc);
  return out;
}

// The sample: a few characters of the chosen font, clipped to the box.
class SampleView final : public QWidget {
 public:
  SampleView() { setMinimumSize(220, 60); }
  void setSample(const QFont& font, const QColor& color, const QString& text) {
    font_ = font;
    color_ = color;
    text_ = text;
    update();
  }

 protected:
  // Works on a copy of the font, so shrinking it to fit never alters font_ and a larger box can
  // show it larger again.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setClipRect(rect());
    QFont f = font_;
    // A large font is shown at a size that fits; the face and style are the point.
    if (f.pixelSize() > height() - 8) f.setPixelSize(std::max(8, height() - 8));
    const int wide = QFontMetrics(f).horizontalAdvance(text_);
    // Measured after the height cap, then scaled in proportion: in a box 220 wide, text 424 wide
    // at 52 pixels is drawn at 52 * 212 / 424 = 26. An empty text has width 0 and skips the
    // division.
    if (wide > width() - 8 && wide > 0)
      f.setPixelSize(std::max(6, f.pixelSize() * (width() - 8) / wide));
    p.setFont(f);
    p.setPen(color_);
    p.drawText(rect(), Qt::AlignCenter, text_);
  }

 private:
  QFont font_;
  QColor color_;
  QString text_;
};

// The chooser itself: build() creates and connects the widgets, load() fills them from the
// dialog's font, and each later change flows through the signals to updateSample(). The dialog's
// font is written only by apply(), which runs from accept(), so leaving by Cancel needs nothing
// undone.
class FontChooser final : public QDialog {
 public:
  FontChooser(TFontDialog& dialog, QWidget* parent) : QDialog(parent), dialog_(dialog), families_(installedFamilies()) {
    setWindowTitle(QStringLiteral("フォント"));
    setObjectName("fontDialog");
    // families_ is already filled here, and build() copies it into the face list. load() must
    // follow build(), because it relies on the connected signals to bring the lists into step with
    // the fields.
    build();
    load(*dialog.Font());
  }

  // Writes the choice into the dialog's font; false (with a message) when the
  // size is not a usable number.
  bool apply() {
    TFont& font = *dialog_.Font();
    int height = 0;
    // The size is the only field that can be refused, so it is checked before the first write; a
    // refused size leaves the whole font as it was.
    if (!sizeHeight(height)) return false;
    const std::string name = faceEdit_->text().trimmed().toStdString();
    // Has to be worked out before SetName() below overwrites the old name. A difference in case
    // alone does not count as a new face.
    const bool faceChanged = !name.empty() && QString::fromStdString(name).compare(
                                                  QString::fromStdString(font.Name()), Qt::CaseInsensitive) != 0;
    if (!name.empty()) font.SetName(name);
    font.SetHeight(height);
    font.SetStyle(chosenStyle());
    if ((faceChanged || scriptPicked_) && scriptCombo_->currentIndex() >= 0)
      font.SetCharset(static_cast<BYTE>(scriptCombo_->currentData().toInt()));
    // The combo shows black for a colour outside the table, so writing it without a pick would
    // turn such a font black.
    if (colorPicked_ && colorCombo_->currentIndex() >= 0) font.SetColor(colorCombo_->currentData().toInt());
    return true;
  }

  // The style list's row (regular, italic, bold, bold italic) and the effects.
  TFontStyles chosenStyle() const {
    // Bold adds 2 to the row and italic 1, so row 3 is both; load() uses the same sum in reverse.
    // With no row selected (-1) neither flag is set.
    const int row = styleList_->currentRow();
    TFontStyles s = 0;
    if (row == 2 || row == 3) s |= fsBold;
    if (row == 1 || row == 3) s |= fsItalic;
    if (underline_->isChecked()) s |= fsUnderline;
    if (strikeOut_->isChecked()) s |= fsStrikeOut;
    return s;
  }

  // QDialog::accept is virtual, so the OK button's connection arrives here. When apply() fails the
  // base call is skipped and the dialog stays open for a correction.
  void accept() override {
    if (apply()) QDialog::accept();
  }

 private:
  void build() {
    auto* grid = new QGridLayout;
    faceEdit_ = new QLineEdit;
    faceEdit_->setObjectName("faceEdit");
    faceList_ = new QListWidget;
    faceList_->setObjectName("faceList");
    for (const Family& f : families_) faceList_->addItem(f.name);
    styleEdit_ = new QLineEdit;
    styleEdit_->setObjectName("styleEdit");
    // The field only mirrors the list; chosenStyle() reads the list's row, so typed text would
    // have no effect.
    styleEdit_->setReadOnly(true);
    styleList_ = new QListWidget;
    styleList_->setObjectName("styleList");
    for (const char* s : {"標準", "斜体", "太字", "太字 斜体"}) styleList_->addItem(QString::fromUtf8(s));
    sizeEdit_ = new QLineEdit;
    sizeEdit_->setObjectName("sizeEdit");
    sizeList_ = new QListWidget;
    sizeList_->setObjectName("sizeList");
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) sizeList_->addItem(QString::number(s));

    auto addColumn = [&](int col, const char* title, QLineEdit* edit, QListWidget* list) {
      auto* label = new QLabel(QString::fromUtf8(title));
      // The buddy is what makes the label's mnemonic move the focus to the edit field.
      label->setBuddy(edit);
      grid->addWidget(label, 0, col);
      grid->addWidget(edit, 1, col);
      grid->addWidget(list, 2, col);
      list->setFocusProxy(nullptr);
    };
    addColumn(0, "フォント名(&F):", faceEdit_, faceList_);
    addColumn(1, "スタイル(&Y):", styleEdit_, styleList_);
    addColumn(2, "サイズ(&S):", sizeEdit_, sizeList_);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);

    auto* effects = new QGroupBox(QStringLiteral("文字飾り"));
    auto* effectsLayout = new QVBoxLayout(effects);
    strikeOut_ = new QCheckBox(QStringLiteral("取り消し線(&K)"));
    strikeOut_->setObjectName("strikeOut");
    underline_ = new QCheckBox(QStringLiteral("下線(&U)"));
    underline_->setObjectName("underline");
    colorCombo_ = new QComboBox;
    colorCombo_->setObjectName("colorCombo");
    for (const NamedColor& c : kColors) {
      QPixmap swatch(12, 12);
      swatch.fill(ToQColor(c.color));
      // The colour travels as the item's data; load(), apply() and updateSample() read it from
      // there and never from the translated name.
      colorCombo_->addItem(QIcon(swatch), QString::fromUtf8(c.name), QVariant(int(c.color)));
    }
    auto* colorLabel = new QLabel(QStringLiteral("色(&C):"));
    colorLabel->setBuddy(colorCombo_);
    effectsLayout->addWidget(strikeOut_);
    effectsLayout->addWidget(underline_);
    effectsLayout->addWidget(colorLabel);
    effectsLayout->addWidget(colorCombo_);
    grid->addWidget(effects, 3, 0);

    auto* sampleBox = new QGroupBox(QStringLiteral("サンプル"));
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sample_ = new SampleView;
    sample_->setObjectName("sample");
    sampleLayout->addWidget(sample_);
    scriptCombo_ = new QComboBox;
    scriptCombo_->setObjectName("scriptCombo");
    auto* scriptLabel = new QLabel(QStringLiteral("文字セット(&R):"));
    scriptLabel->setBuddy(scriptCombo_);
    sampleLayout->addWidget(scriptLabel);
    sampleLayout->addWidget(scriptCombo_);
    grid->addWidget(sampleBox, 3, 1, 1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("okButton");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancelButton");
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addWidget(buttons);

    // Lists and fields follow each other; only the user's own picks of a script
    // or a colour count as picks.
    connect(faceList_, &QListWidget::currentTextChanged, this, [this](const QString& t) {
      // Without the syncing_ test, typing "Ari" would select "Arial" in faceTyped() and this
      // handler would at once replace the half-typed text with the full name.
      if (!t.isEmpty() && !syncing_ && faceEdit_->text() != t) faceEdit_->setText(t);
    });
    connect(faceEdit_, &QLineEdit::textChanged, this, [this](const QString& t) { faceTyped(t); });
    connect(styleList_, &QListWidget::currentTextChanged, this, [this](const QString& t) {
      styleEdit_->setText(t);
      updateSample();
    });
    connect(sizeList_, &QListWidget::currentTextChanged, this, [this](const QString& t) {
      // Clearing the selection reports an empty text, which must not wipe the size being typed.
      if (!t.isEmpty() && !syncing_) sizeEdit_->setText(t);
    });
    connect(sizeEdit_, &QLineEdit::textChanged, this, [this](const QString& t) {
      syncing_ = true;
      const auto found = sizeList_->findItems(t, Qt::MatchExactly);
      // A size outside the list, such as 13, clears the selection and stays valid in the field.
      // syncing_ is set around this call so that the list does not write back.
      sizeList_->setCurrentItem(found.isEmpty() ? nullptr : found.first());
      syncing_ = false;
      updateSample();
    });
    // The activated signal comes only from the user, not from setCurrentIndex(), so load() and
    // fillScripts() can change the combos without setting the picked flags.
    connect(scriptCombo_, &QComboBox::activated, this, [this] {
      scriptPicked_ = true;
      updateSample();
    });
    connect(colorCombo_, &QComboBox::activated, this, [this] {
      colorPicked_ = true;
      updateSample();
    });
    connect(underline_, &QCheckBox::toggled, this, [this] { updateSample(); });
    connect(strikeOut_, &QCheckBox::toggled, this, [this] { updateSample(); });
    setTabOrder(faceEdit_, faceList_);
    setTabOrder(faceList_, styleEdit_);
    setTabOrder(styleEdit_, styleList_);
    setTabOrder(styleList_, sizeEdit_);
    setTabOrder(sizeEdit_, sizeList_);
  }

  // Setting the fields fires the connected handlers, so updateSample() already runs several times
  // in here, before the colour and script are final. The call at the end shows the finished state.
  void load(TFont& font) {
    faceEdit_->setText(QString::fromStdString(font.Name()));
    const TFontStyles s = font.Style();
    styleList_->setCurrentRow(((s & fsBold) ? 2 : 0) + ((s & fsItalic) ? 1 : 0));
    sizeEdit_->setText(QString::number(font.Size()));
    underline_->setChecked(s & fsUnderline);
    strikeOut_->setChecked(s & fsStrikeOut);
    int colorIndex = -1;
    for (int i = 0; i < colorCombo_->count(); ++i)
      if (static_cast<COLORREF>(colorCombo_->itemData(i).toInt()) == ColorToRGB(font.Color())) colorIndex = i;
    // An unlisted colour is shown as the first entry, but colorPicked_ stays false and apply()
    // therefore keeps the font's own colour.
    colorCombo_->setCurrentIndex(colorIndex < 0 ? 0 : colorIndex);
    // Setting the face above may already have filled the list without the font's own script. If
    // the face reports only set 0 and the font has 128, that pass offers just 0; this one offers
    // 128 and 0 with 128 selected.
    fillScripts(font.Charset(), true);
    faceEdit_->setFocus();
    updateSample();
  }

  // Typing a face name selects the first listed face it begins (or equals), and
  // offers that face's scripts; a name no face has stays as typed.
  void faceTyped(const QString& text) {
    // Keeps the face list's handler from writing the selected name back into the edit field while
    // the user is still typing.
    syncing_ = true;
    QListWidgetItem* match = nullptr;
    // Whole names are tried before beginnings: with "Arial Black" listed ahead of "Arial", typing
    // "Arial" still selects the latter.
    for (int i = 0; i < faceList_->count() && !match; ++i)
      if (faceList_->item(i)->text().compare(text, Qt::CaseInsensitive) == 0) match = faceList_->item(i);
    // Each name starts with an empty string, so without the isEmpty() test clearing the field
    // would select the first face.
    for (int i = 0; i < faceList_->count() && !match && !text.isEmpty(); ++i)
      if (faceList_->item(i)->text().startsWith(text, Qt::CaseInsensitive)) match = faceList_->item(i);
    // Without a match the former row stays selected. That does not affect the result, since
    // apply() takes the name from the edit field.
    if (match) {
      faceList_->setCurrentItem(match);
      faceList_->scrollToItem(match);
    }
    syncing_ = false;
    // The script now shown is carried over to the new face if that face has it. The font's own set
    // serves only while the combo is still empty, as on the first call from load().
    const BYTE keep = scriptCombo_->currentIndex() >= 0 ? static_cast<BYTE>(scriptCombo_->currentData().toInt())
                                                        : dialog_.Font()->Charset();
    fillScripts(keep, false);
    updateSample();
  }

  // Needs the full name, apart from case; a partial one gives null. The pointer goes into
  // families_, which is not changed after construction, so it stays valid while the chooser lives.
  const Family* familyNamed(const QString& name) const {
    for (const Family& f : families_)
      if (f.name.compare(name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
  }

  // Lists the scripts of the face in the name field and selects the preferred one
  // where the face has it, otherwise its first. On opening, the font's own script
  // is listed even when the face does not report it.
  void fillScripts(BYTE preferred, bool keepUnlisted) {
    scriptCombo_->clear();
    std::vector<BYTE> sets;
    if (const Family* f = familyNamed(faceEdit_->text().trimmed())) sets = f->charsets;
    const bool listed = std::find(sets.begin(), sets.end(), preferred) != sets.end();
    // An unknown face has no sets, so the preferred one is put in and the combo never ends up
    // empty. A known face lacking it gets it only when keepUnlisted is true.
    if (!listed && (keepUnlisted || sets.empty())) sets.insert(sets.begin(), preferred);
    for (BYTE cs : sets) scriptCombo_->addItem(QString::fromUtf8(charsetName(cs)), QVariant(int(cs)));
    const int index = scriptCombo_->findData(int(preferred));
    // The index is -1 when the preferred set was left out: with sets 0 and 128 and 161 preferred,
    // the combo falls back to 0, the face's first.
    scriptCombo_->setCurrentIndex(index >= 0 ? index : 0);
  }

  // Turns the size field into a font height. On failure it shows the message itself, puts the
  // focus back on the field and leaves height unset, so the caller must not use it.
  bool sizeHeight(int& height) {
    bool ok = false;
    // The test below is written as !(points > 0) rather than points <= 0 so that "nan", which
    // compares false with everything, is refused too.
    const double points = sizeEdit_->text().trimmed().toDouble(&ok);
    // Height = -round(points in pixels); it must stay a 32-bit pixel count.
    if (!ok || !(points > 0) || PointsToPixels(points) > 2147483647.0) {
      QMessageBox::warning(this, windowTitle(), QStringLiteral("サイズには正の数値を指定してください。"));
      sizeEdit_->setFocus();
      return false;
    }
    // Each limit is tested on its own, so setting only one of them leaves the other side open.
    // Both limits are themselves allowed values.
    if ((dialog_.MinFontSize > 0 && points < dialog_.MinFontSize) ||
        (dialog_.MaxFontSize > 0 && points > dialog_.MaxFontSize)) {
      QMessageBox::warning(this, windowTitle(),
                           QStringLiteral("サイズは %1 から %2 の間で指定してください。")
                               .arg(dialog_.MinFontSize)
                               .arg(dialog_.MaxFontSize));
      sizeEdit_->setFocus();
      return false;
    }
    // A negative height means character height without internal leading, the Windows convention; a
    // size that comes to 16 pixels is stored as -16.
    height = -static_cast<int>(std::lround(PointsToPixels(points)));
    return true;
  }

  // Builds a scratch font from the fields, so the dialog's own font stays untouched until OK. It
  // runs on every keystroke and therefore shows no messages: an empty name falls back to the
  // dialog's font and an unusable size to the height below.
  void updateSample() {
    TFont f;
    f.SetName(faceEdit_->text().trimmed().isEmpty() ? dialog_.Font()->Name() : faceEdit_->text().trimmed().toStdString());
    int height = -16;
    bool ok = false;
    const double points = sizeEdit_->text().toDouble(&ok);
    // The upper bound keeps the rounding within range while a long number is being typed; beyond
    // it the sample simply uses -16.
    if (ok && points > 0 && points < 10000) height = -static_cast<int>(std::lround(PointsToPixels(points)));
    f.SetHeight(height);
    if (scriptCombo_->currentIndex() >= 0) f.SetCharset(static_cast<BYTE>(scriptCombo_->currentData().toInt()));
    f.SetStyle(chosenStyle());
    const BYTE cs = f.Charset();
    // Kana and kanji appear only for the Japanese set; the other sets get Latin letters.
    const QString text = cs == SHIFTJIS_CHARSET ? QStringLiteral("Aaあぁアァ亜宇") : QStringLiteral("AaBbYyZz");
    sample_->setSample(ToQFont(f), ToQColor(colorCombo_->currentData().toInt()), text);
  }

  // A reference, so the dialog must outlive the chooser; Execute() ensures that by keeping the
  // chooser on its own stack.
  TFontDialog& dialog_;
  std::vector<Family> families_;
  // The widget pointers are not owning: once build() has put the layouts on the dialog, Qt's
  // parent tree deletes the widgets with it.
  QLineEdit* faceEdit_ = nullptr;
  QListWidget* faceList_ = nullptr;
  QLineEdit* styleEdit_ = nullptr;
  QListWidget* styleList_ = nullptr;
  QLineEdit* sizeEdit_ = nullptr;
  QListWidget* sizeList_ = nullptr;
  QCheckBox* strikeOut_ = nullptr;
  QCheckBox* underline_ = nullptr;
  QComboBox* colorCombo_ = nullptr;
  QComboBox* scriptCombo_ = nullptr;
  SampleView* sample_ = nullptr;
  bool scriptPicked_ = false;
  bool colorPicked_ = false;
  // True while an edit field is selecting the matching list row, which tells the list's handler
  // not to write back into the field.
  bool syncing_ = false;
};

}  // namespace

TFontDialog::TFontDialog(TComponent* AOwner) : TComponent(AOwner), font_(std::make_unique<TFont>()) {}

TFontDialog::~TFontDialog() = default;

// Without a QApplication no widget can be created, so the call reports false just as Cancel does.
// The chooser is built anew each time and so picks up the current font and installed faces.
bool TFontDialog::Execute() {
  if (!QApplication::instance()) return false;
  FontChooser chooser(*this, QApplication::activeWindow());
  chooser.setWindowModality(Qt::ApplicationModal);
  return chooser.exec() == QDialog::Accepted;
}

bool TFontDialog::SetProperty(const std::string& name, const TValue& v) {
  // The font's own property names are tried first; what neither the font nor this class knows goes
  // on to TComponent.
  if (SetFontProperty(*font_, name, v)) return true;
  if (name == "MinFontSize") { MinFontSize = static_cast<int>(ValueToInt(v)); return true; }
  if (name == "MaxFontSize") { MaxFontSize = static_cast<int>(ValueToInt(v)); return true; }
  if (name == "Options") {  // the chooser offers every option; the set is only checked for form
    if (v.kind != TValue::Kind::Set) throw EReadError("Invalid options");
    return true;
  }
  return TComponent::SetProperty(name, v);
}
