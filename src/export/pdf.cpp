// PDF through cairo: the outline filled in black on a page of its own size,
// streamed from a Document or a DocumentView into an Output.
//
// cairo is opened when the first PDF is written, not when the program starts:
// linked in, it and the X and image libraries it brings would be loaded and
// relocated on every run of outline-points, about a quarter of the start-up of
// a short line, for one format of seven. The functions are looked up by name in
// the library's stable soname; the header gives their types, so a mismatch
// fails to compile rather than at run time.

#include <cairo-pdf.h>
#include <cairo.h>
#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "export/export.h"
#include "export/figures.h"
#include "export/output.h"
#include "export/walk.h"
#include "export/writer_parts.h"

namespace exporter {

namespace {

#define TRESSALT_CAIRO_FUNCTIONS(F)                                                                        \
  F(cairo_pdf_surface_create_for_stream)                                                                   \
  F(cairo_pdf_surface_set_metadata)                                                                        \
  F(cairo_create)                                                                                          \
  F(cairo_translate)                                                                                       \
  F(cairo_scale)                                                                                           \
  F(cairo_move_to)                                                                                         \
  F(cairo_line_to)                                                                                         \
  F(cairo_curve_to)                                                                                        \
  F(cairo_close_path)                                                                                      \
  F(cairo_set_fill_rule)                                                                                   \
  F(cairo_set_source_rgb)                                                                                  \
  F(cairo_fill)                                                                                            \
  F(cairo_show_page)                                                                                       \
  F(cairo_destroy)                                                                                         \
  F(cairo_surface_finish)                                                                                  \
  F(cairo_surface_status)                                                                                  \
  F(cairo_surface_destroy)                                                                                 \
  F(cairo_status_to_string)

// The cairo functions the writer calls, each under its own name.
struct Cairo {
#define TRESSALT_CAIRO_MEMBER(name) decltype(&::name) name = nullptr;
  TRESSALT_CAIRO_FUNCTIONS(TRESSALT_CAIRO_MEMBER)
#undef TRESSALT_CAIRO_MEMBER
  std::string error;  // why cairo could not be used; empty when it can
};

Cairo loadCairo() {
  Cairo c;
  // Kept open for the rest of the process: cairo keeps caches of its own.
  void* lib = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    c.error = std::string("PDF needs cairo (libcairo.so.2), which could not be loaded: ") + (why ? why : "not found");
    return c;
  }
#define TRESSALT_CAIRO_LOOKUP(name)                                                              \
  c.name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name));                               \
  if (!c.name) {                                                                                 \
    c.error = "PDF needs cairo with " #name ", which libcairo.so.2 here does not have";         \
    return c;                                                                                    \
  }
  TRESSALT_CAIRO_FUNCTIONS(TRESSALT_CAIRO_LOOKUP)
#undef TRESSALT_CAIRO_LOOKUP
  return c;
}

const Cairo& cairo() {
  static std::once_flag once;
  static Cairo c;
  std::call_once(once, [] { c = loadCairo(); });
  if (!c.error.empty()) throw std::runtime_error(c.error);
  return c;
}

cairo_status_t appendToOutput(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<Output*>(closure)->append(std::string_view(reinterpret_cast<const char*>(data), length));
  return CAIRO_STATUS_SUCCESS;
}

template <class Source>
void writePdf(const Source& source, Output& out) {
  const Cairo& c = cairo();
  const Document& doc = headerOf(source);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!source.bounds(x0, y0, x1, y1)) x0 = y0 = x1 = y1 = 0;
  // The page is the outline's box in points, at least one point each way.
  const double toPt = 1.0 / doc.unitsPerPt;
  const double w = std::max(1.0, (x1 - x0) * toPt), h = std::max(1.0, (y1 - y0) * toPt);
  cairo_surface_t* surface = c.cairo_pdf_surface_create_for_stream(appendToOutput, &out, w, h);
  c.cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "outline-points");
  cairo_t* cr = c.cairo_create(surface);
  // Output units to page points; with y upwards the page is turned upright.
  if (doc.options.yUp) {
    c.cairo_translate(cr, -x0 * toPt, y1 * toPt);
    c.cairo_scale(cr, toPt, -toPt);
  } else {
    c.cairo_translate(cr, -x0 * toPt, -y0 * toPt);
    c.cairo_scale(cr, toPt, toPt);
  }
  // The figures go into cairo's path as the walk reaches them, a point at a
  // time: cairo holds the page's path, and nothing else holds it twice.
  struct CairoPath {
    const Cairo& c;
    cairo_t* cr;
    Figure f;
    void line(std::size_t, const Line&) {}
    void figure(const FigureHeader&) { f.points.clear(); }
    void point(const Point& p) { f.points.push_back(p); }
    void endFigure() { forEachSegment(f, *this); }
    void endLine() {}
    void moveTo(const Point& p) { c.cairo_move_to(cr, p.x, p.y); }
    void lineTo(const Point& p) { c.cairo_line_to(cr, p.x, p.y); }
    void cubicTo(const Point& c1, const Point& c2, const Point& p) {
      c.cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, p.x, p.y);
    }
    void close() { c.cairo_close_path(cr); }
  } path{c, cr, {}};
  walkFigures(source, path);
  c.cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  c.cairo_set_source_rgb(cr, 0, 0, 0);
  c.cairo_fill(cr);
  c.cairo_show_page(cr);
  c.cairo_destroy(cr);
  c.cairo_surface_finish(surface);
  const cairo_status_t status = c.cairo_surface_status(surface);
  c.cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("PDF: ") + c.cairo_status_to_string(status));
}

}  // namespace

void WritePdf(const Document& doc, Output& out) { writePdf(doc, out); }
void WritePdf(const DocumentView& view, Output& out) { writePdf(view, out); }
void WritePdf(const Document& doc, std::string& out) {
  // Whole or not at all: a failure leaves out as it was.
  std::string pdf;
  {
    StringOutput o(pdf);
    writePdf(doc, o);
  }
  out += pdf;
}

}  // namespace exporter
