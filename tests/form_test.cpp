// The main window, offscreen: its description, handlers, font chooser, error box
// and caption, driven through the real widgets.

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QStyleHints>
#include <QImage>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

#include "Info.h"
#include "Unit1.h"
#include "support.h"
#include "win32/com.h"

namespace {

// Runs action on the next modal window (a dialog or message box) once it is
// open and its own event loop runs: the window must be seen on two ticks in a
// row, since a modal window becomes active while it is still being shown.
void onNextModal(std::function<void(QWidget*)> action) {
  // The timer lives on the heap because it must go on ticking after this function returns, inside
  // the event loop of the window the caller opens next. Call this before the action that opens the
  // window, since that action blocks until the window closes. Each call needs a window to follow
  // it, as the timer polls until it finds one.
  auto* timer = new QTimer;
  // Shared between ticks: the lambda holds its captures as constants, so the last window seen is
  // kept behind a pointer it can write through.
  auto seen = std::make_shared<QWidget*>(nullptr);
  QObject::connect(timer, &QTimer::timeout, [timer, action, seen] {
    QWidget* modal = QApplication::activeModalWidget();
    // The first tick that sees a window only records it and the next one acts, about 5 ms later.
    // If another window, or none, is active by then, the count of two starts again.
    if (modal && modal == *seen && modal->isVisible()) {
      // Stopped before the action runs, since the action may open a nested modal window whose loop
      // would let this timer fire again and repeat the action. Deletion is deferred because the
      // timer is still emitting the signal and owns the lambda being run.
      timer->stop();
      timer->deleteLater();
      action(modal);
      return;
    }
    *seen = modal;
  });
  timer->start(5);
}

// Closes the next error box with OK once it shows; its text goes to shown.
void closeNextErrorBox(QString& shown) {
  // The text is written through a reference, so the caller's string must live until the box
  // closes. It does when the caller then makes a blocking click or CreateForm call in the same
  // scope.
  onNextModal([&shown](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    shown = box->text();
    box->button(QMessageBox::Ok)->click();
  });
}

// Finds a descendant at any depth by object name and type. It returns a value, so it can use
// EXPECT_NE but not ASSERT_NE, which needs a void function; the failure message carries the name
// that was looked for.
template <class T>
T* child(QWidget* parent, const char* name) {
  T* w = parent->findChild<T*>(name);
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// The count a fresh outline object gives for a text in the dialog's start font.
int countOf(const std::string& text) {
  // Works on an outline object of its own, apart from the global FontOutLine, so the window's
  // count is compared with an independent build. Tests use this instead of fixed numbers; the one
  // count written out is 0, for the empty text.
  TFont font;
  TFontOutLine o;
  o.SetText(text);
  o.SetFont(testing_support::windowOutlineFont(font));
  return o.FCount;
}

class MainWindow : public ::testing::Test {
 protected:
  // CreateForm fills the global Form1 through its reference. The events are then processed so that
  // the widgets are shown and laid out before a test reads sizes or sends input.
  void SetUp() override {
    Application->CreateForm(Form1);
    Form1->Show();
    QApplication::processEvents();
  }
  // Freeing the form runs its destroy handler, which also clears FontOutLine. Form1 is reset so
  // that the global does not keep pointing at the freed window.
  void TearDown() override {
    Free(Form1);
    Form1 = nullptr;
  }
  // An unchecked cast: it relies on the widget behind Edit1 being a QLineEdit.
  QLineEdit* edit() { return static_cast<QLineEdit*>(Form1->Edit1->Widget()); }
  // The click is delivered synchronously. If the handler opens a dialog or an error box, this
  // returns after that window has closed, so onNextModal has to be set up first and results can be
  // read right after.
  void click(TControl* c) { QTest::mouseClick(c->Widget(), Qt::LeftButton); }
  std::string label2() { return Form1->Label2->Caption(); }
};

// ---------------------------------------------------------------------------
// The description

TEST_F(MainWindow, ControlsComeFromTheDescription) {
  struct Case {
    TControl* control;
    const char* name;
    const char* cls;
    TRect bounds;  // left, top, width, height; height 0: the font's text height
    const char* caption;
  } cases[] = {
      {Form1->Panel3, "Panel3", "TPanel", {0, 73, 658, 201}, ""},
      {Form1->PaintBox3, "PaintBox3", "TPaintBox", {1, 1, 656, 199}, ""},
      {Form1->Panel1, "Panel1", "TPanel", {0, 0, 658, 73}, ""},
      // Labels size themselves to their text: eight full-width characters of 13
      // pixels, six half-width ones of 7.
      {Form1->Label1, "Label1", "TLabel", {200, 48, 104, 0}, "構成する点の数："},
      {Form1->Label2, "Label2", "TLabel", {312, 48, 42, 0}, "Label2"},
      {Form1->Edit1, "Edit1", "TEdit", {8, 40, 185, 21}, ""},
      {Form1->BitBtn1, "BitBtn1", "TBitBtn", {8, 8, 137, 25}, "アウトライン作成"},
      {Form1->BitBtn2, "BitBtn2", "TBitBtn", {152, 8, 137, 25}, "フォント変更..."},
      {Form1->CheckBox1, "CheckBox1", "TCheckBox", {392, 48, 57, 17}, "自動"},
  };
  // The label height depends on the font in use, so it is measured: the form's font is selected
  // into a memory DC and its text height read. Selecting comes before measuring, as the metrics
  // describe the font currently selected.
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, Form1->Font()->Handle());
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  DeleteDC(dc);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.control, nullptr);
    EXPECT_EQ(c.control->Name(), c.name);
    EXPECT_EQ(c.control->ClassName(), c.cls);
    TRect expected = c.bounds;
    // Only the two labels have height 0 in the table and take the measured height here.
    if (expected.Bottom == 0) expected.Bottom = tm.tmHeight;
    EXPECT_EQ((TRect{c.control->Left(), c.control->Top(), c.control->Width(), c.control->Height()}), expected);
    EXPECT_EQ(c.control->Caption(), c.caption);
    // Every control in the table is expected to have the same face, height and charset.
    EXPECT_EQ(c.control->Font()->Name(), "ＭＳ ゴシック");
    EXPECT_EQ(c.control->Font()->Height(), -13);
    EXPECT_EQ(c.control->Font()->Charset(), SHIFTJIS_CHARSET);
  }
  // The outer size exceeds the client area by the frame, 8 pixels across (666 - 658) and 27 down
  // (301 - 274). The client height is the two panels stacked, 73 + 201 = 274, and the paint box
  // lies one pixel inside Panel3 on each side: 658 - 2 = 656 and 201 - 2 = 199.
  EXPECT_EQ(Form1->Width(), 666);
  EXPECT_EQ(Form1->Height(), 301);
  EXPECT_EQ(Form1->Widget()->width(), 658);  // the client area the panels fill
  EXPECT_EQ(Form1->Widget()->height(), 274);
  EXPECT_EQ(Form1->Edit1->Text(), "鸞驫");
  EXPECT_FALSE(Form1->CheckBox1->Checked());
  EXPECT_EQ(Form1->Panel3->BevelOuter(), TBevelCut::bvLowered);
  EXPECT_EQ(Form1->PaintBox3->Color(), clBtnFace);
  TFont* f = Form1->FontDialog1->Font();
  EXPECT_EQ(f->Name(), "MS UI Gothic");
  // A negative height is a character height in pixels. 160 pixels are the 120 points the chooser
  // shows, at 4 pixels for every 3 points.
  EXPECT_EQ(f->Height(), -160);
  EXPECT_EQ(f->Charset(), SHIFTJIS_CHARSET);
  EXPECT_EQ(f->Style(), 0u);
}

