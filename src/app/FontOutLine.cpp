// The outline object and the markers of its points: everything of the program
// that needs no window, so that outline-points builds it without the toolkit.
// Declared in Unit1.h beside the main window.

#include <algorithm>
#include <climits>
#include <new>

#include "win32/marker_style.h"
#include "FontOutLine.h"

// ---------------------------------------------------------------------------
// TFontOutLine

TFontOutLine::TFontOutLine() : FRect{0, 0, 0, 0}, FCount(-1) {
  FBitmap = std::make_unique<TBitmap>();
  FBitmap->SetPixelFormat(TPixelFormat::pf24bit);
  SetText(FText);
}

TFontOutLine::~TFontOutLine() {
  FBitmap.reset();
  FreePath();
}

void TFontOutLine::SetText(const std::string& S) {
  FText = S;
  built_ = false;
  // One parameter record, zeroed but for its size, serves both passes: no tab
  // length, no margins.
  DRAWTEXTPARAMS params{};
  params.cbSize = sizeof(DRAWTEXTPARAMS);
  FRect = TRect{0, 0, 0, 0};

  // Measuring pass: widens FRect to the text's extent as one line.
  if (DrawTextExA(DC(), FText.c_str(), -1, &FRect, DT_CALCRECT | DT_SINGLELINE, &params) == 0 &&
      GetLastError() == ERROR_ARITHMETIC_OVERFLOW)
    throw EIntOverflow();  // the extent does not fit the rectangle's 32-bit fields

  // A bitmap the system cannot provide raises here, before anything is recorded,
  // so the previous point list stays.
  FBitmap->SetWidth(CheckedSub(FRect.Right, FRect.Left));
  FBitmap->SetHeight(CheckedSub(FRect.Bottom, FRect.Top));

  // Recording pass, with the background transparent only while the text is
  // drawn, so the path holds the glyph outlines and no background box. The
  // list as read is lent meanwhile: an edit of its line is spliced from it.
  BeginPath(DC());
  {
    const bool asRead = ListIsAsRead();
    const ext::PathLoan loan(asRead ? line_ : ext::PathLine{}, FPoints.get(), FTypes.get(),
                             asRead ? static_cast<std::size_t>(FCount) : 0, sources_.data(), sources_.size());
    const int oldMode = SetBkMode(DC(), TRANSPARENT);
    DrawTextExA(DC(), FText.c_str(), -1, &FRect, DT_SINGLELINE, &params);
    SetBkMode(DC(), oldMode);
  }
  EndPath(DC());

  FreePath();
  ReadPath();
  built_ = FCount >= 0;
}

void TFontOutLine::SetFont(TFont* Font) {
  // The font the list was just built in, for the text it holds (the window
  // sets the font after every build): building again would give the same list,
  // so the list stays as it is.
  TFont* canvasFont = FBitmap->Canvas()->Font();
  if (built_ && canvasFont->LogFont() == Font->LogFont() && canvasFont->Options() == Font->Options()) {
    if (canvasFont->Color() != Font->Color()) canvasFont->Assign(*Font);
    return;
  }
  // A font the text cannot be built in (its extent overflows, or no bitmap can
  // hold it) does not stay in the canvas: the window builds the new text before
  // it sets the font, so a font left behind would fail every later build, even
  // once a good font has been chosen. The canvas keeps the font of the list.
  TFont previous;
  previous.Assign(*FBitmap->Canvas()->Font());
  FBitmap->Canvas()->Font()->Assign(*Font);
  try {
    SetText(FText);
  } catch (...) {
    FBitmap->Canvas()->Font()->Assign(previous);
    throw;
  }
}

