// Teleport pads on the real game: a journey there and back, blocked partners, blocks sent and
// when they are not, re-arming, the sound, the glow's pulse, pads without a partner, and the
// test rooms played from input scripts.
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
using runner::vk_left;
using runner::vk_right;
using testkit::heard;
using testkit::LevelRoom;
using testkit::v;

int sparklesAt(LevelRoom& room, double x, double y) {
    int n = 0;
    room.run.runtime().forEachLive([&](CInstance& e) {
        if (e.object_index == oEffect && e.sprite_index == sSparkle && e.x == x && e.y == y) ++n;
    });
    return n;
}

// Pad A let into the floor at x 64, and its partner B at (192, 96) in a ledge from 160 to 224.
struct Pads {
    CInstance* a;
    CInstance* b;
};
Pads twoPads(LevelRoom& room, int pad = oTeleport1) {
    room.row(oSolid, 0, 48, 160);
    room.row(oSolid, 80, 304, 160);
    room.row(oSolid, 160, 176, 96);
    room.row(oSolid, 208, 224, 96);
    return {room.place(pad, 64, 160), room.place(pad, 192, 96)};
}

// Rolls the player one cell and returns the frame (counted from the key) in which the pad
// sent it, or 0.
int rollOnto(LevelRoom& room, CInstance* plr, int key, int frames = 30) {
    const double from = plr->x;
    room.press(key);
    for (int f = 2; f <= frames; ++f) {
        const double before = plr->x;
        room.frames(1);
        if (gml::abs(plr->x - before) > 16 || (plr->x != from && gml::abs(plr->x - from) > 16)) {
            return f;
        }
    }
    return 0;
}

// The player comes to rest on A and goes to B in the next frame (the first that begins with it
// on the grid), keeping its vertical target, with sparkles over both pads and the sound. On B it
// stays, however long; it leaves B, comes back to rest on it, and goes back to A.
TEST(Teleport, AJourneyThereAndBack) {
    LevelRoom room;
    const Pads p = twoPads(room);
    CInstance* plr = room.spawn(48, 144);
    room.press(vk_right);
    for (int f = 0; f < 20 && plr->x != 64; ++f) room.frames(1);
    ASSERT_EQ(plr->x, 64);
    EXPECT_FALSE(game::teleportSettled(p.a));  // it goes in the next frame
    room.frames(1);
    EXPECT_EQ(plr->x, 192);
    EXPECT_EQ(plr->y, 80);
    EXPECT_EQ(v(plr, var::move_targetx), 192);
    EXPECT_EQ(v(plr, var::move_targety), 144);
    EXPECT_EQ(v(plr, var::magnet_move), 0);
    EXPECT_EQ(v(plr, var::magnet_alarm), 0);
    EXPECT_EQ(sparklesAt(room, 72, 152), 1);
    EXPECT_EQ(sparklesAt(room, 200, 88), 1);
    EXPECT_TRUE(heard(sndTeleport));
    EXPECT_EQ(v(p.b, var::can_teleport), 0);
    room.frames(60);
    EXPECT_EQ(plr->x, 192);
    EXPECT_EQ(v(p.a, var::blocked), 0);  // the player on B does not block A
    EXPECT_TRUE(game::teleportSettled(p.b));
    EXPECT_EQ(rollOnto(room, plr, vk_right), 0);
    EXPECT_EQ(v(p.b, var::can_teleport), 1);
    room.frames(10);
    EXPECT_GT(rollOnto(room, plr, vk_left), 0);
    EXPECT_EQ(plr->x, 64);
    EXPECT_EQ(plr->y, 144);
}

// A crate standing on the grid over B blocks A: A glows red and keeps the player. Once the
// crate has gone, A sends the player in the step after the first Draw that finds B clear.
TEST(Teleport, ABlockedPartnerSendsNothing) {
    LevelRoom room;
    const Pads p = twoPads(room);
    CInstance* crate = room.place(oPush_crate, 64, 144);
    room.frames(1);  // A sends it to B, which is disarmed: it stays there
    ASSERT_EQ(crate->x, 192);
    CInstance* plr = room.spawn(64, 144);
    auto& recorder = room.run.session().gfx().recorder();
    recorder.setEnabled(true);
    room.frames(20);
    EXPECT_EQ(plr->x, 64);
    EXPECT_EQ(v(p.a, var::blocked), 1);
    int red = 0;
    for (const DrawCall& c : recorder.calls()) {
        if (c.sprite == sTeleport_blocked && c.x == 64 && c.y == 144 && c.frame == 1) ++red;
    }
    EXPECT_EQ(red, 20);
    room.run.runtime().destroyInstance(crate);
    room.frames(1);
    EXPECT_EQ(plr->x, 64);
    room.frames(1);
    EXPECT_EQ(plr->x, 192);
}