TEST_F(MainWindow, ViewFollowsEveryResize) {
  // Panel1 keeps its height of 73 and Panel3 takes the rest, 400 - 73 = 327. The paint box stays
  // one pixel inside Panel3 on each side, hence 898 by 325.
  Form1->Widget()->resize(900, 400);
  QApplication::processEvents();
  EXPECT_EQ((TRect{Form1->Panel1->Left(), Form1->Panel1->Top(), Form1->Panel1->Width(), Form1->Panel1->Height()}),
            (TRect{0, 0, 900, 73}));
  EXPECT_EQ((TRect{Form1->Panel3->Left(), Form1->Panel3->Top(), Form1->Panel3->Width(), Form1->Panel3->Height()}),
            (TRect{0, 73, 900, 327}));
  EXPECT_EQ(Form1->PaintBox3->Width(), 898);
  EXPECT_EQ(Form1->PaintBox3->Height(), 325);
}

// ---------------------------------------------------------------------------
// Handlers

TEST_F(MainWindow, StartsWithTheEmptyTextsOutline) {
  // Loading ran no Edit1Change: only the empty text was built.
  ASSERT_NE(FontOutLine, nullptr);
  // Edit1 already holds two characters at this point, so an empty FText shows that loading them
  // did not trigger a build.
  EXPECT_EQ(FontOutLine->FText, "");
  EXPECT_EQ(FontOutLine->FCount, 0);
  EXPECT_EQ(label2(), "Label2");
}

TEST_F(MainWindow, BuildButtonShowsTheCount) {
  struct Case {
    const char* text;
  } cases[] = {{"鸞驫"}, {""}, {"   "}, {"A&B"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The automatic box is unchecked, so setting the text builds nothing and the click below does
    // the build. The cases share one window, so each also has to replace the result of the one
    // before, including going back to 0 for the empty text.
    Form1->Edit1->SetText(c.text);
    click(Form1->BitBtn1);
    EXPECT_EQ(label2(), std::to_string(countOf(c.text)));
    EXPECT_EQ(FontOutLine->FText, c.text);
  }
  EXPECT_EQ(countOf(""), 0);
}

TEST_F(MainWindow, TypingRebuildsOnlyWhenAutomaticIsChecked) {
  edit()->setFocus();
  // Puts the cursor at the end with nothing selected, so that the typed key appends to the text
  // instead of replacing part of it.
  edit()->end(false);
  QTest::keyClicks(edit(), "a");
  EXPECT_EQ(label2(), "Label2");  // unchecked: nothing built
  EXPECT_EQ(FontOutLine->FText, "");

  click(Form1->CheckBox1);
  EXPECT_TRUE(Form1->CheckBox1->Checked());
  EXPECT_EQ(label2(), "Label2");  // checking alone builds nothing

  edit()->setFocus();
  edit()->end(false);
  QTest::keyClicks(edit(), "b");
  // The "a" typed while automatic was off is included: a rebuild takes the whole text of the edit
  // box, not just the latest key.
  EXPECT_EQ(FontOutLine->FText, "鸞驫ab");
  EXPECT_EQ(label2(), std::to_string(countOf("鸞驫ab")));
  QTest::keyClick(edit(), Qt::Key_Backspace);
  EXPECT_EQ(FontOutLine->FText, "鸞驫a");
  EXPECT_EQ(label2(), std::to_string(countOf("鸞驫a")));

  click(Form1->CheckBox1);
  EXPECT_FALSE(Form1->CheckBox1->Checked());
  QTest::keyClicks(edit(), "c");
  // The edit box now ends in "ac", but the outline stays at the last text built while the box was
  // checked.
  EXPECT_EQ(FontOutLine->FText, "鸞驫a");
}

// Whether the edit box's cursor blinks: one of its objects runs a timer of half
// the desktop's flash time.
bool cursorBlinks(QLineEdit* edit) {
  // A flash time of 0 means that the cursor does not blink at all, and half of it would match no
  // blink timer. With a flash time of 1000 ms, for example, the timer looked for has an interval
  // of 500.
  EXPECT_GT(QGuiApplication::styleHints()->cursorFlashTime(), 0);
  const int half = QGuiApplication::styleHints()->cursorFlashTime() / 2;
  // Qt runs the blink timer on an internal child object of the line edit, not on the line edit
  // itself, so the children are searched.
  for (QObject* o : edit->findChildren<QObject*>())
    for (const auto& timer : QAbstractEventDispatcher::instance()->registeredTimers(o))
      if (timer.interval == half) return true;
  return false;
}

TEST_F(MainWindow, LongTextKeepsTheCursorSteady) {
  // A blink repaints the line, and painting lays out the whole text: above the
  // length, an idle window must not do that twice a second.
  const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
  // Exactly the limit, a length that must still blink; one more character, as in overLength, must
  // stop it.
  const QString atLength(TEdit::kSteadyCursorLength, QChar(0x9E1E));
  const QString overLength = atLength + QChar(u'a');
  // Both helpers return a lambda that owns copies of its arguments, since it is stored in the
  // table and runs long after the helper has returned.
  auto setText = [](const QString& text) { return [text](QLineEdit* e) { e->setText(text); }; };
  auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    return [k, m](QLineEdit* e) { QTest::keyClick(e, k, m); };  // press and release
  };
  // Each case fixes the text before focus, an optional step while focused and the blinking
  // expected at the end. The steps cover the ways the length can cross the limit: set by code,
  // typed, pasted and cut, in both directions. Home leaves the long text long, so the cursor must
  // stay steady after that key too.
  struct Case {
    const char* name;
    QString before;                           // set before the edit box takes the focus
    std::function<void(QLineEdit*)> focused;  // done while it has it
    bool blinks;
  } cases[] = {
      {"short text", "鸞驫", nullptr, true},
      {"text at the length", atLength, nullptr, true},
      {"text over the length", overLength, nullptr, false},
      {"text growing over the length while focused", "鸞驫", setText(overLength), false},
      {"text shrinking while focused", overLength, setText("鸞"), true},
      {"key typed in a short text", "鸞驫", key(Qt::Key_A), true},
      {"key typed in a long text", overLength, key(Qt::Key_Home), false},
      {"long text pasted by key", "鸞驫", key(Qt::Key_V, Qt::ControlModifier), false},
      {"long text cut by key", overLength, key(Qt::Key_X, Qt::ControlModifier), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for every case, so that the paste case does not depend on what an earlier case
    // left on the clipboard.
    QApplication::clipboard()->setText(overLength);
    // Focus first goes elsewhere, so that the edit box gets a real focus-in for each case with the
    // starting text already in place.
    Form1->BitBtn1->Widget()->setFocus();
    edit()->setText(c.before);
    edit()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(edit()->hasFocus());
    if (c.focused) {
      // With everything selected, the key or the paste replaces the whole text and the cut empties
      // it. Typing in the short text thus leaves one character, while the paste leaves the
      // over-long one.
      edit()->selectAll();
      c.focused(edit());
    }
    EXPECT_EQ(cursorBlinks(edit()), c.blinks);
  }
  EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), flashTime);  // the desktop's setting is kept
}

