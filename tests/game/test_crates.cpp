// Push crates on the real game in an emptied level: pushing, falling and landing, leaving the
// view and crushing; and crates played from an input script.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/game/level_room.h"

namespace {

using namespace binding;
using runner::audio_is_playing;
using runner::vk_right;
using testkit::alive;
using testkit::effectsAt;
using testkit::LevelRoom;
using testkit::v;

// ---- pushing ----

// The player resting on the crate's left and holding right: the crate takes the push in that
// frame and moves 2 px at once, arriving in its eighth step; the player rolls after it from its
// next step and arrives one frame later. The push sound plays, the roll sound does not.
TEST(CratePush, CrateArrivesAfterEightFramesThePlayerOneLater) {
    LevelRoom room;
    room.floor();
    CInstance* plr = room.spawn(64, 144);
    CInstance* crate = room.place(oPush_crate, 80, 144);
    room.hold(vk_right, true);
    std::vector<double> crateX, plrX;
    for (int f = 1; f <= 10; ++f) {
        room.frames(1);
        if (f == 1) {
            EXPECT_EQ(v(crate, var::move_targetx), 96);
            EXPECT_TRUE(audio_is_playing(sndPush_crate));
            for (double roll : {sndRoll1, sndRoll2, sndRoll3, sndRoll4}) {
                EXPECT_FALSE(audio_is_playing(roll));
            }
        }
        crateX.push_back(crate->x);
        plrX.push_back(plr->x);
    }
    EXPECT_EQ(crateX, (std::vector<double>{82, 84, 86, 88, 90, 92, 94, 96, 96, 96}));
    EXPECT_EQ(plrX, (std::vector<double>{64, 66, 68, 70, 72, 74, 76, 78, 80, 80}));
}

// What keeps a crate from taking a push: no sound, no move, and the player stays put.
TEST(CratePush, RefusedByWhatIsBeyondAndByScreens) {
    struct Case {
        const char* name;
        int object;  // placed at (96, 144), beyond the crate
    };
    const Case cases[] = {
        {"a wall beyond", oSolid},
        {"another crate beyond", oPush_crate},
        {"a cloud platform beyond", oCloud_platform},
        {"the pause menu", oPause},
        {"a transition", oTransition},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        room.floor();
        CInstance* plr = room.spawn(64, 144);
        CInstance* crate = room.place(oPush_crate, 80, 144);
        room.place(c.object, 96, 144);
        room.hold(vk_right, true);
        room.frames(3);
        EXPECT_EQ(crate->x, 80);
        EXPECT_EQ(v(crate, var::move_targetx), 80);
        EXPECT_EQ(plr->x, 64);
        EXPECT_FALSE(audio_is_playing(sndPush_crate));
    }
}

// A crate on a cloud platform is pushed like one on a wall; pushed off the platform's end it
// falls to the floor below.
TEST(CratePush, FromACloudPlatformAndOffItsEnd) {
    LevelRoom room;
    room.floor();
    room.row(oCloud_platform, 64, 80, 128);
    CInstance* plr = room.spawn(64, 112);
    CInstance* crate = room.place(oPush_crate, 80, 112);
    room.frames(2);
    EXPECT_EQ(crate->y, 112);  // held by the platform
    room.hold(vk_right, true);
    room.frames(8);
    EXPECT_EQ(crate->x, 96);
    EXPECT_GT(crate->y, 112);
    room.frames(20);
    EXPECT_EQ(crate->y, 144);
    EXPECT_EQ(plr->y, 112);
}

// A slide along the ground puffs every fifth frame, the count carried from one push to the
// next.
TEST(CratePush, SlideDustEveryFifthFrame) {
    LevelRoom room;
    room.floor();
    room.spawn(64, 144);
    CInstance* crate = room.place(oPush_crate, 80, 144);
    room.hold(vk_right, true);
    std::vector<int> puffFrames;
    std::set<int> seen;
    for (int f = 1; f <= 24; ++f) {
        room.frames(1);
        room.run.runtime().forEachLive([&](CInstance& e) {
            if (e.object_index == oEffect && e.image_xscale == 0.7 && seen.insert(e.id).second) {
                EXPECT_EQ(e.x, crate->x + 8 - 2);  // where the crate was before its move
                puffFrames.push_back(f);
            }
        });
    }
    EXPECT_EQ(crate->x, 112);
    // Pushes start in frames 1 and 14 and slide 8 frames each: puffs in frame 5, in frame 15
    // (the first push left two frames to go) and in frame 20.
    EXPECT_EQ(puffFrames, (std::vector<int>{5, 15, 20}));
}

// ---- falling and landing ----

// Pushed off a ledge: one cell down it lands quietly (its landing count only reaches 3); two
// cells down it lands with two sand puffs, a thud and a shake. While it falls the player, who
// holds right all along, cannot start its next roll.
TEST(CrateFall, LandingEffectByHeight) {
    struct Case {
        int cells;
        bool effect;
    };
    for (const Case& c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.cells);
        LevelRoom room;
        room.floor();
        const double top = 160 - 16 * c.cells;  // the ledge's top, with the crate on it
        for (double y = top; y < 160; y += 16) room.row(oSolid, 0, 64, y);
        CInstance* plr = room.spawn(48, top - 16);
        CInstance* crate = room.place(oPush_crate, 64, top - 16);
        room.hold(vk_right, true);
        room.frames(8);
        EXPECT_EQ(crate->x, 80);
        const double landed = 144;
        int fallFrames = 0;
        while (crate->y != landed && fallFrames < 40) {
            EXPECT_EQ(room.controlVar(var::screen_shake), 0);
            room.frames(1);
            ++fallFrames;
            EXPECT_LE(plr->x, 64) << "the player rolled on while the crate fell";
        }
        EXPECT_EQ(fallFrames, 8 * c.cells - 1);  // the first 2 px fell in the arrival frame
        EXPECT_EQ(v(crate, var::landing_effect_alarm), 10);
        EXPECT_EQ(room.controlVar(var::screen_shake), c.effect ? 5 : 0);
        EXPECT_EQ(audio_is_playing(sndThud), c.effect);
        EXPECT_EQ(effectsAt(room, 96, 159), c.effect ? 1 : 0);
        EXPECT_EQ(effectsAt(room, 80, 159), c.effect ? 1 : 0);
    }
}

