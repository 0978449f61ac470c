// Every input a fuzzer ever crashed on, and every seed, run through the same
// code as the fuzz targets, in the ordinary and the sanitizer builds.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define LLVMFuzzerTestOneInput FuzzVersion
#include "../fuzz/fuzz_version.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput FuzzCapture
#include "../fuzz/fuzz_capture.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput FuzzPolyDraw
#include "../fuzz/fuzz_polydraw.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput FuzzForm
#define LLVMFuzzerInitialize FuzzFormInitialize
#include "../fuzz/fuzz_form.cpp"
#undef LLVMFuzzerTestOneInput
#undef LLVMFuzzerInitialize
#define LLVMFuzzerTestOneInput FuzzSplice
#include "../fuzz/fuzz_splice.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

using Target = int (*)(const std::uint8_t*, std::size_t);

void runAll(const char* target, Target run) {
  int inputs = 0;
  for (const char* kind : {"regressions", "corpus"}) {
    const std::filesystem::path dir = std::filesystem::path(FUZZ_DIR) / kind / target;
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      SCOPED_TRACE(entry.path().string());
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0) << "no inputs for " << target;
}

TEST(FuzzRegressions, Version) { runAll("version", FuzzVersion); }
TEST(FuzzRegressions, Capture) { runAll("capture", FuzzCapture); }
TEST(FuzzRegressions, PolyDraw) { runAll("polydraw", FuzzPolyDraw); }
TEST(FuzzRegressions, Form) { runAll("form", FuzzForm); }
TEST(FuzzRegressions, Splice) { runAll("splice", FuzzSplice); }

}  // namespace
