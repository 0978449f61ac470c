// The read-out of one point: its index, figure and kind, position, character,
// glyph and face, as the lines the view shows beside the point.
#include "PointReadout.h"

#include <cstdio>

#include "win32/path.h"
#include "vcl/translate.h"
#include "win32/utf8.h"

namespace {

// The kind of point i: move, line, or a Bezier control or end point, read
// by walking its figure; "type N" for a point the walk cannot read.
enum { kNone, kMove, kLine, kControl, kEnd };

std::string pointKind(const TFontOutLine& o, int first, int end, int i) {
  struct Kind {
    const TPoint* base;
    int i;
    int kind = kNone;
    void at(const TPoint& q, int k) {
      if (&q - base == i) kind = k;
    }
    void moveTo(const TPoint& q) { at(q, kMove); }
    void lineTo(const TPoint& q) { at(q, kLine); }
    void cubicTo(const TPoint& c1, const TPoint& c2, const TPoint& q) {
      at(c1, kControl);
      at(c2, kControl);
      at(q, kEnd);
    }
    void close() {}
  } kind{o.FPoints.get(), i};  // addresses stay those of the whole list
  pathform::forEachSegment(o.FPoints.get() + first, o.FTypes.get() + first, end - first, kind);
  std::string text;
  switch (kind.kind) {
    case kMove: text = Tr("Readout", "move"); break;
    case kLine: text = Tr("Readout", "line"); break;
    case kControl: text = Tr("Readout", "Bézier control"); break;
    case kEnd: text = Tr("Readout", "Bézier end"); break;
    default: return Tr("Readout", "type ") + std::to_string(o.FTypes[i]);
  }
  if (o.FTypes[i] & PT_CLOSEFIGURE) text += Tr("Readout", ", closes the figure");
  return text;
}

}  // namespace

std::vector<std::string> PointReadout(const TFontOutLine& o, int figure, int i) {
  std::vector<std::string> lines;
  if (i < 0 || i >= PointsOf(o)) return lines;
  // The figure around i: from its move to the next one.
  const int n = PointsOf(o);
  const int first = pathform::figureStartOf(o.FTypes.get(), i);
  const int end = pathform::nextFigureStart(o.FTypes.get(), i, n);
  char buf[160];
  std::snprintf(buf, sizeof buf, "#%d  ", i);
  lines.push_back(buf + Tr("Readout", "figure ") + std::to_string(figure) + "  " + pointKind(o, first, end, i));
  std::snprintf(buf, sizeof buf, "x %ld  y %ld", static_cast<long>(o.FPoints[i].X), static_cast<long>(o.FPoints[i].Y));
  lines.emplace_back(buf);
  const ext::PathSource* s = o.SourceOfPoint(i);
  if (!s || s->charIndex < 0) {
    lines.emplace_back(Tr("Readout", "no character (a drawn box)"));
    return lines;
  }
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(s->codePoint));
  std::string ch = buf;
  // The character itself where it prints on its own.
  if (s->codePoint > 0x20 && s->codePoint != 0x7F && !(s->codePoint >= 0x80 && s->codePoint < 0xA0)) {
    ch += ' ';
    AppendUtf8(ch, s->codePoint);
  }
  lines.push_back(ch + "  " + Tr("Readout", "character ") + std::to_string(s->charIndex));
  std::string glyph = Tr("Readout", "glyph ") + std::to_string(s->glyph);
  const std::string name = ext::GetGlyphName(s->faceId, s->glyph);
  if (!name.empty()) glyph += " " + name;
  ext::FaceInfo face;
  if (ext::GetFaceInfo(s->faceId, face)) glyph += "  " + face.family + (face.style.empty() ? "" : " " + face.style);
  lines.push_back(glyph);
  return lines;
}