// ---------------------------------------------------------------------------
// The font chooser

TEST_F(MainWindow, CancelledChooserChangesNothing) {
  // Builds once first, so that the label holds a count which a wrongly accepted dialog could
  // change.
  click(Form1->BitBtn1);
  const std::string before = label2();
  // Registered before the click, because the click does not return until the dialog is closed. The
  // size is edited before cancelling, so there is a change to be thrown away.
  onNextModal([](QWidget* dialog) {
    child<QLineEdit>(dialog, "sizeEdit")->setText("10");
    QTest::mouseClick(child<QPushButton>(dialog, "cancelButton"), Qt::LeftButton);
  });
  click(Form1->BitBtn2);
  EXPECT_EQ(label2(), before);
  EXPECT_EQ(Form1->FontDialog1->Font()->Height(), -160);
}

TEST_F(MainWindow, ConfirmingUnchangedRebuildsAndKeepsTheFont) {
  onNextModal([](QWidget* dialog) {
    // These checks are EXPECT and not ASSERT: an ASSERT would leave the lambda before Return is
    // sent, the dialog would stay open and the click below would never return.
    EXPECT_EQ(child<QLineEdit>(dialog, "faceEdit")->text().toStdString(), "MS UI Gothic");
    EXPECT_EQ(child<QLineEdit>(dialog, "sizeEdit")->text().toStdString(), "120");
    QTest::keyClick(dialog, Qt::Key_Return);  // OK is the default button
  });
  click(Form1->BitBtn2);
  // BitBtn1 was not clicked, so this count comes from confirming the chooser.
  EXPECT_EQ(label2(), std::to_string(countOf("鸞驫")));
  TFont* f = Form1->FontDialog1->Font();
  EXPECT_EQ(f->Name(), "MS UI Gothic");  // kept though no face has exactly that name
  EXPECT_EQ(f->Height(), -160);
  EXPECT_EQ(f->Charset(), SHIFTJIS_CHARSET);
  EXPECT_EQ(f->Color(), clWindowText);
}

// One choice in the font chooser, confirmed with OK, and the font it leaves.
struct ChooserCase {
  // Becomes part of the test's full name, so it must be unique in the table and consist of letters
  // and digits, as Google Test requires.
  const char* name;  // the test's name
  // Runs on the open dialog just before OK is clicked, so it makes the choice but must not close
  // the dialog.
  std::function<void(QWidget*)> choose;
  std::string face;
  int height;
  TFontStyles style;
  BYTE charset;
  TColor color;
};

// Joins the window fixture with a parameter, so every case gets a new window and starts from the
// dialog font of the description.
class ChooserChoice : public MainWindow, public ::testing::WithParamInterface<ChooserCase> {};

TEST_P(ChooserChoice, TakesOverWhatWasChosen) {
  const ChooserCase& c = GetParam();
  onNextModal([&c](QWidget* dialog) {
    c.choose(dialog);
    QTest::mouseClick(child<QPushButton>(dialog, "okButton"), Qt::LeftButton);
  });
  click(Form1->BitBtn2);
  TFont* f = Form1->FontDialog1->Font();
  EXPECT_EQ(f->Name(), c.face);
  EXPECT_EQ(f->Height(), c.height);
  EXPECT_EQ(f->Style(), c.style);
  EXPECT_EQ(f->Charset(), c.charset);
  EXPECT_EQ(f->Color(), c.color);
  EXPECT_EQ(f->Pitch(), TFontPitch::fpDefault);
  // Compared with the window's own outline, since countOf uses the start font and would not match
  // after another font was chosen.
  EXPECT_EQ(label2(), std::to_string(FontOutLine->FCount));
}

