// Lifts on the real game: the heights step by step for each full height, what loads a lift,
// carrying the player with its sounds, sinking, the push across a raised lift, the drawing, and
// the test rooms played from input scripts (a staircase of lifts; a lift's whole stack carried,
// or waiting for the player and stopping under a ceiling).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "mechanisms/transport.h"
#include "tests/game/level_room.h"
#include "tests/game/scenario.h"
#include "tests/support/cell_watch.h"

namespace {

using namespace binding;
using runner::DrawCall;
using runner::vk_right;
using testkit::heard;
using testkit::LevelRoom;
using testkit::v;

// A floor at y 160 with a lift let into it at x 64, rising `cells` cells.
CInstance* liftInFloor(LevelRoom& room, double cells) {
    room.row(oSolid, 0, 48, 160);
    room.row(oSolid, 80, 304, 160);
    CInstance* lift = room.place(oLift, 64, 160);
    lift->var(var::lift_height_max) = cells;
    return lift;
}

// lift_height after each frame while it changes, up to n frames.
std::vector<double> heights(LevelRoom& room, CInstance* lift, int n) {
    std::vector<double> out;
    for (int f = 0; f < n; ++f) {
        const double before = v(lift, var::lift_height);
        room.frames(1);
        if (v(lift, var::lift_height) != before) out.push_back(v(lift, var::lift_height));
    }
    return out;
}

// Loaded by a crate, a lift climbs 6 px a step to its full height and sinks at the same speed
// once the crate is gone: 3, 6, 8 and 11 steps for one to four cells. The crate ends on the
// top, on the grid.
TEST(Lift, RisesAndSinksStepByStep) {
    struct Case {
        double cells;
        std::vector<double> up, down;
    };
    const Case cases[] = {
        {1, {6, 12, 16}, {10, 4, 0}},
        {2, {6, 12, 18, 24, 30, 32}, {26, 20, 14, 8, 2, 0}},
        {3, {6, 12, 18, 24, 30, 36, 42, 48}, {42, 36, 30, 24, 18, 12, 6, 0}},
        {4,
         {6, 12, 18, 24, 30, 36, 42, 48, 54, 60, 64},
         {58, 52, 46, 40, 34, 28, 22, 16, 10, 4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells);
        LevelRoom room;
        CInstance* lift = liftInFloor(room, c.cells);
        room.spawn(240, 144);
        CInstance* crate = room.place(oPush_crate, 64, 144);
        EXPECT_EQ(heights(room, lift, 20), c.up);
        EXPECT_EQ(lift->y, 160 - 16 * c.cells);
        EXPECT_EQ(lift->image_yscale, 1 + c.cells);
        EXPECT_EQ(crate->y, 144 - 16 * c.cells);
        room.run.runtime().destroyInstance(crate);
        EXPECT_EQ(heights(room, lift, 20), c.down);
        EXPECT_EQ(lift->y, 160);
    }
}

// What loads a lift standing in the cell above its top: a crate, a cloud and a charged cloud
// (each once: 6 px a step); not a metal anchor, nor a block the magnet is moving.
TEST(Lift, WhatLoadsIt) {
    struct Case {
        const char* name;
        int object;
        bool magnetMove;
        double height;  // after three steps
    };
    const Case cases[] = {
        {"a crate", oPush_crate, false, 16},
        {"a cloud", oCloud, false, 16},
        {"a charged cloud", oCloud_pos, false, 16},
        {"a negative crate", oCrate_neg, false, 16},
        {"a metal anchor", oMetal, false, 0},
        {"a crate under the magnet", oPush_crate, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        CInstance* lift = liftInFloor(room, 2);
        room.spawn(240, 144);
        CInstance* thing = room.place(c.object, 64, 144);
        if (c.magnetMove) {  // pulled up past the lift
            thing->var(var::mag_move) = 1;
            thing->var(var::move_targety) = 96;
        }
        room.frames(1);
        EXPECT_EQ(v(lift, var::lift_height), c.height == 0 ? 0 : 6);
        room.frames(2);
        EXPECT_EQ(v(lift, var::lift_height), c.height == 0 ? 0 : 18);
    }
}

// The player rolls onto a one-cell lift: the whoosh in the lift's first rising step, heights
// 6, 12, 16, the player carried a cell up onto the grid and held meanwhile, the click in the
// step the top arrives; from the next step the player may fire, and as it rolls off the lift
// sinks at once without taking the player down.
TEST(Lift, CarriesThePlayerWithItsSounds) {
    LevelRoom room;
    CInstance* lift = liftInFloor(room, 1);
    room.place(oSolid, 80, 144);  // a ledge a cell up to the right
    CInstance* plr = room.spawn(48, 144);
    room.press(vk_right);
    int f = 1;
    for (; v(lift, var::lift_height) == 0 && f < 30; ++f) {
        heard(sndWhoosh);
        room.frames(1);
    }
    EXPECT_TRUE(heard(sndWhoosh));
    EXPECT_EQ(plr->x, 64);
    std::vector<double> hs{v(lift, var::lift_height)};
    std::vector<double> ys{plr->y};
    std::vector<bool> clicks{false};
    for (int k = 0; k < 4; ++k) {
        room.frames(1);
        hs.push_back(v(lift, var::lift_height));
        ys.push_back(plr->y);
        clicks.push_back(heard(sndLift_click));
        EXPECT_FALSE(heard(sndWhoosh));
    }
    EXPECT_EQ(hs, (std::vector<double>{6, 12, 16, 16, 16}));
    EXPECT_EQ(ys, (std::vector<double>{144, 138, 132, 128, 128}));
    EXPECT_EQ(clicks, (std::vector<bool>{false, false, false, true, false}));
    room.press('Z');
    EXPECT_EQ(v(plr, var::magnet_alarm), 10);
    room.hold(vk_right, true);
    for (int k = 0; k < 40 && plr->x == 64; ++k) room.frames(1);
    EXPECT_EQ(plr->x, 66);
    EXPECT_EQ(v(lift, var::lift_height), 10);  // the player is still nearly all over it
    EXPECT_EQ(plr->y, 128);
}

// While any lift sinks the player cannot walk or fire; it goes on once the lift is down.
TEST(Lift, ASinkingLiftHoldsThePlayer) {
    LevelRoom room;
    CInstance* lift = liftInFloor(room, 4);
    CInstance* plr = room.spawn(160, 144);
    lift->var(var::lift_height) = 64;
    room.frames(1);  // the player steps before the lift: held from its next step
    room.hold(vk_right, true);
    for (int f = 0; f < 11; ++f) {
        room.frames(1);
        EXPECT_EQ(plr->x, 160);
    }
    EXPECT_EQ(v(lift, var::lift_height), 0);
    room.frames(2);
    EXPECT_GT(plr->x, 160);
}

// A rise is heard only once the lift has stood at full height for five steps since its last
// whoosh: loaded and emptied again at once, the lift's next rise is silent.
TEST(Lift, TheWhooshRearmsAtFullHeight) {
    LevelRoom room;
    CInstance* lift = liftInFloor(room, 1);
    room.spawn(240, 144);
    runner::Runtime& rt = room.run.runtime();
    CInstance* crate = room.place(oPush_crate, 64, 144);
    room.frames(1);
    EXPECT_TRUE(heard(sndWhoosh));
    room.frames(3);  // up: the whoosh counted down once
    rt.destroyInstance(crate);
    room.frames(10);
    ASSERT_EQ(v(lift, var::lift_height), 0);
    crate = room.place(oPush_crate, 64, 144);
    room.frames(1);
    EXPECT_EQ(v(lift, var::lift_height), 6);
    EXPECT_FALSE(heard(sndWhoosh));
    room.frames(8);  // up, and five steps at full height
    rt.destroyInstance(crate);
    room.frames(10);
    room.place(oPush_crate, 64, 144);
    room.frames(1);
    EXPECT_TRUE(heard(sndWhoosh));
}

// The player pushes a crate off a raised lift from the ledge beside it: while the two meet
// over the top's corner the lift neither sinks nor rises, and then the player loads it.
TEST(Lift, APushAcrossTheTopHoldsItUp) {
    LevelRoom room;
    CInstance* lift = liftInFloor(room, 1);
    room.place(oSolid, 48, 144);  // the ledge, level with the raised top
    room.place(oSolid, 80, 144);  // where the crate goes
    CInstance* plr = room.spawn(48, 128);
    room.place(oPush_crate, 64, 144);
    room.frames(6);
    ASSERT_EQ(v(lift, var::lift_height), 16);
    room.press(vk_right);
    bool both = false;
    for (int f = 0; f < 20; ++f) {
        room.frames(1);
        EXPECT_EQ(v(lift, var::lift_height), 16) << f;
        both = both || v(lift, var::both_collide) == 1;
    }
    EXPECT_TRUE(both);
    EXPECT_EQ(plr->x, 64);
    EXPECT_EQ(v(lift, var::active), 1);
}

// The shaft stretched from the top to the bottom of the base, the platform over it, and the
// base where the lift stands.
TEST(Lift, DrawsShaftPlatformAndBase) {
    LevelRoom room;
    CInstance* lift = liftInFloor(room, 2);
    lift->var(var::lift_height) = 32;
    auto& recorder = room.run.session().gfx().recorder();
    recorder.setEnabled(true);
    room.frames(1);
    std::vector<DrawCall> calls;
    for (const DrawCall& c : recorder.calls()) {
        if (c.sprite == sLift) calls.push_back(c);
    }
    ASSERT_EQ(calls.size(), 4u);
    const double frames[] = {2, 3, 0, 1}, ys[] = {128, 128, 128, 160}, yscales[] = {3, 1, 1, 1};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(calls[k].frame, frames[k]);
        EXPECT_EQ(calls[k].x, 64);
        EXPECT_EQ(calls[k].y, ys[k]);
        EXPECT_EQ(calls[k].yscale, yscales[k]);
    }
}

// A lift is at rest only down and empty or up and loaded, its top caught up with its height;
// what its top holds now counts, not what its last step found. Loaded under a wall, "up" is as
// far as its load has room: a crate with a wall two cells over it stops a two-cell lift one
// cell up, at rest there.
TEST(Lift, SettledOnlyDownOrUp) {
    LevelRoom room;
    CInstance* lift = liftInFloor(room, 1);
    room.spawn(240, 144);
    EXPECT_TRUE(game::liftSettled(lift));
    CInstance* crate = room.place(oPush_crate, 64, 144);
    EXPECT_FALSE(game::liftSettled(lift));  // loaded: it rises in the next step
    std::vector<bool> settled;
    for (int f = 0; f < 5; ++f) {
        room.frames(1);
        settled.push_back(game::liftSettled(lift));
    }
    EXPECT_EQ(settled, (std::vector<bool>{false, false, false, true, true}));
    room.run.runtime().destroyInstance(crate);
    EXPECT_FALSE(game::liftSettled(lift));  // empty: it sinks in the next step
    settled.clear();
    for (int f = 0; f < 5; ++f) {
        room.frames(1);
        settled.push_back(game::liftSettled(lift));
    }
    EXPECT_EQ(settled, (std::vector<bool>{false, false, false, true, true}));

    lift->var(var::lift_height_max) = 2;
    room.place(oSolid, 64, 112);
    crate = room.place(oPush_crate, 64, 144);
    settled.clear();
    for (int f = 0; f < 5; ++f) {
        room.frames(1);
        settled.push_back(game::liftSettled(lift));
    }
    EXPECT_EQ(settled, (std::vector<bool>{false, false, false, true, true}));
    EXPECT_EQ(v(lift, var::lift_height), 16);
    EXPECT_EQ(crate->y, 128);
}

// The test room played from an input script: the player climbs a staircase of lifts of four,
// three and one cells, walks off the top and drops to the floor; each lift sinks back behind
// it (a picture of the first lift half way up: build/lifts_play.png).
TEST(LiftPlay, ThePlayerClimbsAStaircaseOfLifts) {
    LevelRoom room(false);
    room.enter(221);
    CInstance* plr = room.run.first(oPlr);
    CInstance* first = room.run.first(oLift);
    const std::string picture = TARVOLIN_BINARY_DIR "/lifts_play.png";
    room.replay("90 down right\n", 420, 104, picture, [&](int frame) {
        if (frame != 104) return;
        EXPECT_GT(v(first, var::lift_height), 16);
        EXPECT_LT(v(first, var::lift_height), 64);
    });
    std::vector<double> down;
    room.run.runtime().with(oLift, nullptr, nullptr, [&](CInstance* lift, CInstance*) {
        down.push_back(v(lift, var::lift_height));
    });
    EXPECT_EQ(down, (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(plr->y, 144);
    EXPECT_EQ(plr->x, 288);
    EXPECT_TRUE(game::transportSettled());
}

// The test rooms of a lift's stack, each played from an input script with the cells watched
// after every frame (nothing caught in anything else):
//   - trap_lift_roll: a crate pushed into the shaft rides the lift up while the player rolls on
//     into the cell over the shaft; the lift stops the crate under that cell, and once the player
//     stands on the crate it carries both to the top;
//   - trap_lift_stack: two crates stacked on a lift ride up together;
//   - trap_lift_rider: the player rides a crate up a lift, held until the top although it holds
//     a direction all along, then walks onto a second lift under a low ceiling, which rises only
//     until the player meets the ceiling (one cell of its two), and walks off it again, free to
//     move.
// Each ends with the player, the crates and the highest the lifts rose (in creation order) as
// listed (a picture of the first room as the player rolls over the waiting crate:
// build/lift_roll_play.png).
TEST(LiftPlay, ALiftCarriesItsWholeStackOrWaits) {
    using Cell = std::pair<double, double>;
    struct Case {
        int room;
        const char* script;
        int frames;
        Cell player;
        std::vector<Cell> crates;
        std::vector<double> highest;
    };
    const Case cases[] = {
        {240, "0 down right\n", 94, {144, 64}, {{144, 80}}, {48}},
        {243, "", 30, {208, 128}, {{80, 80}, {80, 96}}, {32}},
        {244, "0 down right\n", 67, {160, 64}, {{80, 96}}, {32, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        LevelRoom room(false);
        room.enter(c.room);
        runner::Runtime& rt = room.run.runtime();
        testkit::CellWatch watch(rt);
        std::vector<double> highest;
        const std::string picture = TARVOLIN_BINARY_DIR "/lift_roll_play.png";
        room.replay(c.script, c.frames, c.room == 240 ? 88 : -1, picture, [&](int frame) {
            if (auto breach = watch.check()) ADD_FAILURE() << "frame " << frame << ": " << *breach;
            std::size_t k = 0;
            rt.with(oLift, nullptr, nullptr, [&](CInstance* lift, CInstance*) {
                if (highest.size() <= k) highest.push_back(0);
                highest[k] = std::max(highest[k], v(lift, var::lift_height));
                ++k;
            });
        });
        ASSERT_NE(room.player(), nullptr);
        EXPECT_EQ(Cell(room.player()->x, room.player()->y), c.player);
        std::vector<Cell> crates;
        rt.with(oPush_crate, nullptr, nullptr,
                [&](CInstance* crate, CInstance*) { crates.emplace_back(crate->x, crate->y); });
        std::sort(crates.begin(), crates.end());
        EXPECT_EQ(crates, c.crates);
        EXPECT_EQ(highest, c.highest);
        EXPECT_EQ(v(room.control(), var::player_die), 0);
    }
}

}  // namespace