// Blocks: a crate pushed onto an armed pad goes once it has arrived; one dropped onto a pad goes
// while still falling and lands on the grid over the partner; a cloud and a charged cloud go as
// crates do.
TEST(Teleport, SendsBlocks) {
    {
        SCOPED_TRACE("a crate pushed onto A");
        LevelRoom room;
        const Pads p = twoPads(room);
        CInstance* plr = room.spawn(32, 144);
        CInstance* crate = room.place(oPush_crate, 48, 144);
        room.press(vk_right);
        std::vector<double> xs;
        for (int f = 0; f < 12; ++f) {
            room.frames(1);
            xs.push_back(crate->x);
        }
        EXPECT_EQ(xs, (std::vector<double>{52, 54, 56, 58, 60, 62, 64, 192, 192, 192, 192, 192}));
        EXPECT_EQ(crate->y, 80);
        EXPECT_EQ(v(p.b, var::can_teleport), 0);
        EXPECT_EQ(plr->x, 48);
    }
    // Dropped from half a cell up: a crate falls 2 px a frame, the clouds are moved down 4 px a
    // frame (as a magnet would); each goes in the first pad step that finds it over the centre
    // of the cell above the pad, before it lands.
    struct Case {
        const char* name;
        int object;
        int sentAt;
    };
    const Case dropped[] = {
        {"a crate", oPush_crate, 6}, {"a cloud", oCloud, 4}, {"a charged cloud", oCloud_neg, 4}};
    for (const Case& c : dropped) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        twoPads(room);
        room.spawn(240, 144);
        CInstance* block = room.place(c.object, 64, 128);
        if (c.object != oPush_crate) {
            block->var(var::move_targety) = 144;
            block->var(var::mag_move) = 1;
        }
        int sentAt = 0;
        for (int f = 1; f <= 20 && sentAt == 0; ++f) {
            room.frames(1);
            if (block->x == 192) sentAt = f;
        }
        EXPECT_EQ(sentAt, c.sentAt);
        room.frames(10);
        EXPECT_EQ(block->x, 192);
        EXPECT_EQ(block->y, 80);
    }
}

// What the earlier game did wrong, mended: a block is not sent onto the partner while the player
// stands there (it waits until the player has gone), and the grid test reads the block on the
// pad, not the first crate of the room (here one at x 0).
TEST(Teleport, BlocksWaitForThePlayerToLeaveThePartner) {
    LevelRoom room;
    const Pads p = twoPads(room);
    room.place(oPush_crate, 0, 144);
    CInstance* plr = room.spawn(48, 144);
    room.press(vk_right);
    room.frames(20);
    ASSERT_EQ(plr->x, 192);
    CInstance* crate = room.place(oPush_crate, 64, 144);
    room.frames(20);
    EXPECT_EQ(crate->x, 64);
    EXPECT_EQ(v(p.a, var::can_teleport), 1);
    rollOnto(room, plr, vk_right);
    room.frames(2);
    EXPECT_EQ(crate->x, 192);
    EXPECT_EQ(crate->y, 80);
}

// A block is not sent into the cells the player is crossing: pulled by its magnet along the row
// over B, the player crosses B's top while a crate waits on A, which sends it as soon as the
// player has passed that cell.
TEST(Teleport, BlocksWaitForThePlayerToPassThePartner) {
    LevelRoom room;
    const Pads p = twoPads(room);
    room.place(oMetal, 240, 80);
    CInstance* plr = room.spawn(160, 80);
    room.frames(1);
    room.press('Z');
    CInstance* crate = room.place(oPush_crate, 64, 144);
    for (int f = 0; f < 30 && plr->x < 224; ++f) {
        room.frames(1);
        EXPECT_EQ(crate->x, plr->x < 208 ? 64 : 192) << plr->x;
    }
    EXPECT_EQ(plr->x, 224);
    EXPECT_EQ(crate->y, 80);
    EXPECT_EQ(v(p.b, var::can_teleport), 0);
}

// The player pushes a crate off B, where A sent it: touching B's top together re-arms B, and
// the player, coming to rest on B, goes to A.
TEST(Teleport, PushingABlockOffRearms) {
    LevelRoom room;
    const Pads p = twoPads(room);
    CInstance* plr = room.spawn(176, 80);
    CInstance* crate = room.place(oPush_crate, 64, 112);  // falls onto A
    room.frames(20);
    ASSERT_EQ(crate->x, 192);
    EXPECT_EQ(v(p.a, var::blocked), 1);
    room.press(vk_right);
    for (int f = 0; f < 20 && plr->x != 64; ++f) room.frames(1);
    EXPECT_EQ(crate->x, 208);
    EXPECT_EQ(plr->x, 64);
    EXPECT_EQ(plr->y, 144);
}

