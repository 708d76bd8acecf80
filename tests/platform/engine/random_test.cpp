#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/engine/random.h"

namespace vt {
namespace {

// The draws of seed 42 are pinned: a standard library or reduction that changed them
// would give a recorded seeded run another game.
TEST(RandomTest, ASeedGivesTheSameDrawsOnEveryLibrary) {
    Random r;
    r.seed(42);
    std::vector<int> ints;
    for (int i = 0; i < 4; ++i) ints.push_back(r.range(0, 100));
    EXPECT_EQ(ints, (std::vector<int>{75, 63, 75, 13}));
    EXPECT_EQ(r.range(INT_MIN, INT_MAX), 1732027021);
    EXPECT_EQ(r.range(-10, -3), -10);
    EXPECT_FLOAT_EQ(r.range(0.0f, 1.0f), 0.574570298f);
    EXPECT_FLOAT_EQ(r.range(0.0f, 1.0f), 0.372887671f);
    EXPECT_FLOAT_EQ(r.range(0.0f, 1.0f), 0.273874104f);
    EXPECT_FLOAT_EQ(r.range(-2.0f, 2.0f), -0.438916445f);
}

TEST(RandomTest, IntegerRangesExcludeTheirMaximum) {
    Random r;
    r.seed(3);
    bool saw_min = false;
    for (int i = 0; i < 200; ++i) {
        int v = r.range(4, 7);
        ASSERT_GE(v, 4);
        ASSERT_LT(v, 7);
        saw_min = saw_min || v == 4;
    }
    EXPECT_TRUE(saw_min);
    EXPECT_EQ(r.range(5, 5), 5);  // an empty range gives its minimum
    EXPECT_EQ(r.range(5, 2), 5);
}

}  // namespace
}  // namespace vt