// A crate standing on the player neither falls nor holds it; once the player has rolled out
// from under it, it falls, and the player's next roll waits until it has landed.
TEST(CrateFall, RestsOnThePlayerAndFallsWhenItLeaves) {
    LevelRoom room;
    room.floor();
    CInstance* plr = room.spawn(64, 144);
    CInstance* crate = room.place(oPush_crate, 64, 128);
    room.frames(5);
    EXPECT_EQ(crate->y, 128);
    room.hold(vk_right, true);
    room.frames(8);  // the roll starts at once: the crate does not hold the player
    EXPECT_EQ(plr->x, 80);
    EXPECT_EQ(crate->y, 130);  // it fell in the frame the player's box left its own
    room.frames(7);
    EXPECT_EQ(crate->y, 144);
    EXPECT_EQ(plr->x, 80);
    room.frames(5);
    EXPECT_EQ(plr->x, 80);  // the pause after a roll counts only from the landing
    room.frames(1);
    EXPECT_EQ(plr->x, 82);
}

// Caught in the air without moving, by a wall made under it (a gate closing, say): held up
// there, the crate starts its landing count afresh, so a fall after that needs ten frames
// again before it lands with the effect.
TEST(CrateFall, CaughtInTheAirCountsItsFallAfresh) {
    LevelRoom room;
    room.floor();
    CInstance* crate = room.place(oPush_crate, 64, 48);
    room.frames(5);
    EXPECT_EQ(v(crate, var::landing_effect_alarm), 5);
    const double y = crate->y;
    room.place(oSolid, 64, y + 16);
    room.frames(1);
    EXPECT_EQ(crate->y, y);
    EXPECT_EQ(v(crate, var::landing_effect_alarm), 10);
}

// ---- at rest ----

