// Every input a fuzzer ever crashed on, and every seed, run through the same
// code as the fuzz targets, in the ordinary and the sanitizer builds. The
// targets are those of fuzz/targets.txt, each compiled here under a name of its
// own (fuzz_targets.h is generated from the list).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz_targets.h"

// A target as the test's parameter shows it: by name.
void PrintTo(const FuzzTarget& target, std::ostream* os) { *os << target.name; }

namespace {

class FuzzRegressions : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzRegressions, ReplaysCrashInputsAndSeeds) {
  const FuzzTarget& target = GetParam();
  int inputs = 0;
  for (const char* kind : {"regressions", "corpus"}) {
    const std::filesystem::path dir = std::filesystem::path(FUZZ_DIR) / kind / target.name;
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      SCOPED_TRACE(entry.path().string());
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      target.run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0) << "no inputs for " << target.name;
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, FuzzRegressions, ::testing::ValuesIn(kFuzzTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
