// Building the outline of a line, side by side: ours (TFontOutLine::SetText)
// for a line never built before, cairo, Qt, HarfBuzz with no cache, FreeType
// with no shaping, and two floors: copying a point list of the same size, and
// that copy plus one HarfBuzz shaping call over the whole line. Then ours for
// the first build after a font change (no glyph outline cached) beside FreeType
// loading the line's distinct glyphs, and ours for edits of a line built
// before: one at its end (as typing does) and one in its middle. Same font
// file, size and text.

#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb.h>

#include <QFont>
#include <QFontDatabase>
#include <QPainterPath>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Unit1.h"
#include "texts.h"
#include "timed_work.h"
#include "font/font_engine.h"
#include "win32/path_splice.h"
#include "win32/utf8.h"

namespace {

constexpr int kEm = 160;

struct Setup {
  const char* face;
  BYTE charset;
  std::string (*line)(int);
};
const Setup kJapanese{"MS UI Gothic", SHIFTJIS_CHARSET, japaneseLine};
const Setup kLatin{"DejaVu Sans", DEFAULT_CHARSET, latinLine};

LOGFONTA logFontOf(const Setup& s) {
  LOGFONTA lf;
  lf.lfFaceName = s.face;
  lf.lfHeight = -kEm;
  lf.lfCharSet = s.charset;
  return lf;
}

// The file the engine picked for the font, so that every contender draws with it.
std::string fileOf(const Setup& s) { return fontengine::realize(logFontOf(s))->fileName(); }

// The contender's font as a TFont.
void setUp(TFont& font, const Setup& s) {
  font.SetName(s.face);
  font.SetHeight(-kEm);
  font.SetCharset(s.charset);
}

// The number of points our build gives, to size the floor's copy.
int ourCount(const Setup& s, const std::string& text) {
  TFont font;
  setUp(font, s);
  TFontOutLine o;
  o.SetText(text);
  o.SetFont(&font);
  return o.FCount;
}

// Forgets every line built before: the fonts' last layouts, the shaped pieces
// and which line the retired path holds. Glyph outlines stay cached, as cairo
// and the others keep theirs.
void forgetLines() {
  fontengine::clearLastLayouts();
  fontengine::clearShapeCache();
  pathsplice::forgetRetired();
}

// --- fresh: a line never built before (a text pasted, a file given to
// outline-points): nothing of it laid out, shaped or drawn, glyph outlines
// cached. ---
void fresh(benchmark::State& state, const Setup& s) {
  TFont font;
  setUp(font, s);
  TFontOutLine o;
  o.SetFont(&font);
  const std::string text = s.line(static_cast<int>(state.range(0)));
  o.SetText(text);
  for (auto _ : state) {
    forgetLines();
    timeWork(state, [&] { o.SetText(text); });
    benchmark::DoNotOptimize(o.FCount);
  }
  state.counters["points"] = o.FCount;
}

// --- the first build after a font change: the line in a font whose glyph
// outlines are not cached yet (a new size; new axis values are the same for
// the cache), nothing of the line laid out or shaped. Alternates between two
// sizes, so the realised fonts themselves are reused. ---
void fontChange(benchmark::State& state, const Setup& s) {
  TFont fonts[2];
  setUp(fonts[0], s);
  setUp(fonts[1], s);
  fonts[1].SetHeight(-(kEm + 1));
  TFontOutLine o;
  o.SetText(s.line(static_cast<int>(state.range(0))));
  o.SetFont(&fonts[0]);
  o.SetFont(&fonts[1]);
  int k = 0;
  for (auto _ : state) {
    forgetLines();
    fontengine::clearGlyphCache();
    k ^= 1;
    timeWork(state, [&] { o.SetFont(&fonts[k]); });
    benchmark::DoNotOptimize(o.FCount);
  }
  state.counters["points"] = o.FCount;
}

// --- editEnd: what a keystroke costs. Every build is of a text never built
// before (the line with a different number at its end), so the run that
// changed is shaped anew, as when typing; what did not change is reused. ---
void editEnd(benchmark::State& state, const Setup& s) {
  TFont font;
  setUp(font, s);
  TFontOutLine o;
  o.SetFont(&font);
  const std::string base = s.line(static_cast<int>(state.range(0)) - 4);
  long i = 0;
  std::string text;
  o.SetText(base + "0000");
  for (auto _ : state) {
    text = base + std::to_string(1000 + (++i % 9000));
    timeWork(state, [&] { o.SetText(text); });
    benchmark::DoNotOptimize(o.FCount);
  }
  state.counters["points"] = o.FCount;
}

// --- ours, one character edited: the line built, then built again with one
// character inserted in its middle, then without it again, and so on. What did
// not change may be reused; the list must be what a fresh build gives. ---
void edit(benchmark::State& state, const Setup& s) {
  TFont font;
  setUp(font, s);
  TFontOutLine o;
  o.SetFont(&font);
  const std::u32string line = DecodeUtf8(s.line(static_cast<int>(state.range(0))));
  std::string texts[2];
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (i == line.size() / 2) AppendUtf8(texts[1], U'x');
    AppendUtf8(texts[0], line[i]);
    AppendUtf8(texts[1], line[i]);
  }
  int k = 0;
  o.SetText(texts[0]);
  for (auto _ : state) {
    k ^= 1;
    o.SetText(texts[k]);
    benchmark::DoNotOptimize(o.FCount);
  }
  state.counters["points"] = o.FCount;
}

