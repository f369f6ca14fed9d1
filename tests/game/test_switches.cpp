// Floor switches and switch gates on the real game: what presses a switch, its click, gates by
// colour, the one wall of a closed gate, the kill by a gate that closes on the player, and the
// test rooms played from input scripts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/game/level_room.h"
#include "tests/support/cell_watch.h"

namespace {

using namespace binding;
using runner::audio_is_playing;
using runner::audio_stop_sound;
using testkit::LevelRoom;
using testkit::v;

// The floor of the emptied level at y 160 with `object` in place of the wall at x.
void floorWith(LevelRoom& room, std::vector<std::pair<double, int>> cells) {
    for (double x = 0; x <= 304; x += 16) {
        int object = oSolid;
        for (const auto& [cx, o] : cells) {
            if (cx == x) object = o;
        }
        room.place(object, x, 160);
    }
}

// A switch is down while the player rests on it or a crate, cloud, charged cloud or swap block
// (children included) covers the middle of the cell above; the gate of its colour follows it in
// the same step, elsewhere in the room.
TEST(FloorSwitch, WhatPressesItAndTheGateOfItsColour) {
    struct Case {
        const char* name;
        int object;  // in the cell above; -1: nothing
        bool pressed;
    };
    const Case cases[] = {
        {"nothing", -1, false},
        {"the player", oPlr, true},
        {"a crate", oPush_crate, true},
        {"a negative crate", oCrate_neg, true},
        {"a cloud", oCloud, true},
        {"a positive cloud", oCloud_pos, true},
        {"a swap block", oMetal_swap, true},
        {"a breakable swap block", oMetal_break_swap, true},
        {"a metal anchor", oMetal, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        floorWith(room, {{64, oSwitch2}});
        CInstance* gate = room.place(oSwitch_block2, 160, 144);
        if (c.object != oPlr) room.spawn(240, 144);
        if (c.object >= 0) room.place(c.object, 64, 144);
        room.frames(2);
        const CInstance* sw = room.run.first(oSwitch2);
        EXPECT_EQ(v(sw, var::pressed), c.pressed);
        EXPECT_EQ(sw->image_index, c.pressed);
        EXPECT_EQ(v(gate, var::active), c.pressed);
        EXPECT_EQ(room.wallsAt(160, 144), c.pressed ? 0 : 1);
    }
}

// The click plays in the first pressed step after at least three up steps in all since the last
// click (or since the switch was made).
TEST(FloorSwitch, ClicksAfterThreeUpStepsInAll) {
    struct Case {
        const char* steps;  // from step 1: 'x' pressed, '.' up
        const char* clicks;
    };
    const Case cases[] = {
        {"xxxxxxxxxx..x", "............."},
        {"xxxxxxxxxx...x", ".............x"},
        {"...xx..x.x", "...x.....x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        LevelRoom room;
        floorWith(room, {{64, oSwitch1}});
        CInstance* block = room.place(oMetal_swap, 200, 144);
        std::string heard;
        for (const char* s = c.steps; *s; ++s) {
            block->x = *s == 'x' ? 64 : 200;
            audio_stop_sound(sndClick);
            room.frames(1);
            heard += audio_is_playing(sndClick) ? 'x' : '.';
        }
        EXPECT_EQ(heard, c.clicks);
    }
}

// A gate follows only the switches of its sprite's colour; a colour without any switch in the
// room leaves its gates open from their first step (no wall, frame 1, half alpha).
TEST(SwitchGate, FollowsItsColourAndStandsOpenWithoutSwitches) {
    LevelRoom room;
    floorWith(room, {{64, oSwitch1}});
    const int gates[] = {oSwitch_block1, oSwitch_block2, oSwitch_block3};
    std::vector<CInstance*> made;
    for (int n = 0; n < 3; ++n) made.push_back(room.place(gates[n], 128 + 32 * n, 144));
    room.frames(1);
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n + 1);
        const bool open = n > 0;
        EXPECT_EQ(v(made[n], var::active), open);
        EXPECT_EQ(made[n]->image_index, open);
        EXPECT_EQ(made[n]->image_alpha, open ? 0.5 : 1);
        EXPECT_EQ(room.wallsAt(128 + 32 * n, 144), open ? 0 : 1);
        EXPECT_EQ(made[n]->depth(), -50);
    }
}

// Opened and closed over and over, a gate keeps exactly one wall, its own, while closed and
// none while open.
TEST(SwitchGate, ExactlyOneWallWhileClosed) {
    LevelRoom room;
    floorWith(room, {{64, oSwitch3}});
    CInstance* gate = room.place(oSwitch_block3, 160, 144);
    EXPECT_EQ(room.wallsAt(160, 144), 1);  // closed from its Create
    CInstance* block = room.place(oMetal_swap, 200, 144);
    for (char s : std::string("xx..x.xxx..x.")) {
        SCOPED_TRACE(s);
        block->x = s == 'x' ? 64 : 200;
        room.frames(1);
        const bool open = s == 'x';
        EXPECT_EQ(v(gate, var::active), open);
        EXPECT_EQ(room.wallsAt(160, 144), open ? 0 : 1);
        if (!open) {
            const CInstance* wall =
                room.run.runtime().resolve(static_cast<int>(v(gate, var::my_solid)));
            ASSERT_NE(wall, nullptr);
            EXPECT_EQ(wall->x, 160);
            EXPECT_FALSE(wall->visible);
        }
    }
}

// Two switches of one colour: a crate holds one, the player rests on the other and the gate
// beside it opens. The player rolls off into the gate's cell: the switch is up from the roll's
// first step, but the gate waits, open, while the player is on its way in; in the frame after it
// comes to rest there the gate closes, and the player dies in that same step.
TEST(SwitchGate, ClosesWhenEitherSwitchComesUpAndKillsThePlayerResting) {
    LevelRoom room;
    floorWith(room, {{64, oSwitch1}, {96, oSwitch1}});
    room.place(oPush_crate, 64, 144);
    CInstance* gate = room.place(oSwitch_block1, 112, 144);
    CInstance* plr = room.spawn(96, 144);
    room.frames(1);
    EXPECT_EQ(v(gate, var::active), 1);
    EXPECT_EQ(room.wallsAt(112, 144), 0);

    room.hold(runner::vk_right, true);
    int frame = 0, rolled = 0, closed = 0, arrived = 0, died = 0;
    while (frame < 40) {
        room.frames(1);
        ++frame;
        room.hold(runner::vk_right, false);
        if (!closed && v(gate, var::active) == 0) closed = frame;
        if (!room.player()) {
            died = frame;
            break;
        }
        if (!rolled && plr->x != 96) rolled = frame;
        if (!arrived && plr->x == 112) arrived = frame;
    }
    EXPECT_GT(rolled, 0);
    ASSERT_GT(arrived, rolled);
    EXPECT_EQ(closed, arrived + 1);
    EXPECT_EQ(died, arrived + 1);
    EXPECT_EQ(room.wallsAt(112, 144), 1);
    EXPECT_EQ(v(room.control(), var::player_die), 1);
}

// A closed gate that has stood still for a while answers at once to each change its step reads:
// its wall removed (made anew), its frame and alpha changed (put back), and the player put square
// in its cell (killed).
TEST(SwitchGate, AnswersEachChangeAfterStandingStill) {
    struct Case {
        const char* name;
        std::function<void(LevelRoom&, CInstance* gate)> change;
        std::function<bool(LevelRoom&, const CInstance* gate)> answered;
    };
    const Case cases[] = {
        {"its wall removed",
         [](LevelRoom& room, CInstance*) {
             runner::Runtime& rt = room.run.runtime();
             rt.destroyInstance(rt.resolve(rt.collisionPoint(168, 152, oSolid, false, nullptr)));
         },
         [](LevelRoom& room, const CInstance*) { return room.wallsAt(160, 144) == 1; }},
        {"its frame and alpha changed",
         [](LevelRoom&, CInstance* gate) {
             gate->image_index = 1;
             gate->image_alpha = 0.5;
         },
         [](LevelRoom&, const CInstance* gate) {
             return gate->image_index == 0 && gate->image_alpha == 1;
         }},
        {"the player put square in it",
         [](LevelRoom& room, CInstance*) {
             room.player()->x = 160;
             room.player()->y = 144;
         },
         [](LevelRoom& room, const CInstance*) { return room.player() == nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        floorWith(room, {{64, oSwitch1}});
        CInstance* gate = room.place(oSwitch_block1, 160, 144);
        room.spawn(240, 144);
        room.frames(5);
        ASSERT_EQ(v(gate, var::active), 0);
        ASSERT_EQ(room.wallsAt(160, 144), 1);
        c.change(room, gate);
        room.frames(1);
        EXPECT_TRUE(c.answered(room, gate));
    }
}

// The test room: two crates pushed into pits hold down both switches of one colour, and the
// player holding right walks over them and through the gate (a picture of the second crate on
// its way into its pit: build/switches_play.png).
TEST(SwitchPlay, TwoCratesOpenTheGateFromAnInputScript) {
    LevelRoom room(false);
    room.enter(200);
    CInstance* gate = room.run.first(oSwitch_block1);
    ASSERT_NE(gate, nullptr);
    const std::string picture = TARVOLIN_BINARY_DIR "/switches_play.png";
    int opened = 0;
    room.replay("0 down right\n", 400, 90, picture, [&](int frame) {
        if (!opened && v(gate, var::active) == 1) opened = frame;
    });
    ASSERT_NE(room.player(), nullptr);
    EXPECT_GT(opened, 0);
    EXPECT_EQ(room.player()->x, 18 * 16);
    EXPECT_EQ(room.player()->y, 8 * 16);
    int down = 0;
    room.run.runtime().forEachLive([&](CInstance& sw) {
        if (sw.object_index == oSwitch1 && sw.get(var::pressed) == 1) ++down;
    });
    EXPECT_EQ(down, 2);
}

// The test room of a gate that opens under the player for a moment (trap_gate_fall): standing on
// the gate, the player pulls the cloud across the gate's switch and drops into the gate while it
// is open. The switch is soon up again, but the gate waits, open, while the player is between
// cells in it, and closes once the player is square in its cell, killing it as a closing gate
// kills a player standing in it; at no frame is the player alive inside the gate's wall (a
// picture of the player dropping into the waiting gate: build/gate_fall_play.png).
TEST(SwitchPlay, AGateWaitsForThePlayerBetweenCellsAndClosesOnItSquareInIt) {
    LevelRoom room(false);
    room.enter(241);
    CInstance* gate = room.run.first(oSwitch_block1);
    const CInstance* sw = room.run.first(oSwitch1);
    testkit::CellWatch watch(room.run.runtime());
    int opened = 0, waited = 0, died = 0;
    double lastY = 0;
    const std::string picture = TARVOLIN_BINARY_DIR "/gate_fall_play.png";
    room.replay("0 press z\n", 40, 15, picture, [&](int frame) {
        if (auto breach = watch.check()) ADD_FAILURE() << "frame " << frame << ": " << *breach;
        if (died) return;
        if (!room.player()) {
            died = frame;
            return;
        }
        lastY = room.player()->y;
        if (!opened && v(gate, var::active) == 1) opened = frame;
        if (opened && v(sw, var::pressed) == 0 && v(gate, var::active) == 1) ++waited;
    });
    EXPECT_GT(opened, 0);
    EXPECT_GE(waited, 4);
    EXPECT_GT(died, opened);
    EXPECT_EQ(lastY, 64);
    EXPECT_EQ(v(gate, var::active), 0);
    EXPECT_EQ(room.wallsAt(64, 64), 1);
    EXPECT_EQ(v(room.control(), var::player_die), 1);
}

}  // namespace