// Heights follow from points times 4/3, rounded and negated: 10 gives 13.33 and so -13, 10.5 gives
// exactly -14, and 0.375 gives 0.5, which rounds up to -1. 0.3 gives 0.4, which would round to 0
// and is raised to one pixel. A changed face takes the new face's charset, but a change of case
// alone does not count as another face. The lambda at the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    MainWindow, ChooserChoice,
    ::testing::Values(
        ChooserCase{"NewSizeKeepsTheScript", [](QWidget* d) { child<QLineEdit>(d, "sizeEdit")->setText("10"); },
                    "MS UI Gothic", -13, 0, SHIFTJIS_CHARSET, clWindowText},
        ChooserCase{"NewFaceTakesItsScript",
                    [](QWidget* d) { child<QLineEdit>(d, "faceEdit")->setText("DejaVu Sans"); }, "DejaVu Sans", -160,
                    0, ANSI_CHARSET, clWindowText},
        ChooserCase{"SameFaceInOtherCaseKeepsTheScript",
                    [](QWidget* d) { child<QLineEdit>(d, "faceEdit")->setText("ms ui gothic"); }, "ms ui gothic",
                    -160, 0, SHIFTJIS_CHARSET, clWindowText},
        ChooserCase{"StyleAndEffects",
                    [](QWidget* d) {
                      // Row 3, the fourth entry, is bold and italic together. The two effects are
                      // separate boxes that are combined with it in the style flags.
                      child<QListWidget>(d, "styleList")->setCurrentRow(3);
                      child<QCheckBox>(d, "underline")->setChecked(true);
                      child<QCheckBox>(d, "strikeOut")->setChecked(true);
                    },
                    "MS UI Gothic", -160, fsBold | fsItalic | fsUnderline | fsStrikeOut, SHIFTJIS_CHARSET,
                    clWindowText},
        ChooserCase{"FractionalSizeRoundsTheHeight",
                    [](QWidget* d) { child<QLineEdit>(d, "sizeEdit")->setText("10.5"); }, "MS UI Gothic", -14, 0,
                    SHIFTJIS_CHARSET, clWindowText},
        // Below 0.375 points the height would round to 0, the default size.
        ChooserCase{"TinySizeTakesTheSmallestHeight",
                    [](QWidget* d) { child<QLineEdit>(d, "sizeEdit")->setText("0.3"); }, "MS UI Gothic", -1, 0,
                    SHIFTJIS_CHARSET, clWindowText},
        ChooserCase{"SizeOfHalfAPixelRoundsUp",
                    [](QWidget* d) { child<QLineEdit>(d, "sizeEdit")->setText("0.375"); }, "MS UI Gothic", -1, 0,
                    SHIFTJIS_CHARSET, clWindowText},
        ChooserCase{"PickedColour",
                    [](QWidget* d) {
                      auto* combo = child<QComboBox>(d, "colorCombo");
                      combo->setFocus();
                      // Chosen by key because a combo box then also emits its signal for a choice
                      // by the user, which setting the index from code does not.
                      QTest::keyClick(combo, Qt::Key_End);  // the last colour, white
                    },
                    "MS UI Gothic", -160, 0, SHIFTJIS_CHARSET, clWhite}),
    [](const ::testing::TestParamInfo<ChooserCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindow, ChooserRefusesASizeThatIsNoNumber) {
  // Three windows in turn: the dialog, the message box over it, and the dialog again. Each step
  // registers the next, since every click that opens a window blocks until that window is closed.
  onNextModal([](QWidget* dialog) {
    child<QLineEdit>(dialog, "sizeEdit")->setText("big");
    // Registered directly before the OK click, with no return to the event loop in between, so its
    // ticks come while the message box is up and do not take the dialog for the next window.
    onNextModal([](QWidget* box) {
      auto* message = qobject_cast<QMessageBox*>(box);
      ASSERT_NE(message, nullptr);
      message->button(QMessageBox::Ok)->click();
      // Once the box is gone the dialog is the active modal window again. It has to be cancelled
      // here, or the click on BitBtn2 would not return.
      onNextModal([](QWidget* d) { QTest::mouseClick(child<QPushButton>(d, "cancelButton"), Qt::LeftButton); });
    });
    QTest::mouseClick(child<QPushButton>(dialog, "okButton"), Qt::LeftButton);
  });
  click(Form1->BitBtn2);
  EXPECT_EQ(Form1->FontDialog1->Font()->Height(), -160);
  // Neither the refused OK nor the cancel built anything, so the label still has its first
  // caption.
  EXPECT_EQ(label2(), "Label2");
}

// ---------------------------------------------------------------------------
// Errors

TEST(ErrorBox, AppendsAFullStopAfterLettersDigitsAndWideCharacters) {
  // The cases draw the line at the code of the full stop, 0x2E. Space (0x20), the closing bracket,
  // the dash and the full stop itself get nothing added; the slash, digits, letters and characters
  // beyond ASCII do. An empty message stays empty.
  struct Case {
    const char* message;
    const char* shown;
  } cases[] = {
      {"Integer overflow", "Integer overflow."},
      {"Out of memory", "Out of memory."},
      {"", ""},
      {"Done.", "Done."},
      {"trailing space ", "trailing space "},
      {"dash-", "dash-"},        // 0x2D
      {"slash/", "slash/."},     // 0x2F, just above the full stop
      {"paren)", "paren)"},      // 0x29
      {"version 2", "version 2."},
      {"エラー", "エラー."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(TApplication::ErrorBoxText(c.message), c.shown);
  }
}

TEST_F(MainWindow, ErrorInAHandlerIsShownAndTheWindowStaysUsable) {
  // A height whose measurement overflows: the build raises "Integer overflow".
  Form1->FontDialog1->Font()->SetHeight(-2000000000);
  Form1->Edit1->SetText("AA");
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  // Capturing the locals by reference is sound because the click below returns after the box has
  // been closed, while they are still in scope.
  onNextModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = static_cast<int>(box->buttons().size());
    box->button(QMessageBox::Ok)->click();
  });
  click(Form1->BitBtn1);
  // The box carries the application's title, not the longer caption of the form.
  EXPECT_EQ(title.toStdString(), Application->Title());
  EXPECT_EQ(text.toStdString(), "Integer overflow.");
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(label2(), "Label2");  // the handler stopped before the count

  // The same window then gets a usable font and text, to show that the error left nothing behind
  // that blocks a later build.
  Form1->FontDialog1->Font()->SetHeight(-160);
  Form1->Edit1->SetText("鸞");
  click(Form1->BitBtn1);
  EXPECT_EQ(label2(), std::to_string(countOf("鸞")));
}