// One pad sounds at most once in ten frames; its partner sending within them still sounds.
// (The test puts the player back where it sends from at once.)
TEST(Teleport, TheSoundAtMostOnceInTenFramesPerPad) {
    struct Case {
        const char* name;
        bool fromPartner;
        bool sound;
    };
    const Case cases[] = {{"the same pad again", false, false}, {"the partner", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        const Pads p = twoPads(room);
        CInstance* plr = room.spawn(64, 144);
        room.frames(1);
        ASSERT_EQ(plr->x, 192);
        ASSERT_TRUE(heard(sndTeleport));
        const auto putOn = [plr](const CInstance* pad) {
            plr->x = pad->x;
            plr->y = pad->y - 16;
            plr->var(var::move_targetx) = pad->x;
        };
        if (c.fromPartner) {
            putOn(p.a);  // off B, so that B re-arms
            plr->y = 112;
            room.frames(1);
            putOn(p.b);
        } else {
            putOn(p.a);
        }
        room.frames(1);
        EXPECT_EQ(plr->x, c.fromPartner ? 64 : 192);
        EXPECT_EQ(heard(sndTeleport), c.sound);
    }
}

// The glow pulses from 0.3 to 1 by 0.01 a Draw and starts again: type 1 from 0.5 (0.51 in the
// first Draw, 1 in the 50th, 0.3 in the 51st), type 2 from 0.7, type 3 from 0.9. A pad alone
// of its kind has no partner: it sends nothing and glows as an unblocked pad.
TEST(Teleport, GlowPulseByKindAndAPadWithoutAPartner) {
    struct Case {
        int pad;
        double sprite;
        double first;
        int returns;  // the Draw that first shows 0.3
    };
    const Case cases[] = {{oTeleport1, sTeleport1, 0.51, 51},
                          {oTeleport2, sTeleport2, 0.71, 31},
                          {oTeleport3, sTeleport3, 0.91, 11}};
    const std::set<double> glowSprites = {sTeleport1, sTeleport2, sTeleport3, sTeleport_blocked};
    for (const Case& c : cases) {
        LevelRoom room;
        room.floor();
        CInstance* pad = room.place(c.pad, 64, 144);
        CInstance* plr = room.spawn(64, 128);
        auto& recorder = room.run.session().gfx().recorder();
        recorder.setEnabled(true);
        int returns = 0;
        for (int f = 1; f <= 80; ++f) {
            recorder.clear();
            room.frames(1);
            if (f == 1) {
                EXPECT_NEAR(v(pad, var::pulse_alpha), c.first, 1e-9);
            }
            if (returns == 0 && gml::abs(v(pad, var::pulse_alpha) - 0.3) < 1e-9) returns = f;
            int glows = 0;
            for (const DrawCall& call : recorder.calls()) {
                if (call.frame != 1 || !glowSprites.count(call.sprite)) continue;
                EXPECT_EQ(call.sprite, c.sprite);
                EXPECT_NEAR(call.alpha, v(pad, var::pulse_alpha), 1e-9);
                ++glows;
            }
            EXPECT_EQ(glows, 1);
        }
        EXPECT_EQ(returns, c.returns);
        EXPECT_EQ(plr->x, 64);
        EXPECT_EQ(plr->y, 128);
        EXPECT_EQ(v(pad, var::my_tele), -1);
    }
}

// The test room played from an input script: the player goes up by a pad, pushes a crate onto
// a pad that sends it down, stops before that pad, which glows red while the crate stands on
// its partner (the picture: build/teleports_play.png), and walks over it to the wall.
TEST(TeleportPlay, UpByOnePadAndACrateDownByTheOther) {
    LevelRoom room(false);
    room.enter(222);
    CInstance* plr = room.run.first(oPlr);
    CInstance* crate = room.run.first(oPush_crate);
    const std::string picture = TARVOLIN_BINARY_DIR "/teleports_play.png";
    room.replay("90 down right\n135 up right\n170 down right\n", 260, 160, picture, [&](int frame) {
        if (frame != 160) return;
        EXPECT_EQ(plr->x, 224);
        EXPECT_EQ(plr->y, 64);
    });
    EXPECT_EQ(crate->x, 272);
    EXPECT_EQ(crate->y, 144);
    EXPECT_EQ(plr->x, 288);
    EXPECT_EQ(plr->y, 64);
    EXPECT_TRUE(game::transportSettled());
}

// The test room of a swap block standing over one pad of a pair (trap_pad_landing): the player
// comes to rest on the other pad and is not sent into the block's cell however long it stays;
// once the block has gone from there, the pad sends the player at once. Watched after every
// frame, nothing shares a cell.
TEST(TeleportPlay, NothingIsSentIntoAWallOverThePartner) {
    LevelRoom room(false);
    room.enter(245);
    CInstance* plr = room.run.first(oPlr);
    testkit::CellWatch watch(room.run.runtime());
    room.replay("0 press right\n12 press right\n24 press right\n", 120, [&](int frame) {
        if (auto breach = watch.check()) ADD_FAILURE() << "frame " << frame << ": " << *breach;
    });
    EXPECT_EQ(plr->x, 80);
    EXPECT_EQ(plr->y, 48);
    room.run.runtime().destroyInstance(room.run.first(oMetal_swap));
    room.frames(1);
    EXPECT_EQ(plr->x, 224);
    EXPECT_EQ(plr->y, 48);
}

}  // namespace
