// The debris of crushed blocks and of a dead player (player/block_moves.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/block_moves.h"
#include "runner/random.h"
#include "tests/game/level_room.h"

namespace {

using namespace binding;
using testkit::LevelRoom;

// The debris of a crushed crate or cloud and of a dead player comes from the generator in one
// order on every build: the angle, then sprite and speed of each brown puff, then the sand
// puff's sprite. (Drawn inside one call's arguments, the order was the compiler's choice.)
TEST(Debris, RandomDrawsInAFixedOrder) {
    struct Case {
        const char* name;
        int object;
    };
    const Case cases[] = {
        {"crushed crate", oPush_crate}, {"crushed cloud", oCloud}, {"dead player", oPlr}};
    for (const Case& c : cases) {
        for (std::uint64_t seed : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
            LevelRoom room;
            room.floor();
            CInstance* broken = room.place(c.object, 80, 144);
            room.frames(1);  // the block marks itself on the grid
            runner::gameRandom().setSeed(seed);
            if (c.object == oPlr) {
                game::call(gml_Script_scrPlr_die, broken, broken);
            } else {
                room.place(oSolid, 80, 144);
                game::crush(broken);
            }

            runner::Random ref(seed);
            const RValue puffs[] = {sPuff1, sPuff2, sPuff3}, speeds[] = {1, 1.2, 1.4};
            const double angle = gml::round(ref.random(360));
            std::vector<std::pair<double, double>> expected;  // sprite, speed
            for (int i = 0; i < 3; ++i) {
                const double sprite = ref.choose(puffs, 3).num();
                expected.emplace_back(sprite, ref.choose(speeds, 3).num());
            }
            expected.emplace_back(ref.choose(puffs, 3).num(), 0.75);
            expected.emplace_back(sFlash, 1);

            std::vector<std::pair<double, double>> seen;
            std::vector<double> xs;
            room.run.runtime().forEachLive([&](CInstance& e) {
                if (e.object_index != oEffect) return;
                seen.emplace_back(e.sprite_index, e.image_speed);
                xs.push_back(e.x);
            });
            EXPECT_EQ(seen, expected);
            ASSERT_FALSE(xs.empty());
            EXPECT_DOUBLE_EQ(xs.front(), 88 + gml::lengthdir_x(12, angle));
        }
    }
}

}  // namespace