void TFontOutLine::ReadPath() {
  // The recorded path is taken over as it is, points, types and sources, with
  // no copy; the context gets the storage FreePath released, emptied.
  line_ = ext::PathLine{};
  // Storage far larger than a line (left by a much longer one) is not kept,
  // neither for the context's next path nor in the list.
  const auto tooLarge = [](std::size_t capacity, std::size_t count) { return capacity / 2 > count + 4096; };
  const int recorded = GetPath(DC(), nullptr, nullptr, 0);
  if (recorded >= 0 && tooLarge(store_.points.capacity(), static_cast<std::size_t>(recorded)))
    store_ = ext::PathData();
  ext::PathLine line;
  int n = -1;
  if (ext::SwapPath(DC(), store_, &line)) {
    if (store_.size() <= static_cast<std::size_t>(INT_MAX) && store_.types.size() == store_.size())
      n = static_cast<int>(store_.size());
    else
      SetLastError(ERROR_ARITHMETIC_OVERFLOW);
  }
  if (n > 0) {
    try {
      CheckedMul(n, static_cast<int>(sizeof(TPoint)));
    } catch (...) {
      ForgetList();
      throw;
    }
  }
  FCount = n;
  if (n > 0) {
    if (tooLarge(store_.points.capacity(), store_.points.size())) {
      store_.points.shrink_to_fit();
      store_.types.shrink_to_fit();
      store_.sources.shrink_to_fit();
    }
    TPoint* points = store_.points.data();
    BYTE* types = store_.types.data();
    FPoints = ListArray<TPoint>(points, ListArrayDeleter<TPoint>(std::move(store_.points)));
    FTypes = ListArray<BYTE>(types, ListArrayDeleter<BYTE>(std::move(store_.types)));
    sources_.swap(store_.sources);
    line_ = line;
  } else {
    FPoints.reset();
    FTypes.reset();
    sources_.clear();
  }
  store_.clear();
  ++reads_;
  restMinX_.clear();
  indexed_ = false;
}

void TFontOutLine::ForgetList() {
  FCount = -1;
  FPoints.reset();
  FTypes.reset();
  sources_.clear();
  store_.clear();
  line_ = ext::PathLine{};
  restMinX_.clear();
  indexed_ = false;
  ++reads_;
}

bool TFontOutLine::ListIsAsRead() const {
  return FCount > 0 && FPoints && FTypes && FPoints.get() == FPoints.get_deleter().storage.data() &&
         FTypes.get() == FTypes.get_deleter().storage.data() &&
         FPoints.get_deleter().storage.size() == static_cast<std::size_t>(FCount) &&
         FTypes.get_deleter().storage.size() == static_cast<std::size_t>(FCount);
}

const ext::PathSource* TFontOutLine::SourceOfPoint(int i) const {
  if (i < 0 || i >= FCount) return nullptr;
  // The last stretch that starts at or before i, when it reaches i.
  auto it = std::upper_bound(sources_.begin(), sources_.end(), i,
                             [](int point, const ext::PathSource& s) { return point < s.firstPoint; });
  if (it == sources_.begin()) return nullptr;
  --it;
  return i < it->firstPoint + it->pointCount ? &*it : nullptr;
}

