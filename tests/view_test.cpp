// The outline view, offscreen: pixels grabbed from the real form's paint box.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "export/export.h"
#include "Unit1.h"
#include "support.h"
#include "vcl/qt_bridge.h"
#include "vcl/stroke_memo.h"
#include "win32/shortcuts.h"

namespace {

constexpr COLORREF kRed = 0x0000FF, kBlue = 0xFF0000, kBlack = 0;

COLORREF pixel(const QImage& img, int x, int y) {
  const QRgb c = img.pixel(x, y);
  return COLORREF(qRed(c)) | (COLORREF(qGreen(c)) << 8) | (COLORREF(qBlue(c)) << 16);
}

class OutlineView : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::registerTestFonts();
    Application->CreateForm(Form1);
    Form1->Show();
    // The test face at a height of -100: a point (x, y) in font units lands on
    // pixel (x / 10, 80 - y / 10).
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
  void build(const char* text) {
    Form1->Edit1->SetText(text);
    QTest::mouseClick(Form1->BitBtn1->Widget(), Qt::LeftButton);
  }
  QImage view() { return Form1->PaintBox3->Widget()->grab().toImage(); }
  COLORREF face() const { return ColorToRGB(clBtnFace); }

  // Where the box is rendered into an image a little larger than itself: an
  // offset, a part of it (all of it when empty) and a pixel ratio.
  struct Placement {
    const char* name;
    QPoint offset;
    QRegion part;
    double ratio;
  };
  static std::vector<Placement> placements() {
    return {
        {"whole view", {0, 0}, {}, 1},
        {"at an offset", {7, 5}, {}, 1},
        {"part of it", {3, 2}, QRegion(QRect(10, 20, 93, 41)) + QRegion(QRect(150, 2, 31, 77)), 1},
        {"pixel ratio 2", {4, 1}, {}, 2},
        {"pixel ratio 2, part", {0, 0}, QRegion(QRect(11, 13, 64, 50)), 2},
    };
  }
  // The box rendered so into a green image of the format, as 32-bit pixels.
  static QImage render(const Placement& at, QImage::Format format) {
    QWidget* box = Form1->PaintBox3->Widget();
    QImage img((box->size() + QSize(12, 12)) * at.ratio, format);
    img.setDevicePixelRatio(at.ratio);
    img.fill(Qt::green);
    box->render(&img, at.offset, at.part);
    return img.convertToFormat(QImage::Format_RGB32);
  }
  static int differing(const QImage& a, const QImage& b) {
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) differ += a.pixel(x, y) != b.pixel(x, y);
    return differ;
  }

  void expectMarker(const QImage& img, int x, int y, COLORREF color) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(pixel(img, x + dx, y + dy), color) << "at " << x + dx << "," << y + dy;
  }
  void expectOnly(const QImage& img, COLORREF color) {
    int others = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) others += pixel(img, x, y) != color;
    EXPECT_EQ(others, 0);
  }
};

TEST_F(OutlineView, EmptyListsShowTheClearedViewOnly) {
  expectOnly(view(), face());  // the first paint: the empty text's list
  build("A");
  build("");  // after markers were drawn, the next paint still starts cleared
  EXPECT_EQ(Form1->Label2->Caption(), "0");
  expectOnly(view(), face());
  FontOutLine->FCount = -1;  // a failed query's list
  Form1->PaintBox3->Repaint();
  expectOnly(view(), face());
}

