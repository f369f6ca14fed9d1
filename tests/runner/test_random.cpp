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
    // The sequence is fixed for every machine and build: replays depend on it. (The value
    // follows from the reference outputs checked below.)
    runner::Random fixed(0);
    EXPECT_EQ(fixed.irandom(1000000), 601263);
}

// The generator is the published algorithm, bit for bit: its outputs match those of the
// algorithm's reference C code (xoshiro.di.unimi.it) as published with the tests of the
// rand_xoshiro crate 0.6.0 (src/xoshiro256starstar.rs and src/splitmix64.rs; Debian's
// librust-rand-xoshiro-dev). So the sequence that replays rely on is that of a known algorithm,
// not of whatever this code happens to compute.
TEST(Random, MatchesTheReferenceOutputsOfItsAlgorithms) {
    runner::Random xoshiro = runner::Random::withState({1, 2, 3, 4});
    for (const std::uint64_t expected :
         {11520ull, 0ull, 1509978240ull, 1215971899390074240ull, 1216172134540287360ull,
          607988272756665600ull, 16172922978634559625ull, 8476171486693032832ull,
          10595114339597558777ull, 2904607092377533576ull}) {
        EXPECT_EQ(xoshiro.next(), expected);
    }
    // SplitMix64, and the seeding: the state is SplitMix64's first four outputs from the seed.
    constexpr std::uint64_t kSeed = 1477776061723855037ull;
    const std::uint64_t splitMix[] = {1985237415132408290ull, 2979275885539914483ull,
                                      13511426838097143398ull, 8488337342461049707ull,
                                      15141737807933549159ull};
    std::uint64_t x = kSeed;
    for (const std::uint64_t expected : splitMix) EXPECT_EQ(runner::splitMix64(x), expected);
    runner::Random seeded(kSeed);
    runner::Random fromOutputs =
        runner::Random::withState({splitMix[0], splitMix[1], splitMix[2], splitMix[3]});
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seeded.next(), fromOutputs.next()) << i;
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
