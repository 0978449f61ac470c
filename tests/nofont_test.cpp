// The main window on a system without a single font: the graphics layer can
// measure nothing, yet every label keeps a size in which its text is drawn.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <cstdlib>

#include "Unit1.h"

namespace {

// Set before main, so before fontconfig or the toolkit reads a configuration.
const int noFonts = setenv("FONTCONFIG_FILE", NO_FONTS_CONF, 1);

TEST(NoFonts, LabelsKeepAUsableSizeAndShowTheCount) {
  ASSERT_EQ(noFonts, 0);
  Application->CreateForm(Form1);
  Form1->Show();
  QApplication::processEvents();
  Form1->BitBtn1->Click();
  EXPECT_EQ(Form1->Label2->Caption(), std::to_string(FontOutLine->FCount));
  for (TLabel* label : {Form1->Label1, Form1->Label2}) {
    SCOPED_TRACE(label->Name());
    const QWidget* w = label->Widget();
    const QSize needed = w->fontMetrics().size(Qt::TextSingleLine, static_cast<const QLabel*>(w)->text());
    EXPECT_GE(label->Width(), needed.width());
    EXPECT_GE(label->Height(), needed.height());
    EXPECT_GT(label->Height(), 0);
    EXPECT_EQ(w->size(), QSize(label->Width(), label->Height()));
  }
  Free(Form1);
  Form1 = nullptr;
}

}  // namespace
