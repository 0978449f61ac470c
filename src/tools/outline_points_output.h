// outline-points' output beside the exporters' formats: standard output and
// whole-file writes, what --info and --list-fonts print.
#pragma once

#include <string>
#include <string_view>

#include "export/capture.h"

namespace outline_points {

// Writes to standard output; a Failure when it cannot.
void writeStdout(std::string_view data);
// Text from a font or the system as it may go to a terminal: control
// characters (C0, DEL, C1), which could clear the screen or forge a line,
// written as \xHH or \u00HH escapes.
std::string printable(std::string_view text);
// What --info prints: the primary face's names, metrics, axes, named instances
// and feature tags.
std::string describe(const exporter::CapturedText& b);
// What --list-fonts prints: the faces fontconfig knows, one a line, with family,
// style, file, face index and named instance separated by tabs.
std::string fontList();

}  // namespace outline_points
