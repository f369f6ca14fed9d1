// Zap switches and zap gates on the real game: a zap in one frame and the gates in the next,
// the kill by a gate zapped shut, the one-step opening when switches of both states swap, a
// switch without a player, and the test room played from an input script.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/level_room.h"

namespace {

using namespace binding;
using runner::audio_is_playing;
using testkit::LevelRoom;
using testkit::v;

// Fired at in frame N, every zap switch changes state in that frame's Draw and the gates follow
// in frame N + 1: open, without their wall, behind the level's objects. A second zap closes
// them the same way, in front of them. The beam resting on the switch without a shot changes
// nothing.
TEST(ZapSwitch, GatesFollowTheFrameAfterTheZap) {
    LevelRoom room;
    room.floor();
    CInstance* sw = room.place(oZap_switch, 160, 144);
    CInstance* gate = room.place(oZap_block, 240, 96);
    room.spawn(80, 144);
    room.frames(3);
    EXPECT_EQ(v(sw, var::active), 0);
    EXPECT_EQ(gate->depth(), -5);
    for (int zap = 1; zap <= 2; ++zap) {
        SCOPED_TRACE(zap);
        const double before = zap == 1 ? 0 : 1, after = 1 - before;
        runner::audio_stop_sound(sndZap);
        room.press('Z');  // frame N
        EXPECT_TRUE(audio_is_playing(sndZap));
        EXPECT_EQ(v(sw, var::active), after);
        EXPECT_EQ(sw->sprite_index, after == 1 ? sZap_switch_on : sZap_switch_off);
        EXPECT_EQ(v(gate, var::active), before);
        EXPECT_EQ(room.wallsAt(240, 96), before == 1 ? 0 : 1);
        room.frames(1);  // frame N + 1
        EXPECT_EQ(v(gate, var::active), after);
        EXPECT_EQ(room.wallsAt(240, 96), after == 1 ? 0 : 1);
        EXPECT_EQ(gate->depth(), after == 1 ? 4 : -5);
        EXPECT_EQ(gate->image_alpha, after == 1 ? 0.5 : 1);
        room.frames(20);  // the magnet's countdown, the beam resting on the switch
        EXPECT_EQ(v(sw, var::active), after);
    }
}

// A player resting in an open gate's cell zaps the switch: the gate closes in the next frame,
// its wall in the player's cell, and the player dies in that step.
TEST(ZapGate, ZappedShutOnAPlayerInItsCell) {
    LevelRoom room;
    room.floor();
    CInstance* sw = room.place(oZap_switch, 160, 144);
    sw->var(var::active) = 1;
    CInstance* gate = room.place(oZap_block, 80, 144);
    room.spawn(80, 144);
    room.frames(3);
    EXPECT_EQ(v(gate, var::active), 1);
    room.press('Z');
    ASSERT_NE(room.player(), nullptr);
    EXPECT_EQ(v(gate, var::active), 1);
    room.frames(1);
    EXPECT_EQ(room.player(), nullptr);
    EXPECT_EQ(v(gate, var::active), 0);
    EXPECT_EQ(room.wallsAt(80, 144), 1);
    EXPECT_EQ(v(room.control(), var::player_die), 1);
}

// Two switches in different states swap states with every zap, so the gates stay closed; but a
// switch drawn before the one that was hit keeps its raw 2 until its own next Draw, and the
// gates read that as "not 0": they open for exactly one step. Drawn after it, the other switch
// is back to 0 at once and the gates never open.
TEST(ZapSwitch, ASwitchDrawnBeforeTheHitOneOpensTheGatesForOneStep) {
    for (const bool otherFirst : {true, false}) {
        SCOPED_TRACE(otherFirst ? "the other switch drawn first" : "the hit switch drawn first");
        LevelRoom room;
        room.floor();
        CInstance* other = otherFirst ? room.place(oZap_switch, 240, 96) : nullptr;
        CInstance* hit = room.place(oZap_switch, 160, 144);
        if (!other) other = room.place(oZap_switch, 240, 96);
        other->var(var::active) = 1;
        CInstance* gate = room.place(oZap_block, 48, 96);
        room.spawn(80, 144);
        room.frames(3);
        room.press('Z');
        EXPECT_EQ(v(hit, var::active), 1);
        EXPECT_EQ(v(other, var::active), otherFirst ? 2 : 0);
        std::string opened;
        for (int f = 0; f < 4; ++f) {
            room.frames(1);
            opened += v(gate, var::active) == 1 ? 'o' : '.';
        }
        EXPECT_EQ(opened, otherFirst ? "o..." : "....");
        EXPECT_EQ(v(other, var::active), 0);
    }
}

// A switch that has never seen a player reads no shot, even with its highlight set.
TEST(ZapSwitch, WithoutAPlayerNothingToggles) {
    LevelRoom room;
    room.floor();
    CInstance* sw = room.place(oZap_switch, 160, 144);
    sw->var(var::highlight) = 1;
    room.frames(2);
    EXPECT_EQ(v(sw, var::active), 0);
}

// The test room: the player zaps the switch above it, rolls through the opened gates, zaps the
// next switch from the far side to close them behind it and rolls on (a picture of the open
// gates with the player among them: build/zap_play.png). Started again, the player zaps,
// rolls into the first gate's cell and, facing the switch under it, zaps the gates shut on
// itself.
TEST(ZapPlay, ThroughTheGatesAndShutOnThePlayerFromInputScripts) {
    LevelRoom room(false);
    room.enter(201);
    const std::string picture = TARVOLIN_BINARY_DIR "/zap_play.png";
    room.replay("2 press z\n10 down right\n60 up right\n90 press z\n110 down right\n", 260, 40,
                picture, [](int) {});
    ASSERT_NE(room.player(), nullptr);
    EXPECT_EQ(room.player()->x, 18 * 16);
    room.run.runtime().forEachLive([&](CInstance& g) {
        if (g.object_index == oZap_block) {
            EXPECT_EQ(v(&g, var::active), 0);
        }
    });

    LevelRoom shut(false);
    shut.enter(201);
    int died = -1;
    shut.replay("2 press z\n10 down right\n35 up right\n50 press z\n", 70, [&](int f) {
        if (died < 0 && !shut.player()) died = f;
    });
    EXPECT_EQ(died, 51);  // zapped in frame 50
    EXPECT_EQ(v(shut.control(), var::player_die), 1);
}

}  // namespace