TEST_F(MainWindow, HundredThousandCharactersShowOutOfResourcesAndKeepTheView) {
  // A good build comes first, so that there is a count and a picture the failed build must leave
  // alone.
  click(Form1->BitBtn1);  // "鸞驫"
  const std::string count = label2();
  // The picture is taken as an image, since images can be compared pixel by pixel.
  const QImage before = Form1->PaintBox3->Widget()->grab().toImage();
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "鸞";
  Form1->Edit1->SetText(text);
  // Both sizes are in bytes of UTF-8, three for each character, so 300000 here.
  EXPECT_EQ(Form1->Edit1->Text().size(), text.size());  // the edit box takes it all
  QString shown;
  closeNextErrorBox(shown);
  click(Form1->BitBtn1);
  EXPECT_EQ(shown.toStdString(), "Out of system resources.");
  EXPECT_EQ(label2(), count);
  // A forced repaint draws from the current outline. An equal picture shows that the old outline
  // is still in use, and not merely that old pixels were left on the screen.
  Form1->PaintBox3->Repaint();
  EXPECT_EQ(Form1->PaintBox3->Widget()->grab().toImage(), before);
}

// ---------------------------------------------------------------------------
// The description reader, on a small form of its own

class TTestForm : public TForm {
 public:
  // Null until the reader creates the object of the same name. A description without that object
  // leaves the pointer null, which the loops over several descriptions rely on.
  TEdit* Edit = nullptr;
  TBitBtn* Button = nullptr;
  // Counts the calls of EditChange, so a test can tell whether the reader fired the event.
  int changes = 0;
  void EditChange(TObject*) { ++changes; }
  explicit TTestForm(TComponent* AOwner) : TForm(AOwner) {}
  std::string ClassName() const override { return "TTestForm"; }
  // Ties the names used in a description to members of this class. The table is built on the first
  // call and then shared by all forms of the class. The type of a field counts as well: an object
  // named Edit of another class is an error.
  static const TPublished& Published() {
    static const TPublished p = TPublished()
                                    .Field("Edit", &TTestForm::Edit)
                                    .Field("Button", &TTestForm::Button)
                                    .Method("EditChange", &TTestForm::EditChange);
    return p;
  }
};

TEST(FormReader, ReadsTheDescriptionWithoutRunningChangeHandlers) {
  TTestForm form(nullptr);
  // The caption is joined from pieces over two lines: 'A', then after the plus sign 'B', then the
  // character with code 12354, then four quotes, which stand for one quote inside a string. The
  // OnChange line comes after Text, yet the handler must also stay silent for everything read
  // before it.
  ReadComponent(form, TTestForm::Published(),
                "object Test: TTestForm\n"
                "  Caption = 'A' + \n"
                "    'B'#12354''''\n"
                "  object Edit: TEdit\n"
                "    Text = 'typed'\n"
                "    OnChange = EditChange\n"
                "  end\n"
                "end\n",
                "TESTFORM");
  EXPECT_EQ(form.Name(), "Test");
  EXPECT_EQ(form.Caption(), "ABあ'");
  ASSERT_NE(form.Edit, nullptr);
  EXPECT_EQ(form.Edit->Parent(), &form);
  EXPECT_EQ(form.Edit->Text(), "typed");
  EXPECT_EQ(form.changes, 0);  // not while the description is read
  form.Edit->SetText("by code");
  EXPECT_EQ(form.changes, 1);  // but for every change afterwards
}