TEST_F(OutlineView, MarkersSitOnThePointsInTheirTypesColours) {
  struct Case {
    const char* text;
    std::vector<std::tuple<int, int, COLORREF>> markers;
  } cases[] = {
      // A square: a black start, red line points, the closing one red as well.
      {"A", {{10, 80, kBlack}, {10, 30, kRed}, {60, 30, kRed}, {60, 80, kRed}}},
      // An arc: blue control points and a blue closing end point.
      {"B", {{0, 80, kBlack}, {20, 40, kBlue}, {40, 40, kBlue}, {60, 80, kBlue}}},
      // The curve's end lies on the start: the later, blue marker covers the black one.
      {"E", {{60, 80, kRed}, {40, 40, kBlue}, {20, 40, kBlue}, {0, 80, kBlue}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    build(c.text);
    const QImage img = view();
    for (const auto& [x, y, color] : c.markers) {
      if (x == 0) {  // the left column of this marker is outside the view
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = 0; dx <= 1; ++dx) EXPECT_EQ(pixel(img, x + dx, y + dy), color);
      } else {
        expectMarker(img, x, y, color);
      }
    }
  }
}

TEST_F(OutlineView, PointAtTheOriginShowsOnlyTheInsideOfItsMarker) {
  build("A");
  FontOutLine->FCount = 1;
  FontOutLine->FPoints = std::make_unique<TPoint[]>(1);
  FontOutLine->FTypes = std::make_unique<BYTE[]>(1);
  FontOutLine->FTypes[0] = PT_MOVETO;
  Form1->PaintBox3->Repaint();
  const QImage img = view();
  for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) EXPECT_EQ(pixel(img, x, y), kBlack);
  for (auto [x, y] : {std::pair{2, 0}, {0, 2}, {2, 2}}) EXPECT_EQ(pixel(img, x, y), face());
}

TEST_F(OutlineView, StraightEdgesAreOnePixelBlackLines) {
  build("A");
  const QImage img = view();
  for (int x = 12; x <= 58; ++x) {  // the top edge, between its two markers
    EXPECT_EQ(pixel(img, x, 30), kBlack) << x;
    EXPECT_EQ(pixel(img, x, 29), face()) << x;
    EXPECT_EQ(pixel(img, x, 31), face()) << x;
  }
  for (int y = 32; y <= 78; ++y) EXPECT_EQ(pixel(img, 10, y), kBlack) << y;  // the left edge
  EXPECT_EQ(pixel(img, 35, 55), face());  // inside: outlines are not filled
}

TEST_F(OutlineView, EnlargingTheWindowShowsMoreWithoutMovingTheOutline) {
  build("AAAAAAAAAA");  // 700 pixels wide, the view 656
  const QImage before = view();
  ASSERT_EQ(before.width(), 656);
  expectMarker(before, 10, 30, kRed);
  Form1->Widget()->resize(900, 400);
  QApplication::processEvents();
  const QImage after = view();
  ASSERT_EQ(after.width(), 898);
  expectMarker(after, 10, 30, kRed);       // where it was
  expectMarker(after, 690, 30, kRed);      // the last glyph's corner, now visible
  for (int x = 0; x < 656; ++x)
    for (int y = 0; y < 100; ++y) ASSERT_EQ(pixel(after, x, y), pixel(before, x, y)) << x << "," << y;
}

