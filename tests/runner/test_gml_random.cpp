// choose(...) as the game's code calls it: one of its values, from the game's generator.
#include <gtest/gtest.h>

#include <set>

#include "runner/builtins/gml_random.h"
#include "runner/random.h"

namespace {

TEST(GmlChoose, DrawsEveryValueFromTheGamesGenerator) {
    runner::gameRandom().setSeed(0);
    std::set<double> seen;
    for (int n = 0; n < 200; ++n) seen.insert(gml::choose({17, 18, 19, 20}).num());
    EXPECT_EQ(seen, (std::set<double>{17, 18, 19, 20}));

    // The same draws as the generator's own choose, so replays see the same picks.
    runner::gameRandom().setSeed(0);
    runner::Random same(0);
    const RValue values[] = {"a", "b", "c"};
    for (int n = 0; n < 20; ++n) {
        EXPECT_EQ(gml::choose({"a", "b", "c"}).text(), same.choose(values, 3).text());
    }
    EXPECT_EQ(gml::choose({1.4}).num(), 1.4);
}

}  // namespace
