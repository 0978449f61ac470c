// Loading a glyph's outline from FreeType and walking its contours into an
// OutlineSink.
//
// The contour walk is our own rather than FT_Outline_Decompose: it works on
// pixel coordinates in doubles, so an implied on-curve point between two
// quadratic control points is the exact midpoint of the scaled points, and a
// malformed contour (a lone point, one starting on a cubic control point) is
// skipped on its own while the glyph's other contours stay.

#include "font/private/glyph_outline.h"

#include <algorithm>
#include <vector>

#include "font/private/face.h"
#include "font/private/outline_sink.h"

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include FT_OUTLINE_H

namespace fontengine {

namespace {

// One contour's points (already in pixels) and on/off-curve tags become sink calls.
void walkContour(const PointF* p, const char* tags, int n, OutlineSink& sink) {
  if (n < 2) return;  // a lone point (an anchor) has no segment
  auto tagOf = [&](int i) { return FT_CURVE_TAG(tags[i]); };
  auto mid = [](PointF a, PointF b) { return PointF{(a.x + b.x) / 2, (a.y + b.y) / 2}; };

  int first = 0;
  int limit = n - 1;
  PointF start = p[0];
  if (tagOf(0) == FT_CURVE_TAG_CUBIC) return;  // malformed: cannot start on a cubic control
  if (tagOf(0) == FT_CURVE_TAG_CONIC) {
    // Starts off-curve: begin at the last point when that is on-curve, otherwise
    // at the implied midpoint between the last and the first control point.
    if (tagOf(limit) == FT_CURVE_TAG_ON) {
      start = p[limit];
      --limit;
    } else {
      start = mid(p[0], p[limit]);
    }
    first = -1;  // the first point is processed as a control point below
  }
  sink.moveTo(start);

  int i = first + 1;
  while (i <= limit) {
    switch (tagOf(i)) {
      case FT_CURVE_TAG_ON:
        sink.lineTo(p[i]);
        ++i;
        break;
      case FT_CURVE_TAG_CONIC: {
        PointF control = p[i++];
        for (;;) {
          if (i > limit) {
            sink.quadTo(control, start);
            sink.close();
            return;
          }
          const PointF next = p[i];
          const int tag = tagOf(i);
          if (tag == FT_CURVE_TAG_ON) {
            sink.quadTo(control, next);
            ++i;
            break;
          }
          if (tag != FT_CURVE_TAG_CONIC) {  // malformed mix; end the figure here
            sink.close();
            return;
          }
          sink.quadTo(control, mid(control, next));
          control = next;
          ++i;
        }
        break;
      }
      default: {  // cubic: two control points, then an on-curve point or the start
        if (i + 1 > limit || tagOf(i + 1) != FT_CURVE_TAG_CUBIC) {
          sink.close();
          return;
        }
        const PointF c1 = p[i], c2 = p[i + 1];
        i += 2;
        if (i <= limit) {
          sink.cubicTo(c1, c2, p[i]);
          ++i;
        } else {
          sink.cubicTo(c1, c2, start);
          sink.close();
          return;
        }
        break;
      }
    }
  }
  sink.close();  // the straight segment back to the start is the close flag
}

// True when the index to locations gives a TrueType glyph data that ends
// beyond the glyf table (a table cut short). Reads two loca entries.
bool glyphDataCut(FT_Face ft, std::uint32_t glyph) {
  const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HEAD));
  FT_ULong glyfLength = 0, locaLength = 0;
  if (!head || FT_Load_Sfnt_Table(ft, TTAG_glyf, 0, nullptr, &glyfLength) != 0 ||
      FT_Load_Sfnt_Table(ft, TTAG_loca, 0, nullptr, &locaLength) != 0)
    return false;  // not TrueType outlines
  const bool longOffsets = head->Index_To_Loc_Format != 0;
  const FT_ULong entry = longOffsets ? 4 : 2;
  if ((static_cast<FT_ULong>(glyph) + 2) * entry > locaLength) return false;
  FT_Byte bytes[8] = {};
  FT_ULong length = 2 * entry;
  if (FT_Load_Sfnt_Table(ft, TTAG_loca, glyph * entry, bytes, &length) != 0) return false;
  auto at = [&](int i) -> FT_ULong {
    const FT_Byte* b = bytes + i * entry;
    return longOffsets ? (FT_ULong{b[0]} << 24 | FT_ULong{b[1]} << 16 | FT_ULong{b[2]} << 8 | b[3])
                       : (FT_ULong{b[0]} << 8 | b[1]) * 2;
  };
  const FT_ULong start = at(0), end = at(1);
  return end > start && end > glyfLength;
}

}  // namespace

PathData loadOutline(Face& face, std::uint32_t glyph, const FaceScale& scale, bool& failed) {
  PathData out;
  FT_Face ft = face.ft();
  failed = false;
  if (FT_Load_Glyph(ft, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
    failed = true;
    return out;
  }
  if (ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return out;
  FT_Outline& ol = ft->glyph->outline;
  if (ol.n_points <= 0 || ol.n_contours <= 0) {
    // FreeType gives a glyph whose data the glyf table does not hold as an
    // empty one, like a space: the index to locations tells them apart.
    failed = glyphDataCut(ft, glyph);
    return out;
  }
  if (scale.boldUnits > 0) FT_Outline_Embolden(&ol, scale.boldUnits);

  std::vector<PointF> pts(static_cast<std::size_t>(ol.n_points));
  for (int i = 0; i < ol.n_points; ++i) {
    const double x = static_cast<double>(ol.points[i].x);
    const double y = static_cast<double>(ol.points[i].y);
    pts[static_cast<std::size_t>(i)] = PointF{scale.pixelX(x, y), scale.pixelY(y)};
  }
  out.points.reserve(static_cast<std::size_t>(ol.n_points) * 2);
  out.types.reserve(static_cast<std::size_t>(ol.n_points) * 2);
  OutlineSink sink(out);
  int first = 0;
  for (int c = 0; c < ol.n_contours; ++c) {
    const int last = ol.contours[c];
    if (last < first || last >= ol.n_points) break;  // contour ends must grow and stay inside
    walkContour(&pts[static_cast<std::size_t>(first)], &ol.tags[first], last - first + 1, sink);
    first = last + 1;
  }
  sink.close();
  out.points.shrink_to_fit();
  out.types.shrink_to_fit();
  return out;
}

}  // namespace fontengine
