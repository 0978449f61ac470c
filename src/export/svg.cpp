// The prologue every SVG of the exporters starts with.

#include "export/svg.h"

namespace exporter {

void appendSvgStart(std::string& out, std::string_view width, std::string_view height, std::string_view viewBox,
                    std::string_view attributes) {
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
  out += width;
  out += "\" height=\"";
  out += height;
  out += "\" viewBox=\"";
  out += viewBox;
  out += '"';
  out += attributes;
  out += ">\n";
}

}  // namespace exporter