// --- cairo: text path on a recording surface (an image surface would drop
// glyphs outside its bounds), then the path copied out ---
void cairo(benchmark::State& state, const Setup& s) {
  FT_Library lib;
  FT_Init_FreeType(&lib);
  FT_Face face;
  FT_New_Face(lib, fileOf(s).c_str(), 0, &face);
  cairo_font_face_t* cface = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
  cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cairo_t* cr = cairo_create(surface);
  cairo_set_font_face(cr, cface);
  cairo_set_font_size(cr, kEm);
  const std::string text = s.line(static_cast<int>(state.range(0)));
  int points = 0;
  for (auto _ : state) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, kEm);
    cairo_text_path(cr, text.c_str());
    cairo_path_t* path = cairo_copy_path(cr);
    points = path->num_data;
    benchmark::DoNotOptimize(path->data);
    cairo_path_destroy(path);
  }
  state.counters["path_data"] = points;
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  cairo_font_face_destroy(cface);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

// --- Qt: QPainterPath::addText with kerning off ---
void qt(benchmark::State& state, const Setup& s) {
  static std::map<std::string, QString> families;
  const std::string file = fileOf(s);
  if (!families.count(file)) {
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(file));
    families[file] = QFontDatabase::applicationFontFamilies(id).value(0);
  }
  QFont font(families[file]);
  font.setPixelSize(kEm);
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferNoHinting);
  const QString text = QString::fromStdString(s.line(static_cast<int>(state.range(0))));
  int elements = 0;
  for (auto _ : state) {
    QPainterPath path;
    path.addText(0, kEm, font, text);
    elements = path.elementCount();
    benchmark::DoNotOptimize(elements);
  }
  state.counters["elements"] = elements;
}

// --- HarfBuzz: shaping plus hb_font_get_glyph_shape for every glyph, no cache ---
struct DrawSink {
  std::vector<TPoint> points;
  std::vector<BYTE> types;
};

