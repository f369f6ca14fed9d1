// The player on the grid: rolling, falling, turning, the magnet, leaving the screen, the roll
// and death scripts and the spawn markers, on the real game in an emptied level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/level_room.h"

namespace {

using namespace binding;
using runner::vk_right;
using testkit::LevelRoom;
using testkit::v;

// An anchor whose side solids stand out of the scans' reach (made while the view looked 2000 px
// away), for cases about what lies within it.
CInstance* farSidedAnchor(LevelRoom& room, int object, double x, double y) {
    const double camera = gml::view_camera(0);
    gml::camera_set_view_pos(camera, 2000, 0);
    CInstance* anchor = room.place(object, x, y);
    gml::camera_set_view_pos(camera, 0, 0);
    return anchor;
}

// A held direction rolls one cell in 8 steps of 2 px, turning 15 degrees a step; the arrival
// leaves a pause of 4 steps, so rolls start every 12 steps.
TEST(PlayerRoll, FramesOfARollAndTheNext) {
    LevelRoom room;
    room.floor();
    CInstance* plr = room.spawn(64, 144);
    room.hold(vk_right, true);
    std::vector<double> xs, dirs, turns;
    for (int f = 0; f < 26; ++f) {
        room.frames(1);
        xs.push_back(plr->x - 64);
        dirs.push_back(v(plr, var::dir));
        turns.push_back(v(plr, var::turn));
    }
    const std::vector<double> expectX = {2,  4,  6,  8,  10, 12, 14, 16, 16, 16, 16, 16, 18,
                                         20, 22, 24, 26, 28, 30, 32, 32, 32, 32, 32, 34, 36};
    EXPECT_EQ(xs, expectX);
    const std::vector<double> expectDir = {345, 330, 315, 300, 285, 270, 270, 270, 270,
                                           270, 270, 270, 255, 240, 225, 210, 195, 180,
                                           180, 180, 180, 180, 180, 180, 165, 150};
    EXPECT_EQ(dirs, expectDir);
    const std::vector<double> expectTurn = {1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1,
                                            1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1};
    EXPECT_EQ(turns, expectTurn);
    const double sfx = v(plr, var::sfx);
    EXPECT_TRUE(sfx == sndRoll1 || sfx == sndRoll2 || sfx == sndRoll3 || sfx == sndRoll4);
}

// What keeps a held direction from starting a roll.
TEST(PlayerRoll, RefusedByWallsPlatformsBeltsAndScreens) {
    struct Case {
        const char* name;
        void (*setUp)(LevelRoom&);
        int key;
        bool rolls;
    };
    const Case cases[] = {
        {"a free cell", [](LevelRoom&) {}, vk_right, true},
        {"a wall", [](LevelRoom& r) { r.place(oSolid, 80, 144); }, vk_right, false},
        {"a cloud platform", [](LevelRoom& r) { r.place(oCloud_platform, 48, 144); },
         runner::vk_left, false},
        {"a belt to the left, open on its left",
         [](LevelRoom& r) { r.place(oConveyor_left, 64, 160); }, vk_right, false},
        {"a belt to the left, blocked on its left",
         [](LevelRoom& r) {
             r.place(oConveyor_left, 64, 160);
             r.place(oSolid, 48, 144);
         },
         vk_right, true},
        {"a belt to the right, open on its right",
         [](LevelRoom& r) { r.place(oConveyor_right, 64, 160); }, runner::vk_left, false},
        {"a transition", [](LevelRoom& r) { r.place(oTransition, 0, 0); }, vk_right, false},
        {"the intro", [](LevelRoom& r) { r.place(oIntro, 0, 0); }, vk_right, false},
        {"the pause menu", [](LevelRoom& r) { r.place(oPause, 0, 0); }, vk_right, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        room.floor();
        CInstance* plr = room.spawn(64, 144);
        c.setUp(room);
        room.hold(c.key, true);
        room.frames(2);
        const double moved = plr->x - 64;  // an open belt carries the player the other way
        EXPECT_EQ(c.key == vk_right ? moved > 0 : moved < 0, c.rolls);
        EXPECT_EQ(plr->y, 144);
    }
}

// Both directions held: both rolls start in the same step and the left one, run second, wins.
TEST(PlayerRoll, BothDirectionsHeldTheLeftWins) {
    LevelRoom room;
    room.floor();
    CInstance* plr = room.spawn(64, 144);
    room.hold(vk_right, true);
    room.hold(runner::vk_left, true);
    room.frames(1);
    EXPECT_EQ(plr->x, 62);
    EXPECT_EQ(v(plr, var::move_targetx), 48);
    EXPECT_EQ(v(plr, var::dir), 15);
}

// Unsupported, the player falls 2 px a step while anything lies below it in the view and 4 px
// over an open drop; with can_fall 0 only the second 2 px remain. Falling steps read turn 0.
// A player made in the air turns towards the facing its Create gave it, having had no step at
// rest: it keeps facing right.
TEST(PlayerFall, SpeedsByWhatLiesBelow) {
    struct Case {
        bool floor;
        double canFall;
        double perStep;
    };
    for (const Case& c : {Case{true, 1, 2}, Case{false, 1, 4}, Case{false, 0, 2}}) {
        SCOPED_TRACE(testing::Message() << "floor " << c.floor << ", can_fall " << c.canFall);
        LevelRoom room;
        if (c.floor) room.floor();
        CInstance* plr = room.spawn(64, 32);
        plr->var(var::can_fall) = c.canFall;
        for (int f = 1; f <= 3; ++f) {
            room.frames(1);
            EXPECT_EQ(plr->y, 32 + c.perStep * f);
            EXPECT_EQ(v(plr, var::turn), 0);
            EXPECT_EQ(v(plr, var::move_delay), 5);
            EXPECT_EQ(v(plr, var::dir), 0);
        }
    }
}

// After landing, a held direction starts the roll in the fifth step.
TEST(PlayerFall, FirstRollAfterLanding) {
    LevelRoom room;
    room.floor();
    CInstance* plr = room.spawn(64, 112);
    room.hold(vk_right, true);
    room.frames(16);  // 2 px a step onto the floor
    EXPECT_EQ(plr->y, 144);
    room.frames(4);
    EXPECT_EQ(plr->x, 64);
    room.frames(1);
    EXPECT_EQ(plr->x, 66);
}

// Firing at nothing: the timer runs 10 steps, during which the player may neither fire nor
// roll; it may fire in the step after them, and roll from the fifth.
TEST(PlayerMagnet, FiringAtNothing) {
    LevelRoom room;
    room.floor();
    CInstance* plr = room.spawn(64, 144);
    room.press('Z');
    EXPECT_EQ(v(plr, var::magnet_alarm), 10);
    EXPECT_EQ(v(plr, var::mag_dis), 0);
    EXPECT_EQ(v(plr, var::my_magnet), -1);
    EXPECT_DOUBLE_EQ(v(plr, var::magnet_beam_alarm), 0.95);  // the frame's drawing faded it once
    for (int alarm = 9; alarm >= 2; --alarm) {
        room.frames(1);
        EXPECT_EQ(v(plr, var::magnet_alarm), alarm);
    }
    room.press('Z');  // busy: refused
    EXPECT_EQ(v(plr, var::magnet_alarm), 1);
    room.frames(1);
    EXPECT_EQ(v(plr, var::magnet_alarm), 0);
    room.press('Z');  // the step after the busy ones
    EXPECT_EQ(v(plr, var::magnet_alarm), 10);

    LevelRoom rolling;
    rolling.floor();
    CInstance* p2 = rolling.spawn(64, 144);
    rolling.press('Z');
    rolling.hold(vk_right, true);
    rolling.frames(14);
    EXPECT_EQ(p2->x, 64);
    rolling.frames(1);
    EXPECT_EQ(p2->x, 66);
}

// Firing at an anchor: opposite charges pull the player to the anchor's side at 4 px a step,
// like charges push it back beside the first wall behind it; other targets move nothing. The
// anchor's own step turns the beam's highlight into its first half frame. (Swap blocks, which
// move the player their own way, are tested with them.)
TEST(PlayerMagnet, PullAndPushByPolarity) {
    struct Case {
        int anchor;
        double polarity;
        bool wallBehind;
        double endX;
        double anchorX = 160;
    };
    const Case cases[] = {
        {oMetal, 0, true, 144},         {oMetal, 1, true, 48},
        {oMetal_negative, 0, true, 48}, {oMetal_negative, 1, true, 144},
        {oMetal_break, 0, true, 144},   {oMetal_break_negative, 0, true, 48},
        {oCrate_pos, 0, true, 80},  // a target that moves nobody
        {oMetal, 1, false, 80},     // nothing behind to be pushed to
        {oMetal, 0, true, 80, 96},  // pulled to where it stands: no landing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchor << ", polarity " << c.polarity
                                        << ", wall behind " << c.wallBehind);
        LevelRoom room;
        room.row(oSolid, 0, 304, 160);
        if (c.wallBehind) room.place(oSolid, 32, 144);
        CInstance* anchor = c.wallBehind ? room.place(c.anchor, c.anchorX, 144)
                                         : farSidedAnchor(room, c.anchor, c.anchorX, 144);
        CInstance* plr = room.spawn(80, 144);
        plr->var(var::polarity) = c.polarity;
        room.press('Z');
        EXPECT_EQ(v(plr, var::my_magnet), anchor->id);
        EXPECT_EQ(anchor->image_index, c.anchor == oCrate_pos ? 0 : 0.5);
        EXPECT_EQ(v(plr, var::mag_dis), c.anchorX - 80 - 4);
        room.frames(1);
        const double step = c.endX > 80 ? 4 : c.endX < 80 ? -4 : 0;
        EXPECT_EQ(plr->x, 80 + step);
        for (int f = 0; f < 30 && plr->x != c.endX; ++f) room.frames(1);
        EXPECT_EQ(plr->x, c.endX);
        room.frames(1);  // the landing is noticed in the step after the arrival
        EXPECT_EQ(plr->x, c.endX);
        EXPECT_EQ(room.controlVar(var::screen_shake), step != 0 ? 2 : 0);
    }
}

// A landing holds the shake for ten steps but sounds once: the land and the slam start in its
// first step, and no voice starts in the nine after it.
TEST(PlayerMagnet, TheLandingIsHeardOnce) {
    LevelRoom room;
    room.row(oSolid, 0, 304, 160);
    room.place(oSolid, 32, 144);
    room.place(oMetal, 160, 144);
    CInstance* plr = room.spawn(80, 144);
    room.press('Z');
    for (int f = 0; f < 30 && room.controlVar(var::screen_shake) != 2; ++f) room.frames(1);
    ASSERT_EQ(plr->x, 144);
    ASSERT_EQ(room.controlVar(var::screen_shake), 2);
    EXPECT_TRUE(runner::audio_is_playing(sndMagnet_land));
    EXPECT_TRUE(runner::audio_is_playing(sndMagnet_slam));
    const int voices = runner::audio_mixer().liveVoiceCount();
    for (int step = 2; step <= 10; ++step) {
        room.frames(1);
        ASSERT_EQ(room.controlVar(var::screen_shake), 2) << step;
        EXPECT_LE(runner::audio_mixer().liveVoiceCount(), voices) << step;
    }
}

// Pulled up to an anchor above a gap, the player hangs there until the timer has run out and
// then falls back. The polarity that decided the pull holds until then.
TEST(PlayerMagnet, PulledUpItHangsThenFalls) {
    LevelRoom room;
    room.floor();
    room.place(oMetal, 80, 32);
    CInstance* plr = room.spawn(80, 144, 90);
    room.press('Z');
    room.frames(1);
    EXPECT_EQ(plr->y, 140);
    plr->var(var::polarity) = 1;  // a pickup on the way changes nothing until the magnet rests
    room.frames(23);
    EXPECT_EQ(plr->y, 48);  // beside the anchor, 96 px in 24 steps
    room.frames(8);
    EXPECT_EQ(plr->y, 48);  // the timer, at 9 since the first step, counts down once there
    room.frames(1);
    EXPECT_EQ(plr->y, 50);
    room.frames(60);
    EXPECT_EQ(plr->y, 144);
}

// A switch gate that closes (its wall appears) in the way cuts a magnet move short beside it:
// going up, below the gate; going right, before it.
TEST(PlayerMagnet, ClosedSwitchGateCutsAMoveShort) {
    struct Case {
        double dir;
        double anchorX, anchorY, gateX, gateY;
        double endX, endY;
    };
    for (const Case& c :
         {Case{90, 80, 16, 80, 80, 80, 96}, Case{0, 224, 144, 128, 144, 112, 144}}) {
        SCOPED_TRACE(c.dir);
        LevelRoom room;
        room.floor();
        room.place(oMetal, c.anchorX, c.anchorY);
        CInstance* plr = room.spawn(80, 144, c.dir);
        room.press('Z');
        room.frames(1);  // the move has its target and is under way
        room.place(oSwitch_block1, c.gateX, c.gateY);
        room.place(oSolid, c.gateX, c.gateY);
        room.frames(12);
        EXPECT_EQ(plr->x, c.endX);
        EXPECT_EQ(plr->y, c.endY);
        EXPECT_EQ(v(plr, var::magnet_movey), 0);
    }
}

// A wall between the player and an anchor hides it; one sharing the anchor's cell does not;
// an anchor 63 cells ahead is found, 64 cells is too far.
TEST(PlayerMagnet, WhatTheBeamFinds) {
    struct Case {
        const char* name;
        double anchorX;
        double wallX;  // < 0: none
        bool found;
    };
    const Case cases[] = {
        {"an anchor ahead", 160, -1, true},
        {"a wall in between", 160, 128, false},
        {"a wall in the anchor's cell", 160, 160, true},
        {"63 cells ahead", 16 + 63 * 16, -1, true},
        {"64 cells ahead", 16 + 64 * 16, -1, false},
        {"a crate in the anchor's cell", 160, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        room.row(oSolid, 0, 304, 160);
        CInstance* anchor = farSidedAnchor(room, oMetal, c.anchorX, 144);
        if (c.wallX >= 0) room.place(oSolid, c.wallX, 144);
        // A crate comes later in the scan's order than the anchor: it wins, and moves nobody.
        const bool crate = std::string(c.name).find("crate") != std::string::npos;
        // (The crate, made inside the anchor's wall, is crushed in its own step of that frame:
        // keep its id, not the instance.)
        const double other = crate ? room.place(oCrate_pos, c.anchorX, 144)->id : -1;
        CInstance* plr = room.spawn(16, 144);
        room.frames(1);
        EXPECT_EQ(v(plr, var::my_magnet), c.found ? anchor->id : other);
        EXPECT_EQ(plr->get(var::magnet_type).text(), c.found ? "positive" : "none");
    }
}

// Leaving the screen kills: at the design height 180 at the bottom, 16 px past the top and
// left edges, and at the view's width on the right.
TEST(PlayerScreen, OffScreenDeathInEachDirection) {
    struct Case {
        double x, y;
        bool dies;
    };
    const Case cases[] = {
        {64, 179, false}, {64, 180, true}, {64, -15, false}, {64, -16, true},
        {-15, 64, false}, {-16, 64, true}, {303, 64, false}, {320, 64, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        LevelRoom room;
        room.place(oSolid, c.x, c.y + 16);  // stands still on a wall
        room.spawn(c.x, c.y);
        room.frames(1);
        EXPECT_EQ(room.run.runtime().exists(oPlr), !c.dies);
        EXPECT_EQ(room.controlVar(var::player_die), c.dies ? 1 : 0);
        EXPECT_EQ(room.controlVar(var::screen_shake), c.dies ? 10 : 0);
    }
}

// A cloud platform holds a player whose bottom edge is on its top, not one sunk into it.
TEST(PlayerPlatform, StandsOnTopFallsWhenSunkIn) {
    LevelRoom room;
    room.place(oCloud_platform, 64, 144);
    CInstance* plr = room.spawn(64, 128);
    room.frames(3);
    EXPECT_EQ(plr->y, 128);
    EXPECT_EQ(v(plr, var::cloud_stop), 1);

    LevelRoom sunk;
    sunk.place(oCloud_platform, 64, 144);
    CInstance* p2 = sunk.spawn(64, 136);
    sunk.frames(1);
    EXPECT_EQ(p2->y, 138);  // 2 px: the platform lies below in the view
    EXPECT_EQ(v(p2, var::cloud_stop), 0);
}

TEST(PlayerScripts, RollScriptsTestOnlyPauseAndTransition) {
    LevelRoom room;
    room.floor();
    CInstance* plr = room.spawn(64, 144);
    CInstance* ctl = room.control();
    room.place(oPause, 0, 0);
    game::call(gml_Script_scrPlr_right, ctl, ctl);
    EXPECT_EQ(v(plr, var::turn), 0);
    EXPECT_EQ(v(plr, var::move_targetx), 64);
    EXPECT_TRUE(plr->raw(var::sfx).isUnset());
    room.run.runtime().destroyInstance(room.run.first(oPause));

    // Right then left in one step: the second one's target and facing win.
    game::call(gml_Script_scrPlr_right, ctl, ctl);
    game::call(gml_Script_scrPlr_left, ctl, ctl);
    EXPECT_EQ(v(plr, var::turn), 1);
    EXPECT_EQ(v(plr, var::move_targetx), 48);
    EXPECT_EQ(v(plr, var::dir_target), 90);
    // Into a wall: the scripts do not ask.
    room.place(oSolid, 80, 144);
    game::call(gml_Script_scrPlr_right, ctl, ctl);
    EXPECT_EQ(v(plr, var::move_targetx), 80);
}

TEST(PlayerScripts, DeathShakesFlagsAndRemovesThePlayer) {
    LevelRoom room;
    room.floor();
    CInstance* ctl = room.control();
    game::call(gml_Script_scrPlr_die, ctl, ctl);  // no player: nothing at all
    EXPECT_EQ(room.controlVar(var::player_die), 0);
    EXPECT_EQ(room.controlVar(var::screen_shake), 0);

    room.spawn(64, 144);
    ctl->var(var::screen_shake) = 3;
    game::call(gml_Script_scrPlr_die, ctl, ctl);
    EXPECT_FALSE(room.run.runtime().exists(oPlr));
    EXPECT_EQ(room.controlVar(var::player_die), 1);
    EXPECT_EQ(room.controlVar(var::screen_shake), 10);
}

// A marker makes one player at its place facing its way, keeps that facing while the player
// falls, and is gone; two markers give two players facing the later marker's way.
TEST(SpawnMarkers, MakeThePlayerFacingTheirWay) {
    struct Case {
        int marker;
        double dir;
    };
    for (const Case& c : {Case{oPlr_up, 90}, Case{oPlr_left, 180}, Case{oPlr_down, 270}}) {
        SCOPED_TRACE(c.dir);
        LevelRoom room;
        room.floor();
        room.place(c.marker, 64, 96);
        EXPECT_FALSE(room.run.runtime().exists(c.marker));
        ASSERT_EQ(room.run.runtime().count(oPlr), 1);
        CInstance* plr = room.player();
        EXPECT_EQ(plr->x, 64);
        EXPECT_EQ(plr->y, 96);
        EXPECT_EQ(plr->depth(), -10);
        room.frames(4);  // falling
        EXPECT_EQ(plr->y, 104);
        EXPECT_EQ(v(plr, var::dir), c.dir);
    }
    LevelRoom room;
    room.place(oPlr_left, 64, 96);
    room.place(oPlr_down, 128, 96);
    ASSERT_EQ(room.run.runtime().count(oPlr), 2);
    for (int n = 0; n < 2; ++n) EXPECT_EQ(v(room.run.runtime().nth(oPlr, n), var::dir), 270);
}

}  // namespace

namespace {

// The first level played from an input script: four rolls to the right and a shot at nothing,
// with a picture of the second roll half done (build/player_mid_roll.png).
TEST(PlayerPlay, FirstLevelFromAnInputScript) {
    LevelRoom room(false);
    CInstance* plr = room.player();
    ASSERT_NE(plr, nullptr);
    EXPECT_EQ(plr->x, 32);
    EXPECT_EQ(plr->y, 112);
    runner::Graphics& gfx = room.run.session().gfx();
    const std::string picture = TARVOLIN_BINARY_DIR "/player_mid_roll.png";
    room.replay("0 down right\n40 up right\n44 press z\n", 45, [&](int frame) {
        gfx.setRasterise(frame + 1 == 15);
        if (frame != 15) return;
        EXPECT_EQ(plr->x, 56);
        EXPECT_EQ(v(plr, var::dir), 210);
        std::string error;
        EXPECT_TRUE(gfx.saveScreenshot(picture, error)) << error;
        // The half-turned block covers pixels of the cells on both sides of its own.
        const runner::Image image = gfx.readPixels();
        EXPECT_NE(image.colourAt(64, 120), image.colourAt(120, 120));
    });
    EXPECT_EQ(plr->x, 96);
    EXPECT_EQ(v(plr, var::magnet_alarm), 10);
}

}  // namespace
