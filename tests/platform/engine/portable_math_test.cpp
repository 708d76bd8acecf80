/*
 * Checks the portable float functions in three ways: against the C library at sampled points,
 * against fixed results at special inputs, and by a digest of their raw bits. The first two
 * measure error with ulps, which maps floats to integers whose difference counts representable
 * steps. The digest is stricter, because a result that moves by a single ulp changes it.
 */
#include "platform/engine/portable_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vt::test {
namespace {

// Distance in representable floats; 0 for the same value (and for two NaNs).
std::int64_t ulps(float a, float b) {
    // A NaN against a number counts as INT32_MAX steps, far beyond the bounds used here, so the
    // mismatch fails the test.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : INT32_MAX;
    auto ordered = [](float f) {
        auto i = static_cast<std::int64_t>(std::bit_cast<std::int32_t>(f));
        // Bit patterns of negative floats read as negative ints that rise as the float falls, so
        // they are mirrored into the order of the values. -0.0f has the pattern INT32_MIN and maps
        // to 0, like 0.0f; the next float below it maps to -1.
        return i < 0 ? INT32_MIN - i : i;
    };
    return std::llabs(ordered(a) - ordered(b));
}

// Against the C library in double, rounded once: within an ulp over the ranges a game uses.
TEST(PortableMathTest, AgreesWithTheCorrectlyRoundedResultToAnUlp) {
    std::int64_t worst[6] = {};
    for (int i = 0; i <= 20000; ++i) {
        // Over the loop x covers -120 to 120 and u covers -1 to 1, the whole domain of asin and
        // acos.
        float x = -120.0f + 0.012f * static_cast<float>(i);
        worst[0] = std::max(worst[0], ulps(portable::sin(x), static_cast<float>(std::sin(double{x}))));
        worst[1] = std::max(worst[1], ulps(portable::cos(x), static_cast<float>(std::cos(double{x}))));
        float u = -1.0f + static_cast<float>(i) / 10000.0f;
        worst[2] = std::max(worst[2], ulps(portable::asin(u), static_cast<float>(std::asin(double{u}))));
        worst[3] = std::max(worst[3], ulps(portable::acos(u), static_cast<float>(std::acos(double{u}))));
        // Different frequencies for y and z bring their signs together in varying combinations.
        // Both sides get the same pair, so errors in these inputs do not count.
        float y = 7.3f * portable::sin(0.37f * static_cast<float>(i)), z = 5.1f * portable::cos(0.23f * static_cast<float>(i));
        worst[4] = std::max(worst[4], ulps(portable::atan2(y, z), static_cast<float>(std::atan2(double{y}, double{z}))));
        float b = 0.01f + 0.0005f * static_cast<float>(i), e = -8.0f + 0.0008f * static_cast<float>(i);
        worst[5] = std::max(worst[5], ulps(portable::pow(b, e), static_cast<float>(std::pow(double{b}, double{e}))));
    }
    for (std::int64_t w : worst) EXPECT_LE(w, 1);
}

TEST(PortableMathTest, EdgesAsTheCLibraryGivesThem) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float pi = 3.14159265f;
    struct Case {
        float got, want;
    } cases[] = {
        {portable::atan2(0.0f, 0.0f), 0.0f},     {portable::atan2(-0.0f, 0.0f), -0.0f},
        {portable::atan2(0.0f, -0.0f), pi},      {portable::atan2(-0.0f, -1.0f), -pi},
        {portable::atan2(1.0f, 0.0f), pi / 2},   {portable::atan2(-3.0f, -3.0f), -3 * pi / 4},
        {portable::atan2(nan, 1.0f), nan},       {portable::asin(1.5f), nan},
        {portable::acos(-1.0f), pi},             {portable::acos(1.0f), 0.0f},
        {portable::sin(0.0f), 0.0f},             {portable::sin(-0.0f), -0.0f},
        {portable::cos(0.0f), 1.0f},             {portable::pow(2.0f, 10.0f), 1024.0f},
        {portable::pow(-2.0f, 3.0f), -8.0f},     {portable::pow(-2.0f, 0.5f), nan},
        {portable::pow(0.0f, 2.0f), 0.0f},       {portable::pow(nan, 0.0f), 1.0f},
        {portable::pow(1.0f, nan), 1.0f},        {portable::pow(10.0f, 60.0f), std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ulps(c.got, c.want), 0) << c.got << " instead of " << c.want;
        // ulps treats 0.0f and -0.0f as equal, so the sign needs its own check. NaN is left out
        // because its sign is not part of the expectation.
        if (!std::isnan(c.want)) {
            EXPECT_EQ(std::signbit(c.got), std::signbit(c.want)) << c.want;
        }
    }
}

// The point of these functions: the same bits on every CPU and library. The suite runs on
// x86-64 and under arm64, and both must reach this digest of 6,000 results.
TEST(PortableMathTest, GiveTheSameBitsOnEveryBuild) {
    std::uint64_t h = 1469598103934665603ull;
    // The multiplication makes the digest depend on the order of the values, so adding, dropping
    // or reordering a mix call changes the expected number.
    auto mix = [&](float f) {
        h ^= std::bit_cast<std::uint32_t>(f);
        h *= 1099511628211ull;
    };
    for (int i = 0; i < 1000; ++i) {
        float x = -50.0f + 0.1003f * static_cast<float>(i), u = -1.0f + 0.002f * static_cast<float>(i);
        mix(portable::sin(x));
        mix(portable::cos(x));
        mix(portable::asin(u));
        mix(portable::acos(u));
        mix(portable::atan2(x, 3.0f - u));
        mix(portable::pow(0.05f + 0.01f * static_cast<float>(i), u * 4));
    }
    EXPECT_EQ(h, 2965242565667327051ull);
}

}  // namespace
}  // namespace vt::test