TEST_F(OutlineView, SvgAndViewAgreeOnEveryMarker) {
  build("ABEOD");
  std::string svgText;
  exporter::WriteViewSvg(FontOutLine->FPoints.get(), FontOutLine->FTypes.get(), FontOutLine->FCount,
                         Form1->PaintBox3->Width(), Form1->PaintBox3->Height(), ColorToRGB(clBtnFace), svgText);
  const QImage img = view();
  // The colour each pixel should have from the markers alone, later ones on top.
  std::map<std::pair<int, int>, COLORREF> expected;
  static const QRegularExpression rect(
      R"re(<rect x="(-?\d+)" y="(-?\d+)" width="3" height="3" fill="#([0-9a-f]{6})"/>)re");
  int markers = 0;
  for (auto it = rect.globalMatch(QString::fromStdString(svgText)); it.hasNext();) {
    const auto m = it.next();
    const unsigned rgb = m.captured(3).toUInt(nullptr, 16);
    const COLORREF color = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
    for (int dy = 0; dy < 3; ++dy)
      for (int dx = 0; dx < 3; ++dx) expected[{m.captured(1).toInt() + dx, m.captured(2).toInt() + dy}] = color;
    ++markers;
  }
  EXPECT_EQ(markers, FontOutLine->FCount);
  for (const auto& [at, color] : expected) {
    if (at.first < 0 || at.second < 0 || at.first >= img.width() || at.second >= img.height()) continue;
    ASSERT_EQ(pixel(img, at.first, at.second), color) << at.first << "," << at.second;
  }
  // The background is the view's colour; the outline is one black path.
  char background[32];
  const COLORREF bg = ColorToRGB(clBtnFace);
  std::snprintf(background, sizeof background, "fill=\"#%02x%02x%02x\"", bg & 0xFF, (bg >> 8) & 0xFF, bg >> 16);
  EXPECT_NE(svgText.find(background), std::string::npos);
  EXPECT_NE(svgText.find("stroke=\"#000000\""), std::string::npos);
}

// A build paints the view into the window before it returns: what the window
// holds right after the click handler, with no event handled since, is the
// panel with the view as a fresh paint of them gives it.
TEST_F(OutlineView, BuildPaintsTheViewIntoTheWindowAtOnce) {
  for (const char* text : {"ABEO", "", "OOEEBBAA"}) {
    SCOPED_TRACE(text);
    Form1->Edit1->SetText(text);
    QApplication::processEvents();
    Form1->BitBtn1Click(Form1->BitBtn1);
    QWidget* window = Form1->Widget();
    QWidget* panel = Form1->Panel3->Widget();
    const QImage shown = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area(panel->mapTo(window, QPoint(0, 0)), panel->size());
    ASSERT_TRUE(QRect(QPoint(0, 0), shown.size()).contains(area));
    const QImage fresh = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(shown.copy(area) == fresh);
  }
}

// The view rendered into a 32-bit image, where the markers and the background
// are written straight into the pixels, equals the view rendered into a 24-bit
// image, where the painter draws everything: at an offset, at a pixel ratio of
// 2, and with only part of the view asked for.
TEST_F(OutlineView, DirectFillsGiveThePaintersPixels) {
  build("ABEOABEO");
  for (const Placement& at : placements()) {
    SCOPED_TRACE(at.name);
    EXPECT_EQ(differing(render(at, QImage::Format_RGB32), render(at, QImage::Format_RGB888)), 0);
  }
}

// The same outline painted again at the same place has its stroke written from
// the pixels the painter set (learnt on the second paint): the first, second
// and third paint each give the painter's own pixels (an image format the
// painter alone draws into), and so does a changed outline after them.
TEST_F(OutlineView, RepeatedStrokesGiveThePaintersPixels) {
  // A test of the memo itself: on even where TRESSALT_PLAIN turns it off, and
  // the environment's switches back after it.
  struct MemoOn {
    MemoOn() { shortcuts::applyPlain(""); }
    ~MemoOn() { shortcuts::applyPlain(std::getenv("TRESSALT_PLAIN") ? std::getenv("TRESSALT_PLAIN") : ""); }
  } memoOn;
  const char* texts[] = {"ABEOABEO", "OBOBOB", "ABEOABEO", "EOEOA", "ABEOABEO"};
  const std::vector<Placement> all = placements();
  for (std::size_t k = 0; k < all.size(); ++k) {
    const Placement& at = all[k];
    SCOPED_TRACE(at.name);
    build(texts[k % std::size(texts)]);
    const QImage painter = render(at, QImage::Format_RGB888);
    const std::uint64_t before = StrokesFromMemo();
    for (int paint = 1; paint <= 3; ++paint) EXPECT_EQ(differing(render(at, QImage::Format_RGB32), painter), 0) << paint;
    EXPECT_EQ(StrokesFromMemo(), before + 1);  // the third
    // Learnt at one place, painted one pixel further: the painter's pixels there.
    Placement moved = at;
    moved.offset += QPoint(1, 0);
    EXPECT_EQ(differing(render(moved, QImage::Format_RGB32), render(moved, QImage::Format_RGB888)), 0);
    build("BOA");
    EXPECT_EQ(differing(render(at, QImage::Format_RGB32), render(at, QImage::Format_RGB888)), 0);
  }
}

// The view's speed shortcuts switched off one at a time and together: every
// paint (the first, the one that would learn the stroke, the one that would
// replay it) gives the same pixels as with both on, and the painter's own
// pixels; a stroke memo that is off writes no stroke.
TEST_F(OutlineView, ShortcutsOffGiveTheSamePixels) {
  using shortcuts::Shortcut;
  const struct {
    const char* name;
    bool memoOff, directOff;
  } runs[] = {
      {"stroke memo off", true, false},
      {"direct painting off", false, true},
      {"both off", true, true},
  };
  build("ABEOABEO");
  for (const Placement& at : placements()) {
    SCOPED_TRACE(at.name);
    QImage on;
    for (int paint = 1; paint <= 3; ++paint) on = render(at, QImage::Format_RGB32);
    const QImage painter = render(at, QImage::Format_RGB888);
    ASSERT_EQ(differing(on, painter), 0);
    for (const auto& run : runs) {
      SCOPED_TRACE(run.name);
      std::optional<shortcuts::PlainScope> memo, direct;
      if (run.memoOff) memo.emplace(Shortcut::StrokeMemo);
      if (run.directOff) direct.emplace(Shortcut::DirectPaint);
      const std::uint64_t before = StrokesFromMemo();
      for (int paint = 1; paint <= 3; ++paint) EXPECT_EQ(differing(render(at, QImage::Format_RGB32), on), 0) << paint;
      if (run.memoOff) {
        EXPECT_EQ(StrokesFromMemo(), before);
      }
    }
  }
}

TEST(PointMarkRect, CoversThreeByThreeAndChecksOverflow) {
  struct Case {
    TPoint p;
    bool overflows;
    TRect r;
  } cases[] = {
      {{0, 0}, false, {-1, -1, 2, 2}},
      {{10, 80}, false, {9, 79, 12, 82}},
      {{INT_MAX - 2, INT_MIN + 1}, false, {INT_MAX - 3, INT_MIN, INT_MAX, INT_MIN + 3}},
      {{INT_MAX - 1, 0}, true, {}},
      {{0, INT_MIN}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.p.X) + "," + std::to_string(c.p.Y));
    TRect r;
    if (c.overflows) {
      EXPECT_THROW(PointMarkRect(c.p, r), EIntOverflow);
    } else {
      PointMarkRect(c.p, r);
      EXPECT_EQ(r, c.r);
    }
  }
}

