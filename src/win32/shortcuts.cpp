// The switches of the speed shortcuts, read from TRESSALT_PLAIN once.
#include "win32/shortcuts.h"

#include <array>
#include <atomic>
#include <cstdlib>

namespace shortcuts {
namespace {

constexpr std::array<std::string_view, 5> kNames = {"stroke-memo", "direct-paint", "layout-splice",
                                                     "path-splice", "vector-move"};

// One bit a shortcut, set when it is off. Relaxed atomics: a switch is a setting,
// read on every build, changed only by tests between builds.
std::atomic<unsigned> offBits{0};
std::atomic<bool> read{false};

unsigned bitOf(Shortcut s) { return 1u << static_cast<unsigned>(s); }

unsigned parse(std::string_view plain) {
  unsigned bits = 0;
  while (!plain.empty()) {
    std::size_t comma = plain.find(',');
    std::string_view item = plain.substr(0, comma);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (item == "all") bits = ~0u;
    for (std::size_t i = 0; i < kNames.size(); ++i)
      if (item == kNames[i]) bits |= 1u << i;
    if (comma == std::string_view::npos) break;
    plain.remove_prefix(comma + 1);
  }
  return bits;
}

void readEnvironmentOnce() {
  if (read.load(std::memory_order_acquire)) return;
  const char* env = std::getenv("TRESSALT_PLAIN");
  offBits.store(env ? parse(env) : 0u, std::memory_order_relaxed);
  read.store(true, std::memory_order_release);
}

}  // namespace

bool enabled(Shortcut s) {
  readEnvironmentOnce();
  return (offBits.load(std::memory_order_relaxed) & bitOf(s)) == 0;
}

void setEnabled(Shortcut s, bool on) {
  readEnvironmentOnce();
  if (on)
    offBits.fetch_and(~bitOf(s), std::memory_order_relaxed);
  else
    offBits.fetch_or(bitOf(s), std::memory_order_relaxed);
}

void applyPlain(std::string_view plain) {
  readEnvironmentOnce();
  offBits.store(parse(plain), std::memory_order_relaxed);
}

std::string_view name(Shortcut s) { return kNames[static_cast<std::size_t>(s)]; }

}  // namespace shortcuts
