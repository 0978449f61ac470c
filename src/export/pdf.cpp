// PDF through cairo: the outline filled in black on a page of its own size.

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <stdexcept>

#include "export/export.h"
#include "win32/gdi.h"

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
  for (const Line& l : doc.lines)
    for (const Figure& f : l.figures) {
      for (std::size_t i = 0; i < f.points.size(); ++i) {
        const Point& p = f.points[i];
        const BYTE kind = p.type & ~PT_CLOSEFIGURE;
        if (kind == PT_MOVETO) {
          cairo_move_to(cr, p.x, p.y);
          continue;
        }
        if (kind == PT_BEZIERTO && i + 2 < f.points.size()) {
          cairo_curve_to(cr, p.x, p.y, f.points[i + 1].x, f.points[i + 1].y, f.points[i + 2].x, f.points[i + 2].y);
          i += 2;
        } else {
          cairo_line_to(cr, p.x, p.y);
        }
        if (f.points[i].type & PT_CLOSEFIGURE) cairo_close_path(cr);
      }
    }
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