TEST(PolyDraw, DrawsValidListsAndRefusesInvalidOnes) {
  struct Case {
    const char* name;
    std::vector<TPoint> points;
    std::vector<BYTE> types;
    BOOL result;
    std::vector<std::pair<int, int>> black;  // pixels the pen must set; none: nothing drawn
  } cases[] = {
      {"line", {{1, 1}, {8, 1}}, {PT_MOVETO, PT_LINETO}, TRUE, {{1, 1}, {4, 1}, {8, 1}}},
      {"closed triangle", {{1, 1}, {8, 1}, {8, 8}}, {PT_MOVETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE}, TRUE,
       {{4, 1}, {8, 4}, {4, 4}}},  // the closing edge runs along the diagonal
      {"bezier without its third point", {{1, 1}, {4, 8}, {8, 1}}, {PT_MOVETO, PT_BEZIERTO, PT_BEZIERTO}, FALSE, {}},
      {"no move first", {{1, 1}, {8, 1}}, {PT_LINETO, PT_LINETO}, FALSE, {}},
      {"unknown type", {{1, 1}, {8, 1}}, {PT_MOVETO, 3 << 3}, FALSE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
      QPainter painter(&img);
      QtSurface surface(painter);
      HDC dc = CreateCompatibleDC(nullptr);
      SetDCSurface(dc, &surface);
      EXPECT_EQ(PolyDraw(dc, c.points.data(), c.types.data(), static_cast<int>(c.points.size())), c.result);
      DeleteDC(dc);
    }
    int black = 0;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) black += pixel(img, x, y) == kBlack;
    if (c.black.empty()) {
      EXPECT_EQ(black, 0);
    }
    for (auto [x, y] : c.black) EXPECT_EQ(pixel(img, x, y), kBlack) << x << "," << y;
    EXPECT_EQ(pixel(img, 6, 3), 0xFFFFFFu);  // never inside: outlines are not filled
  }
}

}  // namespace
