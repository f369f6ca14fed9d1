// Crumbling blocks on the real game: cracked by the player's stop and broken once it has gone,
// not by a player passing over nor by blocks, the shaking, and the test room played from an
// input script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mechanisms/transport.h"
#include "tests/game/level_room.h"
#include "tests/game/scenario.h"

namespace {

using namespace binding;
using runner::DrawCall;
using runner::vk_right;
using testkit::alive;
using testkit::heard;
using testkit::LevelRoom;
using testkit::v;

// A floor at y 160 with crumbling blocks let into it from x 64.
std::vector<CInstance*> blocksInFloor(LevelRoom& room, int count) {
    room.row(oSolid, 0, 48, 160);
    room.row(oSolid, 64 + 16 * count, 304, 160);
    std::vector<CInstance*> out;
    for (int k = 0; k < count; ++k) out.push_back(room.place(oBreakblock, 64 + 16 * k, 160));
    return out;
}

// The player rolls onto the block: it cracks in the next frame (the first that begins with the
// player on the grid) with the crack sound and its cracked frame, holds while the player stays,
// and breaks into dust with a thud in the frame the player has fully rolled off it. Taken off
// by its removal (at the goal, say), the player breaks it as well.
TEST(Breakblock, CracksUnderTheRestingPlayerAndBreaksWhenItLeaves) {
    for (bool rollOff : {true, false}) {
        SCOPED_TRACE(rollOff ? "rolled off" : "removed");
        LevelRoom room;
        CInstance* block = blocksInFloor(room, 1)[0];
        const int blockId = block->id;
        CInstance* plr = room.spawn(48, 144);
        room.press(vk_right);
        for (int f = 0; f < 20 && plr->x != 64; ++f) room.frames(1);
        ASSERT_EQ(plr->x, 64);
        EXPECT_EQ(v(block, var::active), 0);
        EXPECT_FALSE(game::breakblockSettled(block));  // it cracks in the next frame
        room.frames(1);
        EXPECT_EQ(v(block, var::active), 1);
        EXPECT_EQ(block->image_index, 1);
        EXPECT_TRUE(heard(sndCrack));
        room.frames(40);
        EXPECT_TRUE(alive(room, blockId));
        EXPECT_FALSE(heard(sndCrack));
        EXPECT_TRUE(game::breakblockSettled(block));
        if (rollOff) {
            room.hold(vk_right, true);
            for (int f = 0; f < 20 && plr->x < 80; ++f) {
                EXPECT_TRUE(alive(room, blockId));
                room.frames(1);
            }
            EXPECT_EQ(plr->x, 80);
        } else {
            room.run.runtime().destroyInstance(plr);
            room.frames(1);
        }
        EXPECT_FALSE(alive(room, blockId));
        EXPECT_TRUE(heard(sndThud));
        int dust = 0;
        room.run.runtime().forEachLive([&](CInstance& e) {
            if (e.object_index == oEffect && e.x == 72 && e.y == 168) {
                ++dust;
                EXPECT_EQ(e.get(var::my_color), runner::make_color_rgb(255, 220, 91));
            }
        });
        EXPECT_EQ(dust, 1);
    }
}

// What never cracks a block: the player pulled across a row of them by the magnet (never at
// rest on one), and a crate, a cloud or a metal anchor resting on one.
TEST(Breakblock, OnlyThePlayerAtRestCracksIt) {
    {
        SCOPED_TRACE("the player pulled across");
        LevelRoom room;
        const std::vector<CInstance*> blocks = blocksInFloor(room, 3);
        room.place(oMetal, 128, 144);
        CInstance* plr = room.spawn(48, 144);
        room.press('Z');
        room.frames(40);
        EXPECT_EQ(plr->x, 112);
        for (CInstance* b : blocks) {
            EXPECT_TRUE(alive(room, b->id));
            EXPECT_EQ(v(b, var::active), 0);
        }
    }
    for (int object : {oPush_crate, oCloud, oMetal}) {
        SCOPED_TRACE(object);
        LevelRoom room;
        CInstance* block = blocksInFloor(room, 1)[0];
        room.spawn(160, 144);
        room.place(object, 64, 144);
        room.frames(30);
        EXPECT_TRUE(alive(room, block->id));
        EXPECT_EQ(v(block, var::active), 0);
    }
}

// Cracked, the block jitters sideways over its still backing, up to round(shake) pixels: three,
// then two, one and none as the shake runs down over 30 drawn frames.
TEST(Breakblock, ShakesOverItsBacking) {
    LevelRoom room;
    CInstance* block = blocksInFloor(room, 1)[0];
    room.spawn(64, 144);
    auto& recorder = room.run.session().gfx().recorder();
    recorder.setEnabled(true);
    room.frames(40);
    std::vector<double> offsets;
    for (const DrawCall& c : recorder.calls()) {
        if (c.sprite == sBreakblock_back) {
            EXPECT_EQ(c.x, 64);
        }
        if (c.sprite == sBreakblock) offsets.push_back(c.x - 64);
    }
    ASSERT_EQ(offsets.size(), 40u);
    bool moved = false;
    for (std::size_t k = 0; k < offsets.size(); ++k) {  // cracked in the first step
        const double reach = k <= 5 ? 3 : k <= 15 ? 2 : k <= 25 ? 1 : 0;
        EXPECT_LE(gml::abs(offsets[k]), reach) << k;
        moved = moved || offsets[k] != 0;
    }
    EXPECT_TRUE(moved);
    EXPECT_LE(v(block, var::shake), 0);
}

// The test room played from an input script: the player walks over four crumbling blocks,
// each cracking under its stop and falling away behind it (a picture of one breaking:
// build/crumbling_play.png); the block under the crate stays whole.
TEST(BreakblockPlay, APathFallsAwayBehindThePlayer) {
    LevelRoom room(false);
    room.enter(223);
    CInstance* plr = room.run.first(oPlr);
    const std::string picture = TARVOLIN_BINARY_DIR "/crumbling_play.png";
    room.replay("90 down right\n", 260, 131, picture, [](int) {});
    int left = 0;
    room.run.runtime().with(oBreakblock, nullptr, nullptr, [&](CInstance* b, CInstance*) {
        ++left;
        EXPECT_EQ(b->x, 256);
        EXPECT_EQ(v(b, var::active), 0);
    });
    EXPECT_EQ(left, 1);
    EXPECT_EQ(plr->x, 176);
    EXPECT_EQ(plr->y, 144);
    EXPECT_TRUE(game::transportSettled());
}

}  // namespace
