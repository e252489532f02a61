// Every input the fuzzers kept (corpus/<target>/) and every crash they found
// (crashes/<target>/) runs through its target again: a fault fixed stays fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzTargets.h"

namespace fs = std::filesystem;

namespace {

// A folder that is missing sets the error code and yields nothing, so a target without crashes
// needs no empty folder. Names starting with a dot are skipped.
std::vector<fs::path> Inputs(const std::string& target) {
  std::vector<fs::path> out;
  for (const char* kind : {"corpus", "crashes"}) {
    fs::path dir = fs::path(THUMPEROO_FUZZ_DIR) / kind / target;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec))
      if (e.is_regular_file() && e.path().filename().string()[0] != '.') out.push_back(e.path());
  }
  // Directory order is unspecified; sorting makes each run replay the inputs in the same order.
  std::sort(out.begin(), out.end());
  return out;
}

class FuzzReplay : public ::testing::TestWithParam<FuzzTargets::Target> {};

TEST_P(FuzzReplay, EveryKeptInputRunsClean) {
  const auto& target = GetParam();
  auto inputs = Inputs(target.name);
  // An empty list fails, since a wrong path would otherwise pass without running anything.
  ASSERT_FALSE(inputs.empty()) << "no corpus for " << target.name;
  for (const fs::path& p : inputs) {
    SCOPED_TRACE(p.string());
    std::ifstream in(p, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(target.run(bytes.data(), bytes.size()), 0);
  }
}

// Names each test case after its target, which is also its folder.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(FuzzTargets::kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
