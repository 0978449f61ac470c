// A figure's source found in the engine's point list, the engine's list made
// into figures, and the one walk over a document's figures that the point
// writers share: each line, each figure with its source (looked up once per
// figure), each point in output units, from a Document or a DocumentView alike.
#pragma once

#include <span>
#include <vector>

#include "export/export.h"

namespace exporter {

// Finds each figure's source walking forward through a line's sources: the one
// whose stretch holds the figure's first point. Figures come in point order.
class SourceCursor {
 public:
  explicit SourceCursor(std::span<const ext::PathSource> sources) : sources_(sources) {}
  // The source of the figure that starts at point `first`; -1 for none.
  int find(int first) {
    while (s_ < sources_.size() && sources_[s_].firstPoint + sources_[s_].pointCount <= first) ++s_;
    return s_ < sources_.size() && sources_[s_].firstPoint <= first ? static_cast<int>(s_) : -1;
  }

 private:
  std::span<const ext::PathSource> sources_;
  std::size_t s_ = 0;
};

// A visitor of pathform::forEachSegment that makes a line of the engine's
// point list into figures: each with its source, each point through the
// line's map into output units.
struct FigureMaker {
  const TPoint* base;  // the list's first point, whose index the sources count from
  std::span<const ext::PathSource> sources;
  const LineMap& map;
  std::vector<Figure>& figures;
  SourceCursor cursor{sources};
  void moveTo(const TPoint& p) {
    Figure f;
    const int s = cursor.find(static_cast<int>(&p - base));
    if (s >= 0) {
      const ext::PathSource& ps = sources[static_cast<std::size_t>(s)];
      f.charIndex = ps.charIndex;
      f.codePoint = ps.codePoint;
      f.glyph = ps.glyph;
      f.faceId = ps.faceId;
      f.source = s;
    }
    f.points.push_back(map.at(p, PT_MOVETO));
    figures.push_back(std::move(f));
  }
  void lineTo(const TPoint& p) { figures.back().points.push_back(map.at(p, PT_LINETO)); }
  void cubicTo(const TPoint& c1, const TPoint& c2, const TPoint& p) {
    std::vector<Point>& pts = figures.back().points;
    pts.push_back(map.at(c1, PT_BEZIERTO));
    pts.push_back(map.at(c2, PT_BEZIERTO));
    pts.push_back(map.at(p, PT_BEZIERTO));
  }
  void close() { figures.back().points.back().type |= PT_CLOSEFIGURE; }
};

// A figure's header as the writers print it before its points: the source it
// came from and whether it closes. (Not the window's FigureInfo, which holds a
// figure's place in a point list for the inspector.)
struct FigureHeader {
  int charIndex = -1;
  char32_t codePoint = 0;
  std::uint32_t glyph = 0;
  int faceId = -1;
  int source = -1;
  bool closed = false;
};

// Walks every figure, calling on the visitor
//   line(index, line)       a line starts (its origin and advance; no figures for a view)
//   figure(info)            a figure starts
//   point(p)                each of its points, in output units
//   endFigure()
//   endLine()
template <class Visitor>
void walkFigures(const Document& doc, Visitor& v) {
  for (std::size_t li = 0; li < doc.lines.size(); ++li) {
    const Line& line = doc.lines[li];
    v.line(li, line);
    for (const Figure& f : line.figures) {
      v.figure(FigureHeader{f.charIndex, f.codePoint, f.glyph, f.faceId, f.source, f.closed()});
      for (const Point& p : f.points) v.point(p);
      v.endFigure();
    }
    v.endLine();
  }
}

// The same walk on the engine's list: a figure runs from a move to the next one
// (the view has checked the path form), and in path form the types are already
// what MakeDocument makes of them.
template <class Visitor>
void walkFigures(const DocumentView& view, Visitor& v) {
  for (std::size_t li = 0; li < view.lineCount(); ++li) {
    const InputLine& src = view.line(li);
    const LineMap& map = view.map(li);
    v.line(li, view.header().lines[li]);
    if (view.stepped()) {
      // Figures made and stepped glyph by glyph.
      view.forEachGlyph(src, li, [&v](std::span<Figure> figures) {
        for (const Figure& f : figures) {
          v.figure(FigureHeader{f.charIndex, f.codePoint, f.glyph, f.faceId, f.source, f.closed()});
          for (const Point& p : f.points) v.point(p);
          v.endFigure();
        }
      });
      v.endLine();
      continue;
    }
    SourceCursor cursor(src.sources);
    for (int i = 0; i < src.count;) {
      const int end = pathform::nextFigureStart(src.types, i, src.count);
      FigureHeader info;
      info.source = cursor.find(i);
      if (info.source >= 0) {
        const ext::PathSource& ps = src.sources[static_cast<std::size_t>(info.source)];
        info.charIndex = ps.charIndex;
        info.codePoint = ps.codePoint;
        info.glyph = ps.glyph;
        info.faceId = ps.faceId;
      }
      info.closed = (src.types[end - 1] & PT_CLOSEFIGURE) != 0;
      v.figure(info);
      for (; i < end; ++i) v.point(map.at(src.points[i], src.types[i]));
      v.endFigure();
    }
    v.endLine();
  }
}

}  // namespace exporter