// A crate that has rested for a while answers at once to each change its step reads: its own
// target set from outside (a belt), the floor taken from under it, the view narrowed until the
// crate is beyond it, and the player holding a key against it.
TEST(CrateRest, AnswersEachChangeAfterResting) {
    struct Case {
        const char* name;
        std::function<void(LevelRoom&, CInstance*)> change;
        std::function<bool(LevelRoom&, CInstance*, int)> answered;
    };
    const Case cases[] = {
        {"its target set", [](LevelRoom&, CInstance* crate) { crate->var(var::move_targetx) = 96; },
         [](LevelRoom&, CInstance* crate, int) { return crate->x == 82; }},
        {"the floor gone",
         [](LevelRoom& room, CInstance*) {
             runner::Runtime& rt = room.run.runtime();
             rt.destroyInstance(rt.resolve(rt.collisionPoint(88, 168, oSolid, false, nullptr)));
         },
         [](LevelRoom&, CInstance* crate, int) { return crate->y == 146; }},
        {"the view narrowed", [](LevelRoom&, CInstance*) { gml::camera_set_view_size(0, 96, 180); },
         [](LevelRoom& room, CInstance*, int id) { return !alive(room, id); }},
        {"a key held against it", [](LevelRoom& room, CInstance*) { room.hold(vk_right, true); },
         [](LevelRoom&, CInstance* crate, int) { return v(crate, var::move_targetx) == 96; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        room.floor();
        room.spawn(64, 144);
        CInstance* crate = room.place(oPush_crate, 80, 144);
        const int id = crate->id;
        room.frames(5);
        ASSERT_EQ(crate->x, 80);
        ASSERT_EQ(crate->y, 144);
        c.change(room, crate);
        room.frames(1);
        EXPECT_TRUE(c.answered(room, crate, id));
    }
}

// ---- leaving the view and crushing ----

// Below the design height, above the top, or a full width beside the camera: gone with a flash,
// a pop and a shake of 10 — but never while the intro runs.
TEST(CrateView, RemovedBeyondTheView) {
    struct Case {
        const char* name;
        double x, y;  // the crate falls 2 px in its first step
        bool intro;
        bool removed;
    };
    const Case cases[] = {
        {"inside", 64, 64, false, false},
        {"below the design height", 64, 180, false, true},
        {"just above it", 64, 176, false, false},
        {"above the top", 64, -20, false, true},
        {"a width right of the camera", 322, 64, false, true},
        {"at the right edge", 320, 64, false, false},
        {"left of the camera", -18, 64, false, true},
        {"below, with the intro running", 64, 180, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        if (c.intro) room.place(oIntro, 0, 0);
        const int id = room.place(oPush_crate, c.x, c.y)->id;
        room.frames(1);
        EXPECT_EQ(!alive(room, id), c.removed);
        EXPECT_EQ(room.controlVar(var::screen_shake), c.removed ? 10 : 0);
        EXPECT_EQ(audio_is_playing(sndPop), c.removed);
        EXPECT_EQ(effectsAt(room, c.x + 8, c.y + 2 + 8, sFlash), c.removed ? 1 : 0);
    }
}

// A wall made inside a resting crate (a gate closing on it) crushes it in its next step: three
// brown puffs, a sand puff in front, a flash, a shake of 5, the level lost, a pop; the player
// lives. A crate passing between cells is not crushed in that step.
TEST(CrateCrush, AWallInsideCrushesAResting) {
    for (bool sliding : {false, true}) {
        SCOPED_TRACE(sliding ? "sliding" : "resting");
        LevelRoom room;
        room.floor();
        room.spawn(16, 144);
        CInstance* crate = room.place(oPush_crate, 80, 144);
        if (sliding) {
            crate->x = 82;
            crate->var(var::move_targetx) = 96;
        }
        room.frames(1);
        room.place(oSolid, 80, 144);
        const double cx = crate->x + 8;
        const int id = crate->id;
        room.frames(1);
        EXPECT_EQ(alive(room, id), sliding);
        EXPECT_EQ(room.controlVar(var::player_die), sliding ? 0 : 1);
        EXPECT_EQ(room.controlVar(var::screen_shake), sliding ? 0 : 5);
        EXPECT_TRUE(room.run.runtime().exists(oPlr));
        if (sliding) continue;
        EXPECT_TRUE(audio_is_playing(sndPop));
        EXPECT_EQ(effectsAt(room, cx, 152, sFlash), 1);
        int brown = 0, front = 0;
        room.run.runtime().forEachLive([&](CInstance& e) {
            if (e.object_index != oEffect || e.sprite_index == sFlash) return;
            if (e.get(var::my_color) == gml::make_color_rgb(169, 94, 34)) ++brown;
            if (e.depth() == -150) ++front;
        });
        EXPECT_EQ(brown, 3);
        EXPECT_EQ(front, 1);
    }
}

// Crates played from an input script in the first level: the player pushes a crate into a gap
// in the floor, rolls over it and pulls a charged crate out from under a negative one (a
// picture of the pull under way: build/crates_play.png).
TEST(CratePlay, PushIntoAGapThenPullFromAnInputScript) {
    LevelRoom room(false);
    CInstance* plr = room.player();
    ASSERT_NE(plr, nullptr);
    EXPECT_EQ(plr->x, 32);
    runner::Runtime& rt = room.run.runtime();
    rt.destroyInstance(rt.resolve(rt.collisionPoint(88, 136, oSolid, false, nullptr)));
    CInstance* crate = room.place(oPush_crate, 48, 112);
    CInstance* pos = room.place(oCrate_pos, 208, 112);
    CInstance* neg = room.place(oCrate_neg, 208, 96);
    runner::Graphics& gfx = room.run.session().gfx();
    const std::string picture = TARVOLIN_BINARY_DIR "/crates_play.png";
    // Four rolls to the right (two of them pushes), then a shot.
    room.replay("0 down right\n54 up right\n56 press z\n", 100, [&](int frame) {
        gfx.setRasterise(frame + 1 == 66);
        if (frame != 66) return;
        EXPECT_LT(pos->x, 208);
        EXPECT_GT(pos->x, 112);
        std::string error;
        EXPECT_TRUE(gfx.saveScreenshot(picture, error)) << error;
    });
    EXPECT_EQ(crate->x, 80);
    EXPECT_EQ(crate->y, 128);
    EXPECT_EQ(plr->x, 96);
    EXPECT_EQ(pos->x, 112);
    EXPECT_EQ(neg->y, 112);
}

}  // namespace
