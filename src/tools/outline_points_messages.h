// outline-points: how a run ends early (a message and its exit status) and how
// a message shows a number.
#pragma once

#include <cstdio>
#include <string>

namespace outline_points {

// A failure with its exit status: 1 bad usage, bad input or an output that
// cannot be written; 2 an error of the outline engine.
struct Failure {
  int status;
  std::string message;
};

// Ends the run with status 1.
[[noreturn]] inline void usageError(const std::string& message) { throw Failure{1, message}; }

// A number as a message shows it: up to six significant digits.
inline std::string shortNumber(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace outline_points
