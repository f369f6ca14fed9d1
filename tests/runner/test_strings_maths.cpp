/*
 * Checks the runner maths functions on edge values: rounding of halves to even, clamp order, min
 * and max over a list, and which argument kinds each accepts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "runner/fatal.h"
#include "runner/services/maths.h"
#include "runner/value.h"

namespace {

using runner::FatalError;

// Halves go to the even neighbour for both signs, so 2.5 and -2.5 become 2 and -2. In the last
// case, 1334/750*180 is about 320.16, which rounds to 320.
TEST(Maths, RoundTakesHalvesToEven) {
    const double cases[][2] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {2.4, 2},
        {2.6, 3},
        {-2.6, -3},
        {7, 7},
        {0.49999999999999994, 0},                  // x + 0.5 rounds up to 1 in floating point
        {4503599627370497.0, 4503599627370497.0},  // 2^52 + 1: already whole
        {1334.0 / 750.0 * 180, 320},
    };
    for (const auto& c : cases) EXPECT_EQ(runner::round(c[0]), c[1]) << c[0];
    // NaN passes through round as NaN and is not fatal.
    EXPECT_TRUE(std::isnan(runner::round(std::numeric_limits<double>::quiet_NaN())));
}

TEST(Maths, FloorAbsSignPower) {
    EXPECT_EQ(runner::floor(-0.5), -1);
    EXPECT_EQ(runner::floor(31.99), 31);
    EXPECT_EQ(runner::abs(-15), 15);
    EXPECT_EQ(runner::sign(-0.001), -1);
    EXPECT_EQ(runner::sign(0), 0);
    EXPECT_EQ(runner::sign(12), 1);
    EXPECT_EQ(runner::power(2, 10), 1024);
    // A negative base with a whole exponent keeps its sign: (-0.5)^3 is -0.125.
    EXPECT_EQ(runner::power(-0.5, 3), -0.125);
}

TEST(Maths, Clamp) {
    EXPECT_EQ(runner::clamp(0, 1, 8), 1);
    EXPECT_EQ(runner::clamp(12, 1, 8), 8);
    EXPECT_EQ(runner::clamp(21, 1, 21), 21);
    EXPECT_EQ(runner::clamp(0.4, 0.25, 1), 0.4);
    EXPECT_EQ(runner::clamp(5, 9, 1), 1);  // min(max(x, low), high): high wins
}

// min and max take a vector of RValue and compare Real and Int32 values together. A single value
// is returned as itself, and an empty list is fatal instead of giving a default.
TEST(Maths, MinMaxOverAnyNumberOfValues) {
    const std::vector<RValue> values = {3, -2, RValue::int32(7), 0.5};
    EXPECT_EQ(runner::min(values), -2);
    EXPECT_EQ(runner::max(values), 7);
    const std::vector<RValue> one = {4};
    EXPECT_EQ(runner::min(one), 4);
    EXPECT_THROW(runner::max({}), FatalError);
}

TEST(Maths, WrongKindsAreFatal) {
    EXPECT_THROW(runner::round("2.5"), FatalError);
    EXPECT_THROW(runner::clamp(1, RValue(), 2), FatalError);
    const std::vector<RValue> mixed = {1, "2"};
    EXPECT_THROW(runner::min(mixed), FatalError);
    EXPECT_THROW(runner::power(2, RValue::newArray()), FatalError);
    // Bools count as numbers here, while strings, unset values and arrays are fatal.
    EXPECT_EQ(runner::abs(RValue::boolean(true)), 1);  // bools serve as numbers
}

}  // namespace
