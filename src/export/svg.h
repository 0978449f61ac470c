// What every SVG the exporters write shares: the prologue (the XML declaration
// and the svg element with its size and view box) and the path data of a
// figure, written by one segment visitor over any point type. Internal to the
// exporters.
#pragma once

#include <string>
#include <string_view>

#include "export/output.h"

namespace exporter {

// One character onto the end of a string or into an Output.
inline void appendChar(std::string& s, char c) { s += c; }
inline void appendChar(Output& out, char c) { out.put(c); }

// Appends the XML declaration and the svg element's start tag, with further
// attributes (each with its leading space) after the view box, and a newline.
void appendSvgStart(std::string& out, std::string_view width, std::string_view height, std::string_view viewBox,
                    std::string_view attributes = {});

// Appends path data, "M x y L x y C x y x y x y Z": commands apart by one
// space, a close straight after its segment. A visitor of the segment walkers
// (pathform::forEachSegment on the engine's points, forEachSegment in
// export/walk.h on a figure's); Coordinates appends one point's "x y" to the
// sink, a string or an Output. `first` says no command is in the data yet.
template <class Coordinates, class Sink = std::string>
struct SvgPathData {
  Sink& d;
  Coordinates xy;
  bool first = true;
  void op(char c) {
    if (!first) appendChar(d, ' ');
    first = false;
    appendChar(d, c);
  }
  template <class P>
  void moveTo(const P& p) {
    op('M');
    xy(d, p);
  }
  template <class P>
  void lineTo(const P& p) {
    op('L');
    xy(d, p);
  }
  template <class P>
  void cubicTo(const P& c1, const P& c2, const P& p) {
    op('C');
    xy(d, c1);
    appendChar(d, ' ');
    xy(d, c2);
    appendChar(d, ' ');
    xy(d, p);
  }
  void close() { appendChar(d, 'Z'); }
};

}  // namespace exporter
