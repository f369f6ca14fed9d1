#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runner/fatal.h"
#include "runner/random.h"

namespace {

TEST(Random, SameSeedSameSequence) {
    runner::Random a(0), b(0), c(1);
    std::vector<double> first;
    for (int i = 0; i < 100; ++i) first.push_back(a.unit());
    for (int i = 0; i < 100; ++i) EXPECT_EQ(first[i], b.unit());
    EXPECT_NE(first[0], c.unit());
    // The sequence is fixed for every machine and build: replays depend on it.
    runner::Random fixed(0);
    EXPECT_EQ(fixed.irandom(1000000), 601263);
}

TEST(Random, RangesHoldTheirBounds) {
    runner::Random r(0);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 5000; ++i) {
        const double u = r.random(3);
        EXPECT_TRUE(u >= 0 && u < 3);
        const double v = r.range(5, 2);  // reversed bounds are fine
        EXPECT_TRUE(v > 2 && v <= 5);
        const double k = r.irandomRange(4, 1);
        EXPECT_EQ(k, std::floor(k));
        EXPECT_TRUE(k >= 1 && k <= 4);
        sawLow |= k == 1;
        sawHigh |= k == 4;
        const double n = r.irandom(2);
        EXPECT_TRUE(n == 0 || n == 1 || n == 2);
    }
    EXPECT_TRUE(sawLow && sawHigh);  // both ends are included
}

TEST(Random, ChoosePicksEveryArgument) {
    runner::Random r(0);
    const RValue options[] = {1, 2, 3};
    int seen[4] = {};
    for (int i = 0; i < 300; ++i) ++seen[static_cast<int>(r.choose(options, 3).num())];
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[3], 0);
    EXPECT_THROW(r.choose(options, 0), runner::FatalError);
}

}  // namespace
