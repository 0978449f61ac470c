// The window as a workbench, offscreen: the view after builds and under a
// resting mouse, the saved picture's pixels, the empty text's outline, and
// what makes the window's features found (tool tip, key list, menu toggles).

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <functional>
#include <string>

#include "Inspector.h"
#include "Unit1.h"
#include "support.h"

namespace {

// The window with the test face at a height of -100: "A" is the square
// M 10,80 L 10,30 L 60,30 L 60,80 Z, one glyph every 60 pixels.
class Workbench : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::registerTestFonts();
    Application->CreateForm(Form1);
    Form1->Show();
    TFont* f = Form1->FontDialog1->Font();
    f->SetName("Tressalt Quad");
    f->SetHeight(-100);
    f->SetCharset(DEFAULT_CHARSET);
    QApplication::processEvents();
  }
  void TearDown() override {
    Free(Form1);
    Form1 = nullptr;
  }
  void build(const std::string& text) {
    Form1->Edit1->SetText(text);
    QTest::mouseClick(Form1->BitBtn1->Widget(), Qt::LeftButton);
  }
  TInspector& inspector() { return *Form1->Inspector; }
  QWidget* box() { return Form1->PaintBox3->Widget(); }
};

// ---------------------------------------------------------------------------
// Faults of the view

TEST_F(Workbench, ABuildThatLeavesNothingInViewBringsTheLinesStartBack) {
  const struct {
    const char* name;
    double scale;
  } cases[] = {{"at scale 1", 1}, {"zoomed", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    inspector().ActualSize();
    build(std::string(200, 'A'));
    inspector().SetTransform({c.scale, 0, 0});
    inspector().GoEnd();
    build("A");
    // Some point of the new line lies inside the view.
    const ViewTransform& t = inspector().Transform();
    bool seen = false;
    for (int i = 0; i < FontOutLine->FCount; ++i) {
      const double x = t.ToViewX(FontOutLine->FPoints[i].X), y = t.ToViewY(FontOutLine->FPoints[i].Y);
      seen |= x >= 0 && x < Form1->PaintBox3->Width() && y >= 0 && y < Form1->PaintBox3->Height();
    }
    EXPECT_TRUE(seen);
    if (c.scale == 1) {
      EXPECT_TRUE(inspector().Plain());  // the plain view's own placement
    }
  }
  // A build that keeps part of the line in view keeps the place.
  build(std::string(200, 'A'));
  inspector().GoEnd();
  const double end = inspector().Transform().OffsetX;
  build(std::string(199, 'A'));
  EXPECT_EQ(inspector().Transform().OffsetX, end);
}

TEST_F(Workbench, TheReadOutFollowsTheViewMovingUnderARestingMouse) {
  const struct {
    const char* name;
    std::function<void(TInspector&)> move;
  } moves[] = {
      {"zoom key", [](TInspector& i) { i.KeyDown(VK_ADD, 0); }},
      {"wheel", [](TInspector& i) { i.MouseWheel(0, 480, 300, 150); }},
      {"arrow key pans", [](TInspector& i) { i.KeyDown(VK_LEFT, 0); }},
      {"page key", [](TInspector& i) { i.KeyDown(VK_NEXT, 0); }},
  };
  for (const auto& m : moves) {
    SCOPED_TRACE(m.name);
    build("AB");
    inspector().ActualSize();
    QTest::mouseMove(box(), {11, 31});
    ASSERT_EQ(inspector().Hovered(), 1);
    m.move(inspector());
    // The point under the mouse now, whatever it is.
    EXPECT_EQ(inspector().Hovered(), inspector().HitTest(11, 31));
    EXPECT_NE(inspector().ReadoutPoint(), 1);
  }
}

TEST_F(Workbench, SteppingWithTheKeysMovesTheReadOutUnderARestingMouse) {
  build("AB");
  QTest::mouseMove(box(), {300, 150});
  QTest::mouseMove(box(), {11, 31});
  ASSERT_EQ(inspector().Hovered(), 1);
  QTest::mouseClick(box(), Qt::LeftButton, Qt::NoModifier, {11, 31});
  ASSERT_EQ(inspector().Pinned(), 1);
  QTest::keyClick(box(), Qt::Key_Right);
  EXPECT_EQ(inspector().Pinned(), 2);
  EXPECT_EQ(inspector().ReadoutPoint(), 2);
  QTest::keyClick(box(), Qt::Key_Right);
  EXPECT_EQ(inspector().ReadoutPoint(), 3);
  // Moving the mouse gives the read-out back to the point under it.
  QTest::mouseMove(box(), {12, 31});
  EXPECT_EQ(inspector().ReadoutPoint(), 1);
}

TEST_F(Workbench, AnEmptyTextHasNoPointsInAnUnderlinedOrStruckOutFont) {
  const struct {
    const char* name;
    bool underline, strikeOut;
  } fonts[] = {{"underline", true, false}, {"strike-out", false, true}, {"both", true, true}};
  for (const auto& f : fonts) {
    SCOPED_TRACE(f.name);
    TFont* font = Form1->FontDialog1->Font();
    font->SetStyle((f.underline ? fsUnderline : 0u) | (f.strikeOut ? fsStrikeOut : 0u));
    build("");
    EXPECT_EQ(Form1->Label2->Caption(), "0");
    // A text of spaces keeps its bands: four points each.
    build("  ");
    EXPECT_EQ(FontOutLine->FCount, 4 * (f.underline + f.strikeOut));
  }
}

// Scale 1 saves the pixels the screen shows; at a pixel ratio of 2 (the run
// of this test with QT_SCALE_FACTOR=2) that is twice the view's size.
TEST_F(Workbench, PngAtScaleOneHasThePixelsTheScreenShows) {
  build("A");
  inspector().SetOverlay(ovHandles, true);
  const double ratio = box()->devicePixelRatioF();
  const std::string file = testing_support::writeTempFile("shown.png", "");
  inspector().SavePng(file, 1);
  const QImage img(QString::fromStdString(file));
  EXPECT_EQ(img.width(), static_cast<int>(Form1->PaintBox3->Width() * ratio));
  EXPECT_EQ(img.height(), static_cast<int>(Form1->PaintBox3->Height() * ratio));
  if (ratio == 1) GTEST_SKIP() << "at pixel ratio 1; the QT_SCALE_FACTOR=2 run checks ratio 2";
}

}  // namespace
