// The window as a workbench, offscreen: the view after builds and under a
// resting mouse, the saved picture's pixels, the empty text's outline, and
// what makes the window's features found (tool tip, key list, menu toggles).

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <string>

#include "Catalogues.h"
#include "Inspector.h"
#include "Unit1.h"
#include "Workbench.h"
#include "support.h"
#include <cstdio>
#include <fstream>
#include <sstream>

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

// ---------------------------------------------------------------------------
// Settings and export: the same bytes as outline-points

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << command;
  }
  return out;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// outline-points with the window's font and the given options, as JSON.
std::string outlinePointsJson(const std::string& options, const std::string& text) {
  return run(std::string("'") + OUTLINE_POINTS + "' --face 'Tressalt Quad' --height -100 --charset 1 --format json " +
             options + " -- '" + text + "'");
}

const std::string kFonts = TEST_FONT_DIR;

TEST_F(Workbench, AFontFileOpenedAnyWayBuildsWhatTheCommandLineBuilds) {
  const std::string file = kFonts + "/TressaltTest-Cubic.otf";
  // Letters of the face only: a character it lacks falls back to a face that
  // fontconfig ranks differently in this process and in outline-points.
  const std::string want = outlinePointsJson("--font-file '" + file + "'", "A");
  const struct {
    const char* name;
    std::function<void()> open;
  } ways[] = {
      {"settings", [&] { Form1->Settings()->OpenFontFile(file); }},
      {"drop", [&] { DropFilesOn(Form1, {file}); }},
      {"command line", [&] { Form1->OpenFontFile(file); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.name);
    Form1->Edit1->SetText("A");
    Form1->Settings()->UseInstalledFamily();
    w.open();
    EXPECT_EQ(Form1->FontDialog1->Font()->Options().fontFile, file);
    EXPECT_EQ(inspector().PointListJson(), want);
  }
  EXPECT_EQ(Form1->Settings()->RecentFiles().front(), file);
  // A file that is no font changes nothing and says why.
  const std::string before = inspector().PointListJson();
  EXPECT_THROW(Form1->Settings()->OpenFontFile(testing_support::writeTempFile("nofont.ttf", "not a font")), Exception);
  EXPECT_EQ(inspector().PointListJson(), before);
}

TEST_F(Workbench, EachSettingGivesTheCommandLinesList) {
  const std::string var = kFonts + "/TressaltTest-Var.ttf", liga = kFonts + "/TressaltTest-Liga.ttf";
  const struct {
    const char* name;
    std::string file;
    std::function<void(TSettingsForm&)> set;
    std::string options;
  } cases[] = {
      {"slider", var, [](TSettingsForm& s) {
         ASSERT_FALSE(s.AxisBars.empty());
         s.AxisBars[0]->SetPosition((s.AxisBars[0]->Min() + s.AxisBars[0]->Max()) / 2);
       }, ""},
      {"feature off", liga, [](TSettingsForm& s) {
         ASSERT_GT(s.FeatureList->ItemCount(), 0);
         s.FeatureList->SetState(0, TCheckState::On);
       }, ""},
      {"spacing", liga, [](TSettingsForm& s) { s.SpacingEdit->SetText("7"); }, "--letter-spacing 7"},
      {"language", liga, [](TSettingsForm& s) { s.LanguageEdit->SetText("tr"); }, "--language tr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Form1->Edit1->SetText("A");
    TSettingsForm& s = *Form1->Settings();
    s.UseInstalledFamily();
    s.OpenFontFile(c.file);
    const std::string plain = inspector().PointListJson();
    c.set(s);
    const ext::FontOptions& o = Form1->FontDialog1->Font()->Options();
    std::string options = "--font-file '" + c.file + "' " + c.options;
    if (!o.variations.empty()) options += " --var " + o.variations;
    if (!o.features.empty()) options += " --features " + o.features;
    EXPECT_EQ(inspector().PointListJson(), outlinePointsJson(options, "A")) << options;
    if (std::string(c.name) == "slider") {
      EXPECT_NE(inspector().PointListJson(), plain);
    }
  }
}

TEST_F(Workbench, TheExportDialogsCommandLineWritesTheWindowsBytes) {
  // The face from its file, which outline-points can open too.
  Form1->Edit1->SetText("AB");
  Form1->Settings()->OpenFontFile(kFonts + "/TressaltTest-Quad.ttf");
  TExportForm& e = *Form1->Export();
  const struct {
    // Index in the format list: text json csv svg svg-path dxf pdf. The view's
    // SVG (3) takes its background from the desktop's colours, which a window
    // and a command line read differently, so it is left out here.
    int format;
    int units;   // px font pt mm em
    bool unite, orient;
  } cases[] = {{0, 0, false, false}, {1, 1, false, false}, {2, 3, false, false},
               {4, 2, true, true},   {5, 3, false, false}, {6, 0, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    e.FormatBox->SetItemIndex(c.format);
    e.UnitsBox->SetItemIndex(c.units);
    e.UnionCheck->SetChecked(c.unite);
    e.OrientCheck->SetChecked(c.orient);
    e.Update();
    const std::string file = testing_support::writeTempFile("export.out", "");
    e.SaveTo(file);
    std::string command = e.CommandEdit->Text();
    ASSERT_EQ(command.rfind("outline-points ", 0), 0u);
    command = std::string("'") + OUTLINE_POINTS + "'" + command.substr(std::string("outline-points").size());
    // A PDF names the second it was made in, which two writers may not share.
    const auto timeless = [](std::string bytes) {
      const std::size_t at = bytes.find("/CreationDate (D:");
      if (at != std::string::npos) bytes.erase(at, bytes.find(')', at) - at);
      return bytes;
    };
    EXPECT_EQ(timeless(readFile(file)), timeless(run(command))) << command;
  }
}

TEST_F(Workbench, UnitsChangeTheReadOutAsTheCommandLinesUnitsDo) {
  build("A");
  // Point 1 is (10, 30) in pixels: at 100 pixels an em of 1000 units, (100, 500)
  // in font units from the baseline at 80.
  inspector().SetReadoutUnits(exporter::Units::Font);
  EXPECT_EQ(inspector().ReadoutLines(1)[1], "x 100  y 500 font");
  inspector().SetReadoutUnits(exporter::Units::Px);
  EXPECT_EQ(inspector().ReadoutLines(1)[1], "x 10  y 30");
  // With point 0 pinned, the read-out of point 2 measures from it.
  inspector().Pin(0);
  const std::vector<std::string> lines = inspector().ReadoutLines(2);
  EXPECT_EQ(lines.back(), "from #0: dx 50  dy -50  distance 70.71 px  angle 45.0°");
}

TEST_F(Workbench, BackReturnsToThePreviousZoomAndPlace) {
  build("AB");
  inspector().ZoomIn();
  const ViewTransform zoomed = inspector().Transform();
  inspector().GoEnd();
  ASSERT_TRUE(inspector().Back());
  EXPECT_EQ(inspector().Transform().OffsetX, zoomed.OffsetX);
  EXPECT_EQ(inspector().Transform().Scale, zoomed.Scale);
  ASSERT_TRUE(inspector().Back());
  EXPECT_TRUE(inspector().Transform().IsIdentity());
  EXPECT_FALSE(inspector().Back());
}

TEST_F(Workbench, TheWindowTellsOfItsMenuAndKeys) {
  EXPECT_NE(box()->toolTip().toStdString().find("F1"), std::string::npos);
  QTest::keyClick(Form1->Edit1->Widget(), Qt::Key_F1);
  EXPECT_TRUE(Form1->KeyList()->Widget()->isVisible());
  for (const auto& [key, what] : TKeyListForm::Keys())
    EXPECT_NE(Form1->KeyList()->List->Caption().find(key), std::string::npos) << key;
  // The toggles show a check box even when off.
  TMenuItem* numbers = inspector().Menu()->Items()->Find("点の番号");
  ASSERT_NE(numbers, nullptr);
  EXPECT_TRUE(numbers->Checkable());
  EXPECT_FALSE(numbers->Checked());
}

TEST_F(Workbench, TheMenuSpeaksTheLocalesLanguageAndTheMainWindowKeepsItsCaptions) {
  const std::string caption = Form1->Caption(), button = Form1->BitBtn1->Caption();
  const struct {
    const char* locale;
    const char* loaded;
    const char* numbers;  // the overlay toggle's caption
    const char* hintStart;
    const char* ligatures;  // the liga feature's row in the settings
  } cases[] = {{"en_US.UTF-8", "en", "Point numbers", "Right-click", "liga  Standard ligatures"},
               {"ja_JP.UTF-8", "ja", "点の番号", "右クリック", "liga  標準の合字"},
               {"C", "", "点の番号", "右クリック", "liga  標準の合字"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(LoadTranslations(Catalogues(), c.locale), c.loaded);
    Free(Form1);
    Application->CreateForm(Form1);
    EXPECT_NE(inspector().Menu()->Items()->Find(c.numbers), nullptr);
    EXPECT_EQ(box()->toolTip().toStdString().rfind(c.hintStart, 0), 0u);
    EXPECT_EQ(Form1->Caption(), caption);
    EXPECT_EQ(Form1->BitBtn1->Caption(), button);
    Form1->OpenFontFile(kFonts + "/TressaltTest-Liga.ttf");
    Form1->ShowSettings();
    const TCheckListBox& features = *Form1->Settings()->FeatureList;
    std::vector<std::string> rows;
    for (int i = 0; i < features.ItemCount(); ++i) rows.push_back(features.Item(i));
    EXPECT_NE(std::find(rows.begin(), rows.end(), c.ligatures), rows.end()) << testing::PrintToString(rows);
  }
  LoadTranslations(Catalogues(), "C");
}

TEST_F(Workbench, ZoomAndPointerShowInACornerOnlyAwayFromTheDefaultPlacement) {
  build("A");
  const int h = box()->height();
  auto corner = [&] {
    const QImage img = box()->grab().toImage();
    int n = 0;  // the read-out's black frame in the bottom-left corner
    for (int x = 0; x < 40; ++x) n += img.pixelColor(x, h - 1) == QColor(Qt::black);
    return n;
  };
  EXPECT_EQ(corner(), 0);
  inspector().ZoomIn();
  EXPECT_GT(corner(), 30);
  ASSERT_TRUE(inspector().Back());
  EXPECT_EQ(corner(), 0);
}

TEST_F(Workbench, SavedJsonUsesTheUnitsTheSettingsChose) {
  const std::string font = kFonts + "/TressaltTest-Cubic.otf";
  Form1->Edit1->SetText("A");
  Form1->Settings()->OpenFontFile(font);
  Form1->Settings()->SetUnits(exporter::Units::Mm);
  EXPECT_EQ(Form1->Export()->Job().units, exporter::Units::Mm);
  const std::string file = testing_support::writeTempFile("units.json", "");
  inspector().SaveJson(file);
  EXPECT_EQ(readFile(file), outlinePointsJson("--font-file '" + font + "' --units mm", "A"));
}

}  // namespace