hb_draw_funcs_t* drawFuncs() {
  static hb_draw_funcs_t* funcs = [] {
    hb_draw_funcs_t* f = hb_draw_funcs_create();
    hb_draw_funcs_set_move_to_func(
        f,
        [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
          static_cast<DrawSink*>(d)->points.push_back({LONG(x), LONG(y)});
          static_cast<DrawSink*>(d)->types.push_back(PT_MOVETO);
        },
        nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(
        f,
        [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
          static_cast<DrawSink*>(d)->points.push_back({LONG(x), LONG(y)});
          static_cast<DrawSink*>(d)->types.push_back(PT_LINETO);
        },
        nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(
        f,
        [](hb_draw_funcs_t*, void* d, hb_draw_state_t* st, float cx, float cy, float x, float y, void*) {
          auto* sink = static_cast<DrawSink*>(d);
          sink->points.push_back({LONG(st->current_x + 2.f / 3 * (cx - st->current_x)),
                                  LONG(st->current_y + 2.f / 3 * (cy - st->current_y))});
          sink->points.push_back({LONG(x + 2.f / 3 * (cx - x)), LONG(y + 2.f / 3 * (cy - y))});
          sink->points.push_back({LONG(x), LONG(y)});
          sink->types.insert(sink->types.end(), 3, PT_BEZIERTO);
        },
        nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(
        f,
        [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y, float x, float y,
           void*) {
          auto* sink = static_cast<DrawSink*>(d);
          sink->points.push_back({LONG(c1x), LONG(c1y)});
          sink->points.push_back({LONG(c2x), LONG(c2y)});
          sink->points.push_back({LONG(x), LONG(y)});
          sink->types.insert(sink->types.end(), 3, PT_BEZIERTO);
        },
        nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(
        f, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, void*) { static_cast<DrawSink*>(d)->types.back() |= 1; },
        nullptr, nullptr);
    hb_draw_funcs_make_immutable(f);
    return f;
  }();
  return funcs;
}

void harfbuzz(benchmark::State& state, const Setup& s) {
  hb_blob_t* blob = hb_blob_create_from_file(fileOf(s).c_str());
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* font = hb_font_create(face);
  hb_font_set_scale(font, kEm * 64, -kEm * 64);
  hb_buffer_t* buffer = hb_buffer_create();
  const std::u32string text = DecodeUtf8(s.line(static_cast<int>(state.range(0))));
  static const hb_feature_t features[] = {{HB_TAG('k', 'e', 'r', 'n'), 0, 0, ~0u}, {HB_TAG('l', 'i', 'g', 'a'), 0, 0, ~0u}};
  DrawSink sink;
  for (auto _ : state) {
    sink.points.clear();
    sink.types.clear();
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), int(text.size()), 0, -1);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, features, 2);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
    for (unsigned k = 0; k < n; ++k) hb_font_get_glyph_shape(font, info[k].codepoint, drawFuncs(), &sink);
    benchmark::DoNotOptimize(sink.points.data());
  }
  state.counters["points"] = static_cast<double>(sink.points.size());
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
}

