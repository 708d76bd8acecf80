// The game's main job over many seeds: the demo waits for what it needs, so no seed
// (where enemies spawn, which network serves an ad, how long the ad runs) makes it fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/support/console_run.h"

namespace vt::test {
namespace {

constexpr int kSeeds = 400;
constexpr int kShards = 8;  // separate tests, so that a parallel run spreads them

#if defined(VT_EMULATED_TESTS)
constexpr int kStride = 20;  // a whole demo per seed, under the emulator: every 20th seed
#elif defined(__SANITIZE_ADDRESS__)
constexpr int kStride = 8;  // about ten times slower there: every 8th seed
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kStride = 8;
#else
constexpr int kStride = 1;
#endif
#else
constexpr int kStride = 1;
#endif

class AutoplaySeeds : public ::testing::TestWithParam<int> {};

TEST_P(AutoplaySeeds, EverySeedPlaysTheDemoToItsEndWithoutAnError) {
    const int per_shard = kSeeds / kShards;
    for (int seed = 1 + GetParam() * per_shard; seed <= (GetParam() + 1) * per_shard; seed += kStride) {
        app::Options o;
        o.autoplay = true;
        o.seed = static_cast<std::uint64_t>(seed);
        ConsoleResult r = run_console("", o);
        auto lines = r.lines();
        auto error = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("error: ", 0) == 0; });
        EXPECT_TRUE(r.status == 0 && error == lines.end() && !lines.empty() && lines.back() == "== end of the demo ==")
            << "seed " << seed << ": " << (error != lines.end() ? *error : "status " + std::to_string(r.status));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds1To400, AutoplaySeeds, ::testing::Range(0, kShards));

}  // namespace
}  // namespace vt::test
