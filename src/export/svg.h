// What every SVG the exporters write shares: the prologue (the XML declaration
// and the svg element with its size and view box) and the path data of a
// figure, written by one segment visitor over any point type. Internal to the
// exporters.
#pragma once

#include <string>
#include <string_view>

namespace exporter {

// Appends the XML declaration and the svg element's start tag, with further
// attributes (each with its leading space) after the view box, and a newline.
void appendSvgStart(std::string& out, std::string_view width, std::string_view height, std::string_view viewBox,
                    std::string_view attributes = {});

// Appends path data, "M x y L x y C x y x y x y Z": commands apart by one
// space, a close straight after its segment. A visitor of the segment walkers
// (pathform::forEachSegment on the engine's points, forEachSegment in
// export/walk.h on a figure's); Coordinates appends one point's "x y" to a
// string. `first` says no command is in the data yet.
template <class Coordinates>
struct SvgPathData {
  std::string& d;
  Coordinates xy;
  bool first = true;
  void op(char c) {
    if (!first) d += ' ';
    first = false;
    d += c;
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
    d += ' ';
    xy(d, c2);
    d += ' ';
    xy(d, p);
  }
  void close() { d += 'Z'; }
};

}  // namespace exporter