// A FreeType face of the setup's file at our size, loading outlines unhinted
// and counting their points as a path would hold them.
struct FreeTypeFace {
  explicit FreeTypeFace(const Setup& s) {
    FT_Init_FreeType(&lib);
    FT_New_Face(lib, fileOf(s).c_str(), 0, &face);
    FT_Set_Pixel_Sizes(face, 0, kEm);
    funcs.move_to = [](const FT_Vector*, void* n) { return ++*static_cast<long*>(n), 0; };
    funcs.line_to = [](const FT_Vector*, void* n) { return ++*static_cast<long*>(n), 0; };
    funcs.conic_to = [](const FT_Vector*, const FT_Vector*, void* n) { return *static_cast<long*>(n) += 3, 0; };
    funcs.cubic_to = [](const FT_Vector*, const FT_Vector*, const FT_Vector*, void* n) {
      return *static_cast<long*>(n) += 3, 0;
    };
  }
  ~FreeTypeFace() {
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
  void load(FT_UInt glyph, long& points) {
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
      FT_Outline_Decompose(&face->glyph->outline, &funcs, &points);
  }
  FT_Library lib;
  FT_Face face;
  FT_Outline_Funcs funcs{};
};

// --- FreeType: every glyph's outline loaded, no shaping ---
void freetype(benchmark::State& state, const Setup& s) {
  FreeTypeFace ft(s);
  const std::u32string text = DecodeUtf8(s.line(static_cast<int>(state.range(0))));
  long points = 0;
  for (auto _ : state) {
    points = 0;
    for (char32_t cp : text) ft.load(FT_Get_Char_Index(ft.face, cp), points);
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = static_cast<double>(points);
}

// --- FreeType loading the outline of each distinct glyph of the line once:
// what a font change costs at least ---
void freetypeDistinct(benchmark::State& state, const Setup& s) {
  FreeTypeFace ft(s);
  const std::u32string text = DecodeUtf8(s.line(static_cast<int>(state.range(0))));
  std::vector<FT_UInt> glyphs;
  for (char32_t cp : text) glyphs.push_back(FT_Get_Char_Index(ft.face, cp));
  std::sort(glyphs.begin(), glyphs.end());
  glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
  long points = 0;
  for (auto _ : state) {
    points = 0;
    for (FT_UInt g : glyphs) ft.load(g, points);
    benchmark::DoNotOptimize(points);
  }
  state.counters["glyphs"] = static_cast<double>(glyphs.size());
}

// Copies a point list of n points into arrays of the same size, as the floor
// of handing out a built line.
struct PointCopy {
  explicit PointCopy(int n)
      : points(static_cast<std::size_t>(n), TPoint{1, 2}),
        types(static_cast<std::size_t>(n), PT_LINETO),
        outPoints(points.size()),
        outTypes(types.size()) {}
  void operator()() {
    std::memcpy(outPoints.data(), points.data(), points.size() * sizeof(TPoint));
    std::memcpy(outTypes.data(), types.data(), types.size());
    benchmark::DoNotOptimize(outPoints.data());
    benchmark::DoNotOptimize(outTypes.data());
    benchmark::ClobberMemory();
  }
  std::vector<TPoint> points;
  std::vector<BYTE> types;
  std::vector<TPoint> outPoints;
  std::vector<BYTE> outTypes;
};

// --- the shaping floor: one HarfBuzz shaping call over the whole line, with
// the face, scale, script, language and features our engine shapes with, plus
// the copy floor below ---
void shapeFloor(benchmark::State& state, const Setup& s) {
  const std::string utf8 = s.line(static_cast<int>(state.range(0)));
  PointCopy copy(ourCount(s, utf8));
  hb_blob_t* blob = hb_blob_create_from_file(fileOf(s).c_str());
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* font = hb_font_create(face);
  const int upem = static_cast<int>(hb_face_get_upem(face));
  hb_font_set_scale(font, upem, upem);
  hb_buffer_t* buffer = hb_buffer_create();
  const std::u32string text = DecodeUtf8(utf8);
  const char* language = s.charset == SHIFTJIS_CHARSET ? "ja" : nullptr;
  static const hb_feature_t features[] = {{HB_TAG('k', 'e', 'r', 'n'), 0, 0, ~0u}, {HB_TAG('l', 'i', 'g', 'a'), 0, 0, ~0u}};
  unsigned glyphs = 0;
  for (auto _ : state) {
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), int(text.size()), 0, -1);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, s.charset == SHIFTJIS_CHARSET ? HB_SCRIPT_HAN : HB_SCRIPT_LATIN);
    hb_buffer_set_language(buffer, language ? hb_language_from_string(language, -1) : hb_language_get_default());
    hb_shape(font, buffer, features, 2);
    glyphs = hb_buffer_get_length(buffer);
    benchmark::DoNotOptimize(hb_buffer_get_glyph_positions(buffer, nullptr));
    copy();
  }
  state.counters["glyphs"] = glyphs;
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
}

// --- the floor: a point list of our size copied into fresh arrays ---
void floorCopy(benchmark::State& state, const Setup& s) {
  const int n = ourCount(s, s.line(static_cast<int>(state.range(0))));
  PointCopy copy(n);
  for (auto _ : state) copy();
  state.counters["points"] = n;
}

#define CONTENDERS(script, setup)                                                                          \
  BENCHMARK_CAPTURE(fresh, script, setup)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond); \
  BENCHMARK_CAPTURE(shapeFloor, script, setup)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond); \
  BENCHMARK_CAPTURE(editEnd, script, setup)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond); \
  BENCHMARK_CAPTURE(fontChange, script, setup)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);                           \
  BENCHMARK_CAPTURE(freetypeDistinct, script, setup)->Arg(1000)->Unit(benchmark::kMicrosecond);                     \
  BENCHMARK_CAPTURE(cairo, script, setup)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond); \
  BENCHMARK_CAPTURE(qt, script, setup)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);    \
  BENCHMARK_CAPTURE(harfbuzz, script, setup)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond); \
  BENCHMARK_CAPTURE(freetype, script, setup)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond); \
  BENCHMARK_CAPTURE(floorCopy, script, setup)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond); \
  BENCHMARK_CAPTURE(edit, script, setup)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)

CONTENDERS(japanese, kJapanese);
CONTENDERS(latin, kLatin);

}  // namespace
