// PDF through cairo: the outline filled in black on a page of its own size.

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <stdexcept>

#include "export/export.h"
#include "export/walk.h"

namespace exporter {

namespace {

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

void WritePdf(const Document& doc, std::string& out) {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!doc.bounds(x0, y0, x1, y1)) x0 = y0 = x1 = y1 = 0;
  // The page is the outline's box in points, at least one point each way.
  const double toPt = 1.0 / doc.unitsPerPt;
  const double w = std::max(1.0, (x1 - x0) * toPt), h = std::max(1.0, (y1 - y0) * toPt);
  std::string pdf;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendToString, &pdf, w, h);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "outline-points");
  cairo_t* cr = cairo_create(surface);
  // Output units to page points; with y upwards the page is turned upright.
  if (doc.options.yUp) {
    cairo_translate(cr, -x0 * toPt, y1 * toPt);
    cairo_scale(cr, toPt, -toPt);
  } else {
    cairo_translate(cr, -x0 * toPt, -y0 * toPt);
    cairo_scale(cr, toPt, toPt);
  }
  struct CairoPath {
    cairo_t* cr;
    void moveTo(const Point& p) { cairo_move_to(cr, p.x, p.y); }
    void lineTo(const Point& p) { cairo_line_to(cr, p.x, p.y); }
    void cubicTo(const Point& c1, const Point& c2, const Point& p) {
      cairo_curve_to(cr, c1.x, c1.y, c2.x, c2.y, p.x, p.y);
    }
    void close() { cairo_close_path(cr); }
  };
  for (const Line& l : doc.lines)
    for (const Figure& f : l.figures) forEachSegment(f, CairoPath{cr});
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill(cr);
  cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(std::string("PDF: ") + cairo_status_to_string(status));
  out += pdf;
}

}  // namespace exporter
