/*
 * Checks which full scale is chosen for a largest value and how list indexes map to scales.
 */
#include "model/FullScale.h"

#include <gtest/gtest.h>

TEST(FullScale, SmallestScaleThatHoldsTheLargestValue)
{
    // A value equal to a scale still fits it, so 50.0 gives index 0 and 50.5 gives 1. Beyond the
    // last scale, 3000 stays at index 6.
    const struct {
        double value;
        int index;
    } cases[] = {{0.0, 0}, {50.0, 0}, {50.5, 1}, {100.0, 1}, {100.1, 2}, {500.0, 3},
                 {999.9, 4}, {2000.0, 5}, {2400.0, 6}, {3000.0, 6}};
    for (const auto& c : cases) {
        EXPECT_EQ(FullScale::IndexFor(c.value), c.index) << c.value;
        EXPECT_EQ(FullScale::For(c.value), FullScale::kScales[c.index]) << c.value;
    }
}

TEST(FullScale, IndexOutsideTheListCountsAsFifty)
{
    const int expected[] = {50, 100, 200, 500, 1000, 2000, 2500};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(FullScale::Of(i), expected[i]);
    EXPECT_EQ(FullScale::Of(-1), 50);
    EXPECT_EQ(FullScale::Of(7), 50);
}