void TFontOutLine::IndexPath() const {
  indexed_ = true;
  restMinX_.clear();
  if (FCount <= 0) return;
  const int blocks = (FCount + kBlock - 1) / kBlock;
  restMinX_.assign(static_cast<std::size_t>(blocks), INT32_MAX);
  // From the sources' least X when they cover every point in order and each
  // knows its own: the points are then not read again. A stretch's least X
  // counts for every block it touches, which is never above that block's own
  // least X (it only lets a view draw a little more than it shows). Most
  // stretches lie within one block, and many in the same one: their least X is
  // gathered in a register and stored once per block. Checked as it goes; the
  // points are read when a source does not serve.
  bool fromSources = !sources_.empty();
  {
    unsigned covered = 0;
    const auto count = static_cast<unsigned>(FCount);
    unsigned block = 0;
    LONG least = INT32_MAX;
    for (const ext::PathSource& s : sources_) {
      if (static_cast<unsigned>(s.firstPoint) != covered || s.pointCount <= 0 ||
          s.minX == ext::PathSource::kUnknownMinX || static_cast<unsigned>(s.pointCount) > count - covered) {
        fromSources = false;
        break;
      }
      covered += static_cast<unsigned>(s.pointCount);
      const unsigned first = static_cast<unsigned>(s.firstPoint) / kBlock, last = (covered - 1) / kBlock;
      if (first != block) {
        restMinX_[block] = std::min(restMinX_[block], least);
        block = first;
        least = INT32_MAX;
      }
      least = std::min(least, s.minX);
      for (unsigned b = first + 1; b <= last; ++b) restMinX_[b] = std::min(restMinX_[b], s.minX);
    }
    if (fromSources && covered == count) {
      restMinX_[block] = std::min(restMinX_[block], least);
    } else {
      fromSources = false;
    }
  }
  if (!fromSources) {
    restMinX_.assign(static_cast<std::size_t>(blocks), INT32_MAX);
    const TPoint* p = FPoints.get();
    for (int b = 0; b < blocks; ++b) {
      // Four running minima, so that no comparison waits for the one before.
      LONG m[4] = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
      int i = b * kBlock;
      const int end = std::min(FCount, (b + 1) * kBlock);
      for (; i + 4 <= end; i += 4)
        for (int k = 0; k < 4; ++k) m[k] = std::min(m[k], p[i + k].X);
      for (; i < end; ++i) m[0] = std::min(m[0], p[i].X);
      restMinX_[static_cast<std::size_t>(b)] = std::min(std::min(m[0], m[1]), std::min(m[2], m[3]));
    }
  }
  for (int b = blocks - 2; b >= 0; --b)
    restMinX_[static_cast<std::size_t>(b)] =
        std::min(restMinX_[static_cast<std::size_t>(b)], restMinX_[static_cast<std::size_t>(b) + 1]);
}

int TFontOutLine::VisibleCount(int right) const {
  if (FCount <= 0) return 0;
  if (!indexed_) IndexPath();
  // A point at X shows nothing left of X - 1 (its marker); a curve stays
  // within its points. So a block whose rest lies at right + 1 or beyond ends
  // what can show, once the figure running into it is complete.
  const std::int64_t beyond = std::int64_t{right} + 1;
  for (std::size_t b = 0; b < restMinX_.size(); ++b) {
    if (restMinX_[b] < beyond) continue;
    return pathform::figureStartFrom(FTypes.get(), static_cast<int>(b) * kBlock, FCount);
  }
  return FCount;
}

void TFontOutLine::FreePath() {
  built_ = false;
  line_ = ext::PathLine{};
  // The storage of a recorded path is kept for the next read, emptied; arrays
  // put in its place from outside, of any size, are let go.
  store_.clear();
  TPoint* points = FPoints.release();
  BYTE* types = FTypes.release();
  if (points && points == FPoints.get_deleter().storage.data())
    store_.points.swap(FPoints.get_deleter().storage);
  else
    delete[] points;
  if (types && types == FTypes.get_deleter().storage.data())
    store_.types.swap(FTypes.get_deleter().storage);
  else
    delete[] types;
  FPoints.get_deleter().storage = {};
  FTypes.get_deleter().storage = {};
  store_.sources.swap(sources_);
  store_.clear();
  sources_.clear();
}

// ---------------------------------------------------------------------------
// Point markers

bool PointMarkColor(BYTE type, TColor& color) {
  const MarkerStyle marker = MarkerOf(type, false);
  if (marker.shape == MarkerShape::None) return false;
  color = static_cast<TColor>(marker.color);
  return true;
}

void PointMarkRect(const TPoint& P, TRect& R) {
  R.Left = CheckedSub(P.X, 1);
  R.Top = CheckedSub(P.Y, 1);
  R.Right = CheckedAdd(P.X, 2);
  R.Bottom = CheckedAdd(P.Y, 2);
}
