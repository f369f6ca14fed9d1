// Clouds and charged clouds on the real game in an emptied level: pushed like crates but
// floating, their dust, refusals, leaving the view, the crush, no player, their drawing, the
// magnet on charged clouds by kind and polarity, and their highlight.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/game/level_room.h"

namespace {

using namespace binding;
using runner::audio_is_playing;
using runner::DrawCall;
using runner::DrawKind;
using runner::vk_right;
using testkit::alive;
using testkit::drawsOf;
using testkit::effectsAt;
using testkit::LevelRoom;
using testkit::v;

// The player standing at (48, y) on a pillar of walls down to the floor.
CInstance* onAPillar(LevelRoom& room, double y, double dir = 0) {
    room.floor();
    for (double wy = y + 16; wy < 160; wy += 16) room.place(oSolid, 48, wy);
    return room.spawn(48, y, dir);
}

// ---- pushing ----

// The player resting beside a cloud, on the ground or over a drop, steps toward it once: the
// push sound, 16 px at 2 px a frame in eight frames, and the cloud keeps its height. On the
// ground a white puff shows in the fifth frame of the slide; in the air none.
TEST(CloudPush, SlidesOneCellAndStaysAtItsHeight) {
    struct Case {
        const char* name;
        double y;
        std::vector<int> puffFrames;
    };
    const Case cases[] = {{"in mid-air", 96, {}}, {"on the floor", 144, {5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        onAPillar(room, c.y);
        CInstance* cloud = room.place(oCloud, 64, c.y);
        room.frames(1);
        room.press(vk_right);
        EXPECT_TRUE(audio_is_playing(sndPush_cloud));
        EXPECT_EQ(v(cloud, var::move_targetx), 80);
        std::vector<double> xs{cloud->x};
        std::vector<int> puffs;
        std::set<int> seen;
        for (int f = 2; f <= 30; ++f) {
            room.frames(1);
            if (f <= 9) xs.push_back(cloud->x);
            EXPECT_EQ(cloud->y, c.y);
            room.run.runtime().forEachLive([&](CInstance& e) {
                if (e.object_index == oEffect && e.image_xscale == 0.7 &&
                    seen.insert(e.id).second) {
                    EXPECT_EQ(e.get(var::my_color), runner::c_white);
                    puffs.push_back(f);
                }
            });
        }
        EXPECT_EQ(xs, (std::vector<double>{66, 68, 70, 72, 74, 76, 78, 80, 80}));
        EXPECT_EQ(puffs, c.puffFrames);
        EXPECT_EQ(cloud->x, 80);
    }
}

// What keeps a cloud from taking a push: no sound, no move, and the player stays put.
TEST(CloudPush, RefusedByWhatIsBeyondAndByScreens) {
    struct Case {
        const char* name;
        int object;  // placed at (80, 96), beyond the cloud
    };
    const Case cases[] = {
        {"a wall beyond", oSolid},
        {"another cloud beyond", oCloud},
        {"a charged cloud beyond", oCloud_neg},
        {"a cloud platform beyond", oCloud_platform},
        {"the pause menu", oPause},
        {"a transition", oTransition},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        CInstance* plr = onAPillar(room, 96);
        CInstance* cloud = room.place(oCloud, 64, 96);
        room.place(c.object, 80, 96);
        room.hold(vk_right, true);
        room.frames(3);
        EXPECT_EQ(cloud->x, 64);
        EXPECT_EQ(v(cloud, var::move_targetx), 64);
        EXPECT_EQ(plr->x, 48);
        EXPECT_FALSE(audio_is_playing(sndPush_cloud));
    }
}

// While a cloud slides the player, holding toward the free cell behind it, cannot start its
// next roll; once the cloud rests, it rolls on.
TEST(CloudPush, HoldsThePlayerWhileItSlides) {
    LevelRoom room;
    room.floor();
    CInstance* plr = room.spawn(48, 144);
    CInstance* cloud = room.place(oCloud, 64, 144);
    room.frames(1);
    room.hold(vk_right, true);
    room.frames(1);
    cloud->var(var::move_targetx) = 128;  // a long slide, as a teleport pad might give
    room.frames(10);
    EXPECT_EQ(plr->x, 64);  // its one roll done
    while (cloud->x < 128) {
        EXPECT_EQ(plr->x, 64);
        room.frames(1);
    }
    room.frames(10);
    EXPECT_GT(plr->x, 64);
}

// ---- leaving the view, crushing, no player ----

// Above the view a cloud goes a pixel sooner than a crate (y < -15); below the design height
// and a full width beside the camera as crates do; never while the intro runs.
TEST(CloudView, RemovedBeyondTheView) {
    struct Case {
        const char* name;
        double x, y;
        bool intro;
        bool removed;
    };
    const Case cases[] = {
        {"just above the view", 64, -16, false, true},
        {"a pixel lower", 64, -15, false, false},
        {"below the design height", 64, 181, false, true},
        {"at the design height", 64, 180, false, false},
        {"a width right of the camera", 321, 64, false, true},
        {"left of the camera", -17, 64, false, true},
        {"above, with the intro running", 64, -16, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        if (c.intro) room.place(oIntro, 0, 0);
        const int id = room.place(oCloud, c.x, c.y)->id;
        room.frames(1);
        EXPECT_EQ(!alive(room, id), c.removed);
        EXPECT_EQ(room.controlVar(var::screen_shake), c.removed ? 10 : 0);
        EXPECT_EQ(audio_is_playing(sndPop), c.removed);
        EXPECT_EQ(effectsAt(room, c.x + 8, c.y + 8, sFlash), c.removed ? 1 : 0);
    }
}

// A wall made inside a resting cloud crushes it in its next step (brown debris, a sand puff in
// front, a flash, a shake of 5, the level lost, a pop; the player lives); a cloud passing
// between cells is not crushed in that step.
TEST(CloudCrush, AWallInsideCrushesAResting) {
    for (bool sliding : {false, true}) {
        SCOPED_TRACE(sliding ? "sliding" : "resting");
        LevelRoom room;
        room.floor();
        room.spawn(16, 144);
        CInstance* cloud = room.place(oCloud, 80, 96);
        if (sliding) {
            cloud->x = 82;
            cloud->var(var::move_targetx) = 96;
        }
        room.frames(1);
        room.place(oSolid, 80, 96);
        const int id = cloud->id;
        room.frames(1);
        EXPECT_EQ(alive(room, id), sliding);
        EXPECT_EQ(room.controlVar(var::player_die), sliding ? 0 : 1);
        EXPECT_EQ(room.controlVar(var::screen_shake), sliding ? 0 : 5);
        EXPECT_TRUE(room.run.runtime().exists(oPlr));
        if (sliding) continue;
        EXPECT_TRUE(audio_is_playing(sndPop));
        EXPECT_EQ(effectsAt(room, 88, 104, sFlash), 1);
        int brown = 0, front = 0;
        room.run.runtime().forEachLive([&](CInstance& e) {
            if (e.object_index != oEffect || e.sprite_index == sFlash) return;
            if (e.get(var::my_color) == gml::make_color_rgb(169, 94, 34)) ++brown;
            if (e.depth() == -150 && e.get(var::my_color) == gml::make_color_rgb(255, 220, 91)) {
                ++front;
            }
        });
        EXPECT_EQ(brown, 3);
        EXPECT_EQ(front, 1);
    }
}

// Once the player is gone a cloud caught mid-slide stops between cells; it still leaves the
// view.
TEST(CloudNoPlayer, StopsMidSlideYetStillLeavesTheView) {
    LevelRoom room;
    CInstance* plr = onAPillar(room, 96);
    CInstance* cloud = room.place(oCloud, 64, 96);
    room.frames(1);
    room.press(vk_right);
    room.frames(2);
    room.run.runtime().destroyInstance(plr);
    room.frames(10);
    EXPECT_EQ(cloud->x, 70);
    const int id = cloud->id;
    cloud->y = -40;
    room.frames(1);
    EXPECT_FALSE(alive(room, id));
}

// ---- drawing ----

// Four copies a pixel off each side, flat in `fog`, from the body's animated frame.
void expectRim(const std::vector<DrawCall>& calls, std::size_t from, const CInstance* cloud,
               runner::Colour fog, double alpha) {
    const double offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int k = 0; k < 4; ++k) {
        const DrawCall& c = calls.at(from + k);
        EXPECT_EQ(c.sprite, cloud->sprite_index);
        EXPECT_EQ(c.frame, cloud->image_index);
        EXPECT_EQ(c.x, cloud->x + offsets[k][0]);
        EXPECT_EQ(c.y, cloud->y + offsets[k][1]);
        EXPECT_TRUE(c.state.fog);
        EXPECT_EQ(c.state.fogColour, fog);
        EXPECT_DOUBLE_EQ(c.alpha, alpha);
    }
}

// A plain cloud: the shadow in black at 0.2, the dark red rim, the cloud on top. Its animation
// runs at 4 until its first Draw and at 10 from then on.
TEST(CloudDraw, ShadowRimAndBody) {
    LevelRoom room;
    CInstance* cloud = room.place(oCloud, 96, 64);
    EXPECT_EQ(cloud->image_speed, 4);
    room.run.session().gfx().recorder().setEnabled(true);
    room.frames(2);
    EXPECT_EQ(cloud->image_speed, 10);
    const runner::Colour rim = gml::make_color_rgb(31, 5, 5);
    const std::vector<DrawCall> calls = drawsOf(room, {sCloud, sCloud_shadow});
    ASSERT_EQ(calls.size(), 12u);  // two frames of six
    const DrawCall& shadow = calls[6];
    EXPECT_EQ(shadow.sprite, sCloud_shadow);
    EXPECT_EQ(shadow.kind, DrawKind::SpriteExt);
    EXPECT_EQ(shadow.colour, runner::c_black);
    EXPECT_DOUBLE_EQ(shadow.alpha, 0.2);
    expectRim(calls, 7, cloud, rim, 1);
    EXPECT_FALSE(calls[11].state.fog);
    EXPECT_EQ(calls[11].x, 96);
    EXPECT_EQ(calls[11].frame, cloud->image_index);
    EXPECT_NE(calls[11].frame, calls[5].frame);  // animated
}

// A charged cloud: shadow, dark rim, a white rim as strong as its highlight, the body in its
// kind's tint, and the symbol at the highlight's whole frame; white drawing left behind.
TEST(CloudDraw, ChargedCloudTintSymbolAndWhiteRim) {
    struct Case {
        int kind;
        runner::Colour tint;
        int symbol;
    };
    const Case cases[] = {{oCloud_pos, gml::make_color_rgb(255, 147, 143), sCloud_symbol_pos},
                          {oCloud_neg, gml::make_color_rgb(95, 225, 240), sCloud_symbol_neg}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        LevelRoom room;
        CInstance* cloud = room.place(c.kind, 96, 64);
        EXPECT_EQ(cloud->sprite_index, sCloud_charged);
        cloud->var(var::img) = 2.5;
        room.run.session().gfx().recorder().setEnabled(true);
        room.frames(1);
        const std::vector<DrawCall> calls =
            drawsOf(room, {sCloud_shadow, sCloud_charged, c.symbol});
        ASSERT_EQ(calls.size(), 11u);
        EXPECT_EQ(calls[0].sprite, sCloud_shadow);
        expectRim(calls, 1, cloud, gml::make_color_rgb(31, 5, 5), 1);
        expectRim(calls, 5, cloud, runner::c_white, 2.5 / 4);
        EXPECT_EQ(calls[9].colour, c.tint);
        EXPECT_FALSE(calls[9].state.fog);
        EXPECT_DOUBLE_EQ(calls[9].alpha, 1);
        EXPECT_EQ(calls[10].sprite, c.symbol);
        EXPECT_EQ(calls[10].frame, 2.5);   // drawn as frame 2
        EXPECT_EQ(v(cloud, var::img), 2);  // no beam on it: sinking
        EXPECT_EQ(room.run.session().gfx().state().colour, runner::c_white);
    }
}

// ---- charged clouds and the magnet ----

// The player fires at a charged cloud: opposite charges pull it to the cell next to the
// player, like ones push it to the cell before the first wall beyond, or out of the view where
// none is. Wherever the move ends, the cloud stays at that height.
TEST(ChargedCloud, PullAndPushByPolarityAndKindStayingInTheAir) {
    struct Case {
        const char* name;
        int kind;
        double polarity;
        double dir;         // 0: player on a pillar at (48, 96), the cloud at (128, 96)
                            // 90: player on the floor at (48, 144), the cloud at (48, 64)
        bool wallBeyond;    // at (256, 96) or (48, 16)
        double endX, endY;  // -1: gone
    };
    const Case cases[] = {
        {"positive, player plus: pulled", oCloud_pos, 0, 0, true, 64, 96},
        {"positive, player minus: pushed", oCloud_pos, 1, 0, true, 240, 96},
        {"negative, player plus: pushed", oCloud_neg, 0, 0, true, 240, 96},
        {"negative, player minus: pulled", oCloud_neg, 1, 0, true, 64, 96},
        {"pushed to the open edge", oCloud_neg, 0, 0, false, -1, -1},
        {"facing away", oCloud_pos, 0, 180, true, 128, 96},
        {"pulled down to the player", oCloud_pos, 0, 90, true, 48, 128},
        {"pushed up, stopping in the air", oCloud_neg, 0, 90, true, 48, 32},
        {"pushed up out of the view", oCloud_pos, 1, 90, false, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        const bool up = c.dir == 90;
        if (up) room.floor();
        CInstance* plr = up ? room.spawn(48, 144, c.dir) : onAPillar(room, 96, c.dir);
        plr->var(var::polarity) = c.polarity;
        if (c.wallBeyond) room.place(oSolid, up ? 48 : 256, up ? 16 : 96);
        CInstance* cloud = room.place(c.kind, up ? 48 : 128, up ? 64 : 96);
        const int id = cloud->id;
        room.frames(1);
        room.press('Z');
        EXPECT_EQ(v(cloud, var::mag_move), c.dir == 180 ? 0 : 1);
        room.frames(60);
        ASSERT_EQ(alive(room, id), c.endX >= 0);
        if (c.endX < 0) continue;
        EXPECT_EQ(cloud->x, c.endX);
        EXPECT_EQ(cloud->y, c.endY);
        EXPECT_EQ(v(cloud, var::mag_move), 0);
    }
}

// A pulled cloud moves 4 px a frame, shakes and sounds on arrival, and holds the player
// meanwhile; after the move nothing makes it fall.
TEST(ChargedCloud, PullRunsAtFourPixelsAndHoldsThePlayer) {
    LevelRoom room;
    CInstance* plr = onAPillar(room, 96);
    CInstance* cloud = room.place(oCloud_pos, 128, 96);
    room.frames(1);
    plr->var(var::magnet_sound_alarm) = 16;  // no effect of the player's own
    room.press('Z');
    EXPECT_EQ(v(cloud, var::move_targetx), 64);
    EXPECT_EQ(effectsAt(room, 128, 96, sMagnet_pos), 1);
    room.hold(runner::vk_left, true);
    std::vector<double> xs;
    for (int f = 0; f < 16; ++f) {
        room.frames(1);
        xs.push_back(cloud->x);
        EXPECT_EQ(plr->x, 48);
    }
    EXPECT_EQ(xs.front(), 124);
    EXPECT_EQ(xs.back(), 64);
    EXPECT_EQ(room.controlVar(var::screen_shake), 5);
    EXPECT_TRUE(audio_is_playing(sndMagnet_land));
    room.hold(runner::vk_left, false);
    room.frames(30);
    EXPECT_EQ(cloud->y, 96);
    EXPECT_EQ(v(cloud, var::mag_move), 0);
}

// The highlight climbs half a step a drawn frame while the beam rests on the cloud — also
// while the player falls past its row, unlike the anchors' — and sinks after.
TEST(ChargedCloud, HighlightRisesEvenWithThePlayerInTheAir) {
    {
        LevelRoom room;
        room.floor();
        CInstance* plr = room.spawn(48, 144);
        CInstance* cloud = room.place(oCloud_neg, 128, 144);
        std::vector<double> imgs;
        for (int f = 0; f < 10; ++f) {
            room.frames(1);
            imgs.push_back(v(cloud, var::img));
        }
        plr->var(var::dir) = 180;
        plr->var(var::dir_target) = 180;
        for (int f = 0; f < 9; ++f) {
            room.frames(1);
            imgs.push_back(v(cloud, var::img));
        }
        EXPECT_EQ(imgs, (std::vector<double>{0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4, 4, 3.5, 3, 2.5, 2,
                                             1.5, 1, 0.5, 0, 0}));
    }
    {
        LevelRoom room;
        room.floor();
        CInstance* plr = room.spawn(48, 0);
        CInstance* cloud = room.place(oCloud_pos, 128, 64);
        double lit = 0;
        for (int f = 0; f < 60 && plr->y < 144; ++f) {
            room.frames(1);
            if (plr->y < 144) lit = std::max(lit, v(cloud, var::img));
        }
        EXPECT_GT(lit, 0);
    }
}

// A cloud's side solids follow it along its row.
TEST(CloudSideSolids, FollowThePushedCloud) {
    LevelRoom room;
    onAPillar(room, 96);
    CInstance* cloud = room.place(oCloud, 64, 96);
    auto wall = [&](int slot) { return room.run.runtime().resolve(int(v(cloud, slot))); };
    EXPECT_EQ(wall(var::solid_side1)->x, -64);
    EXPECT_EQ(wall(var::solid_side2)->x, 320 + 48);
    EXPECT_EQ(wall(var::solid_side1)->y, 96);
    EXPECT_EQ(wall(var::solid_side3)->y, -64);
    EXPECT_FALSE(wall(var::solid_side4)->visible);
    room.frames(1);
    room.press(vk_right);
    room.frames(2);
    EXPECT_EQ(wall(var::solid_side3)->x, cloud->x);
    EXPECT_EQ(wall(var::solid_side4)->x, cloud->x);
    EXPECT_EQ(wall(var::solid_side4)->y, 180 + 48);
}

}  // namespace

namespace {

// Clouds played from an input script: from a ledge the player pulls a negative cloud across
// the gap beside it, pushes it one cell on and drops to the floor; the cloud floats on where it
// was pushed (a picture of the pull under way: build/clouds_play.png).
TEST(CloudPlay, PullThenPushAcrossAGapFromAnInputScript) {
    LevelRoom room;
    room.floor();
    room.row(oSolid, 0, 48, 128);
    CInstance* plr = room.spawn(48, 112);
    plr->var(var::polarity) = 1;
    CInstance* cloud = room.place(oCloud_neg, 160, 112);
    room.place(oCloud, 240, 48);  // for the picture
    runner::Graphics& gfx = room.run.session().gfx();
    const std::string picture = TARVOLIN_BINARY_DIR "/clouds_play.png";
    room.replay("2 press z\n40 down right\n42 up right\n", 90, [&](int frame) {
        gfx.setRasterise(frame + 1 == 12);
        if (frame != 12) return;
        EXPECT_LT(cloud->x, 160);
        EXPECT_GT(cloud->x, 64);
        std::string error;
        EXPECT_TRUE(gfx.saveScreenshot(picture, error)) << error;
    });
    EXPECT_EQ(cloud->x, 80);
    EXPECT_EQ(cloud->y, 112);
    EXPECT_EQ(v(cloud, var::mag_move), 0);
    EXPECT_EQ(plr->x, 64);
    EXPECT_EQ(plr->y, 144);
}

}  // namespace