TEST(FormReader, ErrorsNameTheResourceTheLineAndTheName) {
  struct Case {
    const char* name;
    const char* text;
    // The last groups of cases tell two failures apart. "Value out of range" means the value
    // itself does not fit 32 bits; a font size counts by its height, as 1610612736 * 4/3 is 2^31.
    // "Integer overflow" means a sum does not fit: client width 2147483640 + 8 of frame, client
    // height 2147483621 + 27, left 2147483527 + an edit's default width of 121, and top 2000000000
    // + 147483648 each give 2^31.
    const char* message;
  } cases[] = {
      {"unknown class", "object Test: TTestForm\n  object Edit: TFancyEdit\n  end\nend\n",
       "Error reading TESTFORM line 2: class TFancyEdit not found"},
      {"unknown property", "object Test: TTestForm\n  Colour = clRed\nend\n",
       "Error reading TESTFORM line 2: property Colour not found in Test (TTestForm)"},
      {"unknown field", "object Test: TTestForm\n\n  object Other: TEdit\n  end\nend\n",
       "Error reading TESTFORM line 3: field Other not found in TTestForm"},
      {"field of another class", "object Test: TTestForm\n  object Edit: TBitBtn\n  end\nend\n",
       "Error reading TESTFORM line 2: field Edit is not of class TBitBtn"},
      {"unknown method", "object Test: TTestForm\n  object Edit: TEdit\n    OnChange = Missing\n  end\nend\n",
       "Error reading TESTFORM line 3: method Missing not found in TTestForm"},
      {"unknown event", "object Test: TTestForm\n  OnClick = EditChange\nend\n",
       "Error reading TESTFORM line 2: event OnClick not found in Test (TTestForm)"},
      {"bad value", "object Test: TTestForm\n  Left = 'left'\nend\n",
       "Error reading TESTFORM line 2: Invalid property value for Left in Test (TTestForm)"},
      {"bad identifier", "object Test: TTestForm\n  Color = clChartreuse\nend\n",
       "Error reading TESTFORM line 2: Invalid colour for Color in Test (TTestForm)"},
      {"wrong root class", "object Test: TOtherForm\nend\n",
       "Error reading TESTFORM line 1: class TOtherForm does not match TTestForm"},
      {"missing end", "object Test: TTestForm\n  Left = 1\n",
       "Error reading TESTFORM line 3: property name or \"end\" expected but the description ended"},
      {"unterminated string", "object Test: TTestForm\n  Caption = 'abc\nend\n",
       "Error reading TESTFORM line 2: unterminated string"},
      {"text after the end", "object Test: TTestForm\nend\nobject\n",
       "Error reading TESTFORM line 3: end of description expected but \"object\" was found"},
      // Every integer property is 32-bit: just past either end is an error, and
      // a wider number is never cut down to its low bits (4294967396 is not 100).
      {"width past 2^31", "object Test: TTestForm\n  Width = 2147483648\nend\n",
       "Error reading TESTFORM line 2: Value out of range for Width in Test (TTestForm)"},
      {"client width of 2^32 + 100", "object Test: TTestForm\n  ClientWidth = 4294967396\nend\n",
       "Error reading TESTFORM line 2: Value out of range for ClientWidth in Test (TTestForm)"},
      {"font height below -2^31", "object Test: TTestForm\n  Font.Height = -2147483649\nend\n",
       "Error reading TESTFORM line 2: Value out of range for Font.Height in Test (TTestForm)"},
      {"font size whose height passes 2^31", "object Test: TTestForm\n  Font.Size = 1610612736\nend\n",
       "Error reading TESTFORM line 2: Value out of range for Font.Size in Test (TTestForm)"},
      {"font size whose height passes -2^31", "object Test: TTestForm\n  Font.Size = -1610612736\nend\n",
       "Error reading TESTFORM line 2: Value out of range for Font.Size in Test (TTestForm)"},
      {"tag below -2^31", "object Test: TTestForm\n  Tag = -2147483649\nend\n",
       "Error reading TESTFORM line 2: Value out of range for Tag in Test (TTestForm)"},
      {"pixels per inch past 2^32", "object Test: TTestForm\n  PixelsPerInch = 4294967392\nend\n",
       "Error reading TESTFORM line 2: Value out of range for PixelsPerInch in Test (TTestForm)"},
      {"colour past 2^31", "object Test: TTestForm\n  Color = 4294967295\nend\n",
       "Error reading TESTFORM line 2: Value out of range for Color in Test (TTestForm)"},
      // Sizes that fit alone but not with what is added to them.
      {"client width plus the frame", "object Test: TTestForm\n  ClientWidth = 2147483640\nend\n",
       "Error reading TESTFORM line 2: Integer overflow for ClientWidth in Test (TTestForm)"},
      {"client height plus the frame", "object Test: TTestForm\n  ClientHeight = 2147483621\nend\n",
       "Error reading TESTFORM line 2: Integer overflow for ClientHeight in Test (TTestForm)"},
      {"left plus the width", "object Test: TTestForm\n  object Edit: TEdit\n    Left = 2147483527\n  end\nend\n",
       "Error reading TESTFORM line 3: Integer overflow for Left in Edit (TEdit)"},
      {"top plus a new height", "object Test: TTestForm\n  Top = 2000000000\n  Height = 147483648\nend\n",
       "Error reading TESTFORM line 3: Integer overflow for Height in Test (TTestForm)"},
      // An empty control's last pixel is one before its top.
      {"empty control at -2^31", "object Test: TTestForm\n  object Edit: TEdit\n    Height = 0\n    Top = -2147483648\n  end\nend\n",
       "Error reading TESTFORM line 4: Integer overflow for Top in Edit (TEdit)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new form for each case, since an error can stop the reader when the form is already partly
    // filled.
    TTestForm form(nullptr);
    try {
      ReadComponent(form, TTestForm::Published(), c.text, "TESTFORM");
      // Reached when no error was raised. It records the failure and lets the remaining cases run.
      // Only EReadError is caught, so an exception of another type fails the test as a whole.
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

TEST(FormReader, SizesJustInsideTheRangeAreReadAndEveryFarEdgeFits) {
  // The counterparts of the overflow cases, one step inside the limit: 2147483639 + 8 and
  // 2147483526 + 121 both give 2^31 - 1, and 1610612735 * 4/3 is 2147483646.67, which rounds to
  // 2^31 - 1. Aligned controls that do not fit are cut at the edge instead of raising an error;
  // for the bottom-aligned pair the upper one must end exactly at -2^31.
  struct Case {
    const char* name;
    const char* text;
    std::function<void(TTestForm&)> check;
  } cases[] = {
      {"client width that fills 32 bits with the frame", "object Test: TTestForm\n  ClientWidth = 2147483639\nend\n",
       [](TTestForm& f) { EXPECT_EQ(f.Width(), INT32_MAX); }},
      {"edit whose right edge is 2^31 - 1",
       "object Test: TTestForm\n  object Edit: TEdit\n    Left = 2147483526\n  end\nend\n",
       [](TTestForm& f) { EXPECT_EQ(f.Edit->Left(), 2147483526); }},
      {"empty edit one above -2^31",
       "object Test: TTestForm\n  object Edit: TEdit\n    Height = 0\n    Top = -2147483647\n  end\nend\n",
       [](TTestForm& f) { EXPECT_EQ(f.Edit->Top(), -2147483647); }},
      {"font size whose height is 2^31 - 1",
       "object Test: TTestForm\n  object Edit: TEdit\n    Font.Size = 1610612735\n  end\nend\n",
       [](TTestForm& f) { EXPECT_EQ(f.Edit->Font()->Height(), -INT32_MAX); }},
      {"font height of -2^31",
       "object Test: TTestForm\n  object Edit: TEdit\n    Font.Height = -2147483648\n  end\nend\n",
       [](TTestForm& f) { EXPECT_EQ(f.Edit->Font()->Height(), INT32_MIN); }},
      // Two top-aligned controls taller than 2^31 together: the second starts
      // below the first and is cut at the 32-bit edge.
      {"top-aligned controls past 2^31 together",
       "object Test: TTestForm\n"
       "  object Edit: TEdit\n    Align = alTop\n    Height = 2147483000\n  end\n"
       "  object Button: TBitBtn\n    Height = 2147483000\n    Align = alTop\n  end\n"
       "end\n",
       [](TTestForm& f) {
         // The second control starts where the first ends and keeps what is left below 2^31:
         // 2147483647 - 2147483000 = 647.
         EXPECT_EQ(f.Button->Top(), 2147483000);
         EXPECT_EQ(f.Button->Height(), 647);
       }},
      {"bottom-aligned controls past 2^31 together",
       "object Test: TTestForm\n"
       "  object Edit: TEdit\n    Align = alBottom\n    Height = 2147483000\n  end\n"
       "  object Button: TBitBtn\n    Height = 2147483000\n    Align = alBottom\n  end\n"
       "end\n",
       [](TTestForm& f) { EXPECT_EQ(std::min(f.Edit->Top(), f.Button->Top()), INT32_MIN); }},
      {"left-aligned controls past 2^31 together",
       "object Test: TTestForm\n"
       "  object Edit: TEdit\n    Align = alLeft\n    Width = 2000000000\n  end\n"
       "  object Button: TBitBtn\n    Width = 2000000000\n    Align = alLeft\n  end\n"
       "end\n",
       [](TTestForm& f) {
         EXPECT_EQ(f.Button->Left(), 2000000000);
         // The same cut sideways: 2147483647 - 2000000000 = 147483647.
         EXPECT_EQ(f.Button->Width(), 147483647);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestForm form(nullptr);
    // The check dereferences the controls the description creates, so the case must not go on
    // after a failed read.
    ASSERT_NO_THROW(ReadComponent(form, TTestForm::Published(), c.text, "TESTFORM"));
    c.check(form);
    for (TControl* control : {static_cast<TControl*>(&form), static_cast<TControl*>(form.Edit),
                              static_cast<TControl*>(form.Button)}) {
      // Most of these descriptions leave out at least one of the two controls.
      if (!control) continue;
      SCOPED_TRACE(control->Name());
      // Added in 64 bits, so that an edge beyond the range shows up as a large number instead of
      // overflowing in the check itself.
      EXPECT_LE(std::int64_t{control->Left()} + control->Width(), INT32_MAX);
      EXPECT_LE(std::int64_t{control->Top()} + control->Height(), INT32_MAX);
    }
  }
}

// A description sets a font one field at a time; whichever order the fields,
// the other properties and the children come in, every widget ends with the
// font a control gets when the same font is assigned to it at run time.
TEST(FormReader, FontsReadFieldByFieldReachEveryWidget) {
  // Builds the expected font by the same setters for every case. The table below borrows plain
  // pointers to the results, so the two fonts have to outlive it.
  auto fontOf = [](BYTE charset, int height, const char* name, TFontStyles style) {
    auto f = std::make_unique<TFont>();
    f->SetCharset(charset);
    f->SetHeight(height);
    f->SetName(name);
    f->SetStyle(style);
    return f;
  };
  const auto serifBold = fontOf(SHIFTJIS_CHARSET, -13, "DejaVu Serif", fsBold);
  // Some descriptions that expect this font have no charset line. They match only because a font
  // that is not told otherwise has DEFAULT_CHARSET.
  const auto monoItalic = fontOf(DEFAULT_CHARSET, -21, "DejaVu Sans Mono", fsItalic);
  struct Case {
    const char* name;
    const char* text;
    const TFont* form;  // null: the form has no font fields and keeps the toolkit's font
    const TFont* edit;
  } cases[] = {
      {"form's fields, then a child that inherits them",
       "object Test: TTestForm\n  Font.Charset = SHIFTJIS_CHARSET\n  Font.Height = -13\n"
       "  Font.Name = 'DejaVu Serif'\n  Font.Style = [fsBold]\n  object Edit: TEdit\n  end\nend\n",
       serifBold.get(), serifBold.get()},
      {"form's fields after its child",
       "object Test: TTestForm\n  object Edit: TEdit\n  end\n  Font.Charset = SHIFTJIS_CHARSET\n"
       "  Font.Height = -13\n  Font.Name = 'DejaVu Serif'\n  Font.Style = [fsBold]\nend\n",
       serifBold.get(), serifBold.get()},
      {"a child's own fields, then another property",
       "object Test: TTestForm\n  object Edit: TEdit\n    Font.Height = -21\n    Font.Name = 'DejaVu Sans Mono'\n"
       "    Font.Style = [fsItalic]\n    Text = 'abc'\n  end\nend\n",
       nullptr, monoItalic.get()},
      {"a child's own fields last",
       "object Test: TTestForm\n  object Edit: TEdit\n    Text = 'abc'\n    Font.Height = -21\n"
       "    Font.Name = 'DejaVu Sans Mono'\n    Font.Style = [fsItalic]\n  end\nend\n",
       nullptr, monoItalic.get()},
      {"a child's own fields beside the form's",
       "object Test: TTestForm\n  Font.Charset = SHIFTJIS_CHARSET\n  Font.Height = -13\n"
       "  Font.Name = 'DejaVu Serif'\n  Font.Style = [fsBold]\n  object Edit: TEdit\n    Font.Charset = DEFAULT_CHARSET\n"
       "    Font.Height = -21\n    Font.Name = 'DejaVu Sans Mono'\n    Font.Style = [fsItalic]\n  end\nend\n",
       serifBold.get(), monoItalic.get()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestForm form(nullptr);
    ASSERT_NO_THROW(ReadComponent(form, TTestForm::Published(), c.text, "TESTFORM"));
    ASSERT_NE(form.Edit, nullptr);
    // The yardstick: a form and an edit box that get the complete font in one assignment. The edit
    // box has no parent, so nothing inherited can hide a difference.
    TTestForm formAtRunTime(nullptr);
    if (c.form) formAtRunTime.Font()->Assign(*c.form);
    TEdit editAtRunTime(nullptr);
    editAtRunTime.Font()->Assign(*c.edit);
    // The first two checks compare the logical fonts and the next two the fonts the Qt widgets
    // really use. A widget that missed the last field read would pass the former and fail the
    // latter.
    EXPECT_EQ(form.Font()->LogFont(), formAtRunTime.Font()->LogFont());
    EXPECT_EQ(form.Edit->Font()->LogFont(), c.edit->LogFont());
    EXPECT_EQ(form.Widget()->font(), formAtRunTime.Widget()->font());
    EXPECT_EQ(form.Edit->Widget()->font(), editAtRunTime.Widget()->font());
    // Qt takes a positive pixel size where the logical font has a negative height, so -21 becomes
    // 21.
    EXPECT_EQ(form.Edit->Widget()->font().pixelSize(), -c.edit->Height());
    EXPECT_EQ(form.Edit->Widget()->font().bold(), (c.edit->Style() & fsBold) != 0);
    EXPECT_EQ(form.Edit->Widget()->font().italic(), (c.edit->Style() & fsItalic) != 0);
  }
}

// ---------------------------------------------------------------------------
// Caption, start-up and shutdown

TEST_F(MainWindow, CaptionNamesTitleVersionAndForm) {
  // The version macro is joined to the literals around it at compile time, so it has to be a
  // string literal.
  EXPECT_EQ(Form1->Caption(), Application->Title() + " Ver." TRESSALT_VERSION " - Form1");
  EXPECT_EQ(Form1->Widget()->windowTitle().toStdString(), Form1->Caption());
}

TEST(Title, DerivedFromTheExecutablesName) {
  // The directory goes, and the name is cut at its first dot, so "outline.viewer.bin" gives
  // "outline". A name all in capitals keeps just the first one, as "MY" becomes "My"; the other
  // names keep their case.
  struct Case {
    const char* path;
    const char* title;
  } cases[] = {
      {"/usr/bin/Tressalt", "Tressalt"},
      {"/opt/TRESSALT.EXE", "Tressalt"},
      {"/a/b/outline.viewer.bin", "outline"},
      {"/x/MY.PROG", "My"},
      {"Plain", "Plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(TitleFromFileName(c.path), c.title) << c.path;
}

TEST(StartUp, MainWindowIsTheFirstFormAndShutdownFreesTheOutline) {
  // Holds only if every window made earlier in the same process has been freed.
  EXPECT_EQ(Application->MainForm(), nullptr);
  Application->CreateForm(Form1);
  EXPECT_EQ(Application->MainForm(), Form1);
  ASSERT_NE(FontOutLine, nullptr);
  TForm1* second = nullptr;
  // Both windows share the global FontOutLine. Creating the second replaces it and freeing the
  // second clears it, so the first window's outline is kept here and put back before Form1 is
  // freed, for its FormDestroy to release.
  TFontOutLine* first = FontOutLine;
  Application->CreateForm(second);
  EXPECT_EQ(Application->MainForm(), Form1);  // still the first one
  Free(second);
  FontOutLine = first;
  Free(Form1);
  Form1 = nullptr;
  EXPECT_EQ(FontOutLine, nullptr);  // FormDestroy ran
  EXPECT_EQ(Application->MainForm(), nullptr);
}

// The main window whose FormCreate, once it has done its work, raises an error.
class TForm1FailingCreate : public TForm1 {
 public:
  explicit TForm1FailingCreate(TComponent* AOwner) : TForm1(AOwner) {
    // The handler already set by TForm1 is copied into the lambda before OnCreate is overwritten,
    // so it still runs first. This is done in the constructor because CreateForm fires the event
    // before the caller gets a chance to change it.
    OnCreate = [create = OnCreate](TObject* sender) {
      create(sender);
      throw EOutOfMemory();
    };
  }
};

TEST(StartUp, ErrorInFormCreateIsShownAndTheWindowStillOpensAsTheMainForm) {
  ASSERT_EQ(Application->MainForm(), nullptr);
  QString shown;
  // Registered before CreateForm, which shows the error box itself and returns once the box is
  // closed. The exception does not reach the caller.
  closeNextErrorBox(shown);
  TForm1FailingCreate* form = nullptr;
  Application->CreateForm(form);
  EXPECT_EQ(shown.toStdString(), "Out of memory.");
  EXPECT_EQ(Application->MainForm(), form);
  EXPECT_NE(FontOutLine, nullptr);  // what FormCreate did before the error stays
  form->Show();
  QApplication::processEvents();
  EXPECT_TRUE(form->Widget()->isVisible());
  EXPECT_EQ(form->Caption(), Application->Title() + " Ver." TRESSALT_VERSION " - Form1");
  // The form is freed by hand, as this test does not use the fixture. The outline made before the
  // error is released like that of a normal window.
  Free(form);
  EXPECT_EQ(FontOutLine, nullptr);
  EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(StartUp, ComStartsBeforeTheWindowAndStopsAfterFormDestroy) {
  // The program's steps around its main window, in the order main takes them.
  ASSERT_EQ(ext::CoInitializeDepth(), 0);
  InfoInitialization();
  EXPECT_EQ(ext::CoInitializeDepth(), 1);
  Application->CreateForm(Form1);
  // Starts at -1, so that a handler which did not run can be told from one that found COM already
  // stopped, at depth 0.
  int depthInFormDestroy = -1;
  // Wraps the form's own handler and reads the depth after it, so COM is shown to be up through
  // the whole of FormDestroy.
  Form1->OnDestroy = [destroy = Form1->OnDestroy, &depthInFormDestroy](TObject* sender) {
    destroy(sender);
    depthInFormDestroy = ext::CoInitializeDepth();
  };
  Free(Form1);  // as DoneApplication frees the forms
  Form1 = nullptr;
  EXPECT_EQ(FontOutLine, nullptr);  // FormDestroy ran
  EXPECT_EQ(depthInFormDestroy, 1);  // COM still up while the window goes
  // Must follow the freeing of the form; the other way round, the depth seen in FormDestroy would
  // be 0.
  InfoFinalization();
  EXPECT_EQ(ext::CoInitializeDepth(), 0);
}

TEST(Com, CountsInitialisationsPerThread) {
  // The first call on a thread returns S_OK and a repeated one S_FALSE, which still counts as a
  // success and needs its own CoUninitialize. After two of those the count is back at 0, so the
  // next call returns S_OK again.
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  CoUninitialize();
  CoUninitialize();
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
}

}  // namespace
