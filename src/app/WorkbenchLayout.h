// What the workbench's windows share: the rows of their hand-made layouts,
// the units and formats they list, numbers in their fields, and the text of
// the window's last build.
// Internal to the settings, export and key-list windows.
#pragma once

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <vector>

#include "Unit1.h"
#include "export/export.h"
#include "vcl/controls.h"
#include "vcl/forms.h"

namespace workbench {

// Rows of the windows' hand-made layouts, in pixels.
constexpr int kRow = 28;
constexpr int kLabelWidth = 120;
constexpr int kFieldLeft = 132;
constexpr int kFieldWidth = 300;

template <class Control>
Control* add(TForm* form, int left, int top, int width, int height) {
  auto* c = new Control(form);
  c->SetParent(form);
  c->SetBounds(left, top, width, height);
  return c;
}

inline TLabel* label(TForm* form, int top, const std::string& text) {
  TLabel* l = add<TLabel>(form, 8, top + 4, kLabelWidth, 13);
  l->SetCaption(text);
  return l;
}

inline const exporter::Units kUnits[] = {exporter::Units::Px, exporter::Units::Font, exporter::Units::Pt,
                                  exporter::Units::Mm, exporter::Units::Em};
inline const exporter::Format kFormats[] = {exporter::Format::Text, exporter::Format::Json,    exporter::Format::Csv,
                                     exporter::Format::Svg,  exporter::Format::SvgPath, exporter::Format::Dxf,
                                     exporter::Format::Pdf};

inline std::vector<std::string> unitNames() {
  std::vector<std::string> v;
  for (exporter::Units u : kUnits) v.emplace_back(exporter::UnitsName(u));
  return v;
}

// The text of the window's last build.
inline std::string builtText() { return FontOutLine ? FontOutLine->FText : std::string(); }

// A number as the engine's option texts take it: the shortest that reads back,
// without an exponent where it has none (100, not 1e+02).
inline std::string shortest(double v) {
  char buf[40];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// A number typed into a field: the whole text, finite.
inline bool parseNumber(const std::string& s, double& v) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v);
  return ec == std::errc() && p == end && !s.empty() && std::isfinite(v);
}

}  // namespace workbench
