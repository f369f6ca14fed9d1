// Terrain: wall frames by world, cloud platform pieces by their neighbours, and the hidden
// block's fade by the player's distance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/level_room.h"

namespace {

using namespace binding;
using runner::vk_right;
using testkit::LevelRoom;

// Lays out rows of cells ('#' wall, 'P' cloud platform), one on top of the other, and runs the
// Room Start of each placed instance once all exist, as entering the room does.
std::vector<std::vector<CInstance*>> layOut(LevelRoom& room, const std::vector<std::string>& rows) {
    std::vector<std::vector<CInstance*>> placed;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        placed.emplace_back();
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const double x = 16.0 * static_cast<double>(c), y = 16.0 * static_cast<double>(r);
            if (rows[r][c] == '#') placed.back().push_back(room.place(oSolid, x, y));
            if (rows[r][c] == 'P') placed.back().push_back(room.place(oCloud_platform, x, y));
        }
    }
    for (const auto& row : placed) {
        for (CInstance* inst : row)
            room.run.runtime().runEvent(inst, runner::EventKind::RoomStart, nullptr);
    }
    return placed;
}

TEST(Terrain, PlatformPiecesAndWallFramesByWorld) {
    // Each row's pieces, left to right; what lies above or below does not count.
    const std::vector<std::string> rows = {".P.", "PPP", "#P.", ".P#", "#PP#", "P.P"};
    const std::vector<std::vector<double>> frames = {{3},    {1, 0, 2},    {0, 2},
                                                     {1, 0}, {0, 0, 0, 0}, {3, 3}};
    for (double world : {0.0, 5.0}) {
        SCOPED_TRACE(testing::Message() << "world " << world);
        LevelRoom room;
        room.control()->var(var::current_world) = world;
        const auto placed = layOut(room, rows);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t k = 0; k < placed[r].size(); ++k) {
                const CInstance* inst = placed[r][k];
                SCOPED_TRACE(testing::Message() << rows[r] << " #" << k);
                EXPECT_EQ(inst->image_speed, 0);
                if (inst->object_index == oSolid) {
                    EXPECT_EQ(inst->image_index, world);
                } else {
                    EXPECT_EQ(inst->get(var::img_type).num(), frames[r][k]);
                    EXPECT_EQ(inst->image_index, frames[r][k] + 4 * world);
                    EXPECT_EQ(inst->depth(), 50);
                }
            }
        }
    }
}

TEST(Terrain, PlacedWallsTakeTheirFrameOnEnteringTheRoom) {
    testkit::GameRun run;  // the first level, world 0
    ASSERT_GT(run.runtime().count(oSolid), 0);
    for (int n = 0; n < run.runtime().count(oSolid); ++n) {
        EXPECT_EQ(run.runtime().nth(oSolid, n)->image_speed, 0);
        EXPECT_EQ(run.runtime().nth(oSolid, n)->image_index, 0);
    }
}

// Half visible with the player resting on top, fading to nothing 32 px away, and nothing once
// the player is gone.
TEST(Terrain, HiddenBlockFadesWithThePlayersDistance) {
    struct Case {
        double playerX;  // < 0: no player
        double alpha;
    };
    for (const Case& c : {Case{64, 0.5}, Case{80, 0.25}, Case{96, 0}, Case{160, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.playerX);
        LevelRoom room;
        room.row(oSolid, 80, 176, 144);
        CInstance* block = room.place(oInvisible, 64, 144);  // it holds the player up itself
        if (c.playerX >= 0) room.spawn(c.playerX, 128);
        room.frames(1);
        EXPECT_DOUBLE_EQ(block->image_alpha, c.alpha);
    }
}

// A hidden block is a wall that is not drawn as one: it holds the player up over a drop and
// turns back a roll into its cell.
TEST(Terrain, HiddenBlockIsAWall) {
    LevelRoom room;
    room.floor();
    room.place(oInvisible, 64, 96);   // alone in the air
    room.place(oInvisible, 96, 144);  // on the floor, in the player's way below
    CInstance* high = room.spawn(64, 80);
    room.frames(30);
    EXPECT_DOUBLE_EQ(high->y, 80);  // standing on it
    room.run.runtime().destroyInstance(high);
    CInstance* low = room.spawn(48, 144);
    room.hold(vk_right, true);
    room.frames(60);
    EXPECT_DOUBLE_EQ(low->x, 80);  // one roll, then the block stops it
}

}  // namespace
