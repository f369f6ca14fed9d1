// Conveyors on the real game: the player and crates carried a cell at a time in the belt's
// direction, what stops them, what is never carried, the belt's drawing, and the test rooms
// played from input scripts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "mechanisms/transport.h"
#include "tests/game/level_room.h"
#include "tests/game/scenario.h"
#include "tests/support/cell_watch.h"

namespace {

using namespace binding;
using runner::DrawCall;
using testkit::LevelRoom;
using testkit::v;

// A floor at y 160 with a belt of `cells` cells let into it from x 48.
CInstance* beltInFloor(LevelRoom& room, int belt, double cells) {
    room.row(oSolid, 0, 32, 160);
    room.row(oSolid, 48 + 16 * cells, 304, 160);
    CInstance* b = room.place(belt, 48, 160);
    b->image_xscale = cells;
    return b;
}

// The frames in which `mover` arrived on a new cell, within n frames.
std::vector<int> arrivals(LevelRoom& room, CInstance* mover, int n) {
    std::vector<int> out;
    double last = mover->x;
    for (int f = 1; f <= n; ++f) {
        room.frames(1);
        if (mover->x != last && static_cast<int>(mover->x) % 16 == 0) out.push_back(f);
        last = mover->x;
    }
    return out;
}

// The player rests a frame on each cell before the belt starts the next move (8 frames moving,
// 1 at rest); a crate gets its next target in the frame it arrives. Both leave the belt at
// its end, onto the floor.
TEST(Conveyor, CarriesThePlayerEveryNineFramesAndACrateEveryEight) {
    struct Case {
        const char* name;
        int belt;
        bool crate;
        double startX, endX;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {"the player on a right belt", oConveyor_right, false, 48, 112, {9, 18, 27, 36}},
        {"the player on a left belt", oConveyor_left, false, 96, 32, {9, 18, 27, 36}},
        {"a crate on a right belt", oConveyor_right, true, 48, 112, {9, 17, 25, 33}},
        {"a crate on a left belt", oConveyor_left, true, 96, 32, {9, 17, 25, 33}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        beltInFloor(room, c.belt, 4);
        CInstance* mover = nullptr;
        if (c.crate) {
            mover = room.place(oPush_crate, c.startX, 144);
            room.spawn(240, 144);  // a player at rest on the grid elsewhere
        } else {
            mover = room.spawn(c.startX, 144);
        }
        EXPECT_EQ(arrivals(room, mover, 60), c.frames);
        EXPECT_EQ(mover->x, c.endX);
        EXPECT_EQ(mover->y, 144);
    }
}

// Clouds, charged clouds and metal are never carried; nor is a crate once no player stands
// on the grid (here: none at all), which is not even given a target.
TEST(Conveyor, WhatABeltNeverCarries) {
    struct Case {
        const char* name;
        int object;
        bool player;
    };
    const Case cases[] = {
        {"a cloud", oCloud, true},
        {"a charged cloud", oCloud_neg, true},
        {"a metal anchor", oMetal, true},
        {"swap metal", oMetal_swap, true},
        {"a crate with no player", oPush_crate, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        beltInFloor(room, oConveyor_right, 4);
        if (c.player) room.spawn(240, 144);
        CInstance* thing = room.place(c.object, 64, 144);
        room.frames(40);
        EXPECT_EQ(thing->x, 64);
        if (c.object == oPush_crate) {
            EXPECT_EQ(v(thing, var::move_targetx), 64);
        }
    }
}

// A wall ahead holds the player on the belt until it goes; the player ahead holds a crate; a
// crate that another belt has just started into the cell ahead holds the player, which then
// stays behind it.
TEST(Conveyor, BlockedByWhatStandsAhead) {
    {
        SCOPED_TRACE("the player with a wall ahead");
        LevelRoom room;
        beltInFloor(room, oConveyor_right, 4);
        CInstance* plr = room.spawn(48, 144);
        CInstance* wall = room.place(oSolid, 64, 144);
        room.frames(30);
        EXPECT_EQ(plr->x, 48);
        room.run.runtime().destroyInstance(wall);  // a gate opening, say
        room.frames(9);
        EXPECT_EQ(plr->x, 64);
    }
    {
        SCOPED_TRACE("a crate with the player ahead");
        LevelRoom room;
        beltInFloor(room, oConveyor_right, 4);
        CInstance* crate = room.place(oPush_crate, 48, 144);
        room.spawn(64, 144);
        room.place(oSolid, 80, 144);  // so that the player stays
        room.frames(30);
        EXPECT_EQ(crate->x, 48);
        EXPECT_EQ(v(crate, var::plm), 1);
    }
    {
        SCOPED_TRACE("the player with a crate starting into the cell ahead");
        LevelRoom room;
        room.row(oSolid, 0, 32, 160);
        room.place(oConveyor_right, 48, 160);
        room.place(oSolid, 64, 160);
        room.place(oConveyor_left, 80, 160);
        room.row(oSolid, 96, 304, 160);
        CInstance* plr = room.spawn(48, 144);
        CInstance* crate = room.place(oPush_crate, 80, 144);
        testkit::CellWatch watch(room.run.runtime());
        for (int f = 0; f < 30; ++f) {
            room.frames(1);
            if (auto breach = watch.check()) ADD_FAILURE() << "frame " << f << ": " << *breach;
        }
        EXPECT_EQ(plr->x, 48);
        EXPECT_EQ(crate->x, 64);
    }
}

// Of two crates touching on a belt the front one moves first; the back one gets its target a
// frame later, once the front one has moved off, and runs a frame behind it.
TEST(Conveyor, TwoCratesInARowRunAFrameApart) {
    LevelRoom room;
    beltInFloor(room, oConveyor_right, 6);
    CInstance* back = room.place(oPush_crate, 48, 144);
    CInstance* front = room.place(oPush_crate, 64, 144);
    room.spawn(240, 144);
    room.frames(1);
    EXPECT_EQ(v(front, var::move_targetx), 80);
    EXPECT_EQ(v(back, var::move_targetx), 48);
    room.frames(1);
    EXPECT_EQ(v(back, var::move_targetx), 64);
    room.frames(8);
    EXPECT_EQ(front->x, 82);
    EXPECT_EQ(back->x, 64);
}

// The player is not carried in the frames after it fires: the belt starts its move in the
// first frame that ends with the magnet's timer run out.
TEST(Conveyor, WaitsWhileTheMagnetFires) {
    LevelRoom room;
    beltInFloor(room, oConveyor_right, 4);
    CInstance* plr = room.spawn(48, 144);
    room.press('Z');
    int frames = 1;
    for (; frames < 30 && v(plr, var::magnet_alarm) > 0; ++frames) {
        EXPECT_EQ(v(plr, var::move_targetx), 48);
        room.frames(1);
    }
    EXPECT_EQ(frames, 11);
    EXPECT_EQ(v(plr, var::move_targetx), 64);
}

// A belt of three cells draws its left end, a middle cell and its right end, all at the same
// frame, whose animation runs backwards on a left belt; a one-cell belt draws its own sprite.
TEST(Conveyor, DrawsItsEndsAndRunsItsFramesItsWay) {
    struct Case {
        int belt;
        double cells;
        std::vector<int> sprites;
        double speed;
    };
    const Case cases[] = {
        {oConveyor_right, 3, {sConveyor_end_left, sConveyor_right, sConveyor_end_right}, 1},
        {oConveyor_left, 3, {sConveyor_end_left, sConveyor_left, sConveyor_end_right}, -1},
        {oConveyor_left, 1, {sConveyor_left}, -1},
    };
    const std::set<int> belts = {sConveyor_left, sConveyor_right, sConveyor_end_left,
                                 sConveyor_end_right};
    for (const Case& c : cases) {
        LevelRoom room;
        CInstance* belt = room.place(c.belt, 48, 160);
        belt->image_xscale = c.cells;
        room.frames(3);
        auto& recorder = room.run.session().gfx().recorder();
        recorder.setEnabled(true);
        room.frames(1);
        std::vector<int> sprites;
        for (const DrawCall& call : recorder.calls()) {
            if (!belts.count(call.sprite)) continue;
            sprites.push_back(call.sprite);
            EXPECT_EQ(call.x, 48 + 16 * (static_cast<double>(sprites.size()) - 1));
            EXPECT_EQ(call.frame, belt->image_index);
        }
        EXPECT_EQ(sprites, c.sprites);
        EXPECT_EQ(belt->image_speed, c.speed);
    }
}

// The test room played from an input script: the player walks onto a right belt, rides it to
// its end and walks on to the wall; a crate has ridden a left belt until the wall stopped it
// (a picture of the player on its belt: build/conveyors_play.png).
TEST(ConveyorPlay, ThePlayerAndACrateRideTheirBelts) {
    LevelRoom room(false);
    room.enter(220);
    CInstance* plr = room.run.first(oPlr);
    CInstance* crate = room.run.first(oPush_crate);
    const std::string picture = TARVOLIN_BINARY_DIR "/conveyors_play.png";
    room.replay("90 down right\n", 220, 130, picture, [&](int frame) {
        if (frame != 130) return;
        EXPECT_GT(plr->x, 48);
        EXPECT_LT(plr->x, 112);
        EXPECT_EQ(crate->x, 160);
    });
    EXPECT_EQ(plr->x, 128);
    EXPECT_EQ(crate->x, 160);
    EXPECT_TRUE(game::transportSettled());
}

// The test room of a belt and a roll into one cell (trap_belt_roll): a crate on a one-cell belt,
// the player two cells on, holding towards the cell between. When both would start in the same
// frame, the belt leaves the crate where it is and the player rolls; when the belt has started
// the crate a frame before, the player waits for it. Watched after every frame, the two never
// share the cell.
TEST(ConveyorPlay, ACrateAndThePlayerNeverMeetInTheCellBetween) {
    struct Case {
        const char* script;
        double crateAt4, playerAt4;  // after four frames
    };
    const Case cases[] = {{"0 down left\n", 80, 104}, {"1 down left\n", 86, 112}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        LevelRoom room(false);
        room.enter(242);
        CInstance* plr = room.run.first(oPlr);
        CInstance* crate = room.run.first(oPush_crate);
        testkit::CellWatch watch(room.run.runtime());
        room.replay(c.script, 60, [&](int frame) {
            if (auto breach = watch.check()) ADD_FAILURE() << "frame " << frame << ": " << *breach;
            if (frame != 3) return;
            EXPECT_EQ(crate->x, c.crateAt4);
            EXPECT_EQ(plr->x, c.playerAt4);
        });
    }
}

}  // namespace
