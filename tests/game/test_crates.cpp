// Push crates and charged crates on the real game in an emptied level: pushing, falling and
// landing, leaving the view, crushing, the magnet rule on charged crates, their highlight and
// their side solids.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "player/block_moves.h"
#include "runner/random.h"
#include "tests/game/level_room.h"

namespace {

using namespace generated;
using runner::audio_is_playing;
using runner::vk_left;
using runner::vk_right;
using testkit::alive;
using testkit::LevelRoom;
using testkit::v;

// Live effects showing `sprite` (any sprite when -1) whose origin is at (x, y).
int effectsAt(LevelRoom& room, double x, double y, double sprite = -1) {
    int n = 0;
    room.run.runtime().forEachLive([&](CInstance& inst) {
        if (inst.object_index == oEffect && inst.x == x && inst.y == y &&
            (sprite < 0 || inst.sprite_index == sprite)) {
            ++n;
        }
    });
    return n;
}

// A shot that shows no effect of the player's own (as within 15 steps of the last one), so
// that the effects seen are the blocks'.
void quietShot(LevelRoom& room, CInstance* plr) {
    plr->var(var::magnet_sound_alarm) = 16;
    room.press('Z');
}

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

// The debris of a crushed crate or cloud and of a dead player comes from the generator in one
// order on every build: the angle, then sprite and speed of each brown puff, then the sand
// puff's sprite. (Drawn inside one call's arguments, the order was the compiler's choice.)
TEST(Debris, RandomDrawsInAFixedOrder) {
    struct Case {
        const char* name;
        int object;
    };
    const Case cases[] = {
        {"crushed crate", oPush_crate}, {"crushed cloud", oCloud}, {"dead player", oPlr}};
    for (const Case& c : cases) {
        for (std::uint64_t seed : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
            LevelRoom room;
            room.floor();
            CInstance* broken = room.place(c.object, 80, 144);
            room.frames(1);  // the block marks itself on the grid
            runner::gameRandom().setSeed(seed);
            if (c.object == oPlr) {
                game::call(gml_Script_scrPlr_die, broken, broken);
            } else {
                room.place(oSolid, 80, 144);
                game::crush(broken);
            }

            runner::Random ref(seed);
            const RValue puffs[] = {sPuff1, sPuff2, sPuff3}, speeds[] = {1, 1.2, 1.4};
            const double angle = gml::round(ref.random(360));
            std::vector<std::pair<double, double>> expected;  // sprite, speed
            for (int i = 0; i < 3; ++i) {
                const double sprite = ref.choose(puffs, 3).num();
                expected.emplace_back(sprite, ref.choose(speeds, 3).num());
            }
            expected.emplace_back(ref.choose(puffs, 3).num(), 0.75);
            expected.emplace_back(sFlash, 1);

            std::vector<std::pair<double, double>> seen;
            std::vector<double> xs;
            room.run.runtime().forEachLive([&](CInstance& e) {
                if (e.object_index != oEffect) return;
                seen.emplace_back(e.sprite_index, e.image_speed);
                xs.push_back(e.x);
            });
            EXPECT_EQ(seen, expected);
            ASSERT_FALSE(xs.empty());
            EXPECT_DOUBLE_EQ(xs.front(), 88 + gml::lengthdir_x(12, angle));
        }
    }
}

// ---- charged crates and the magnet ----

// The player fires right (or up) at a charged crate 5 cells away: opposite charges pull it to
// the cell next to the player, like ones push it to the cell before the first wall beyond, or
// out of the view where none is (its side solid lies beyond the edge).
TEST(ChargedCrate, PullAndPushByPolarityAndKind) {
    enum Outcome { kStays, kPulled, kPushed, kGone };
    struct Case {
        const char* name;
        int kind;
        double polarity;
        double dir;
        bool wallBeyond;
        Outcome outcome;
    };
    const Case cases[] = {
        {"positive, player plus", oCrate_pos, 0, 0, true, kPulled},
        {"positive, player minus", oCrate_pos, 1, 0, true, kPushed},
        {"negative, player plus", oCrate_neg, 0, 0, true, kPushed},
        {"negative, player minus", oCrate_neg, 1, 0, true, kPulled},
        {"pushed to the open edge", oCrate_neg, 0, 0, false, kGone},
        {"facing away", oCrate_pos, 0, 180, true, kStays},
        {"pulled down from above", oCrate_pos, 0, 90, true, kPulled},
        {"pushed up out of the view", oCrate_neg, 0, 90, true, kGone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        room.floor();
        room.place(oSolid, 32, 144);  // behind the player
        const bool up = c.dir == 90;
        // Up: the crate rests on a cloud platform 6 cells above the player, which the line of
        // fire passes through.
        const double cx = up ? 48 : 128, cy = up ? 48 : 144;
        if (up) room.place(oCloud_platform, 48, 64);
        if (c.wallBeyond && !up) room.place(oSolid, 256, 144);
        CInstance* plr = room.spawn(48, 144, c.dir);
        plr->var(var::polarity) = c.polarity;
        CInstance* crate = room.place(c.kind, cx, cy);
        const int id = crate->id;
        room.frames(1);
        room.press('Z');
        EXPECT_EQ(v(crate, var::mag_move), c.outcome == kStays ? 0 : 1);
        room.frames(60);
        ASSERT_EQ(alive(room, id), c.outcome != kGone);
        if (c.outcome == kGone) continue;
        const double endX = c.outcome == kPulled && !up ? 64 : c.outcome == kPushed ? 240 : cx;
        const double endY = c.outcome == kPulled && up ? 128 : cy;
        EXPECT_EQ(crate->x, endX);
        EXPECT_EQ(crate->y, endY);
        EXPECT_EQ(v(crate, var::mag_move), 0);
    }
}

// The floor and the player at (48, 144) facing right with `polarity`, and a positive crate on
// its row at `crateX`.
CInstance* lineUp(LevelRoom& room, double crateX, double polarity = 0) {
    room.floor();
    room.spawn(48, 144)->var(var::polarity) = polarity;
    return room.place(oCrate_pos, crateX, 144);
}

// A pull frame by frame: in the firing frame the move starts (effect, hover time); it runs at
// 4 px a frame; its arrival shakes and sounds; the crate then hovers 10 frames. All the while
// the player is held: no roll.
TEST(ChargedCrate, FramesOfAPull) {
    LevelRoom room;
    CInstance* crate = lineUp(room, 128);
    room.frames(1);
    quietShot(room, room.player());
    EXPECT_EQ(v(crate, var::move_targetx), 64);
    EXPECT_EQ(v(crate, var::fall_delay), 10);
    EXPECT_EQ(effectsAt(room, 128, 144, sMagnet_pos), 1);
    room.hold(vk_left, true);
    std::vector<double> xs;
    for (int f = 0; f < 16; ++f) {
        room.frames(1);
        xs.push_back(crate->x);
        if (f < 15) {
            EXPECT_EQ(room.controlVar(var::screen_shake), 0);
        }
    }
    EXPECT_EQ(xs.front(), 124);
    EXPECT_EQ(xs.back(), 64);
    EXPECT_EQ(room.controlVar(var::screen_shake), 5);
    EXPECT_TRUE(audio_is_playing(sndMagnet_land));
    EXPECT_EQ(v(crate, var::mag_move), 1);
    room.frames(1);
    EXPECT_EQ(v(crate, var::mag_move), 0);
    EXPECT_EQ(v(crate, var::fall_delay), 9);
    room.frames(9);
    EXPECT_EQ(v(crate, var::fall_delay), 0);
    EXPECT_EQ(room.player()->x, 48);  // held throughout
}

// Nearer and farther, a block already beside the player, a wall in the way, and a wall right
// behind a pushed block (its move starts and ends in one step, where it stands).
TEST(ChargedCrate, WhichBlocksReact) {
    {
        LevelRoom room;
        CInstance* near = lineUp(room, 128);
        CInstance* far = room.place(oCrate_pos, 192, 144);
        room.frames(1);
        room.press('Z');
        EXPECT_EQ(v(near, var::mag_move), 1);
        EXPECT_EQ(v(far, var::mag_move), 0);
        EXPECT_EQ(v(far, var::plr_cline), 1);
        room.frames(40);
        EXPECT_EQ(near->x, 64);
        EXPECT_EQ(far->x, 192);
    }
    {
        LevelRoom room;
        CInstance* beside = lineUp(room, 64);
        room.frames(1);
        quietShot(room, room.player());
        EXPECT_EQ(v(beside, var::mag_move), 0);
        EXPECT_EQ(effectsAt(room, 64, 144, sMagnet_pos), 0);
    }
    {
        LevelRoom room;
        CInstance* hidden = lineUp(room, 128);
        room.place(oSolid, 96, 144);
        room.frames(1);
        room.press('Z');
        EXPECT_EQ(v(hidden, var::mag_move), 0);
    }
    {
        LevelRoom room;
        CInstance* crate = lineUp(room, 128, 1);
        room.place(oSolid, 144, 144);
        room.frames(1);
        quietShot(room, room.player());
        EXPECT_EQ(crate->x, 128);
        EXPECT_EQ(v(crate, var::mag_move), 1);
        EXPECT_EQ(room.controlVar(var::screen_shake), 5);
        EXPECT_TRUE(audio_is_playing(sndMagnet_land));
        EXPECT_EQ(effectsAt(room, 128, 144, sMagnet_pos), 1);
    }
}

// A block that is only passing a cell when the magnet fires takes no magnet move. Before, it
// started one from 2 px off the grid, which its 4-px steps never finished: it hung there and
// held the player for good. Fired at while being pushed by the player in the same frame, and
// fired past while it begins to fall.
TEST(ChargedCrate, NoMagnetMoveFromOffTheGrid) {
    struct Case {
        const char* name;
        bool pushed;  // else: falls as the magnet fires
    };
    for (const Case& c :
         {Case{"pushed as the magnet fires", true}, Case{"falling as the magnet fires", false}}) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        room.floor();
        CInstance* plr = room.spawn(64, 144);
        CInstance* crate = room.place(oCrate_pos, c.pushed ? 80 : 160, c.pushed ? 144 : 112);
        CInstance* ledge = c.pushed ? nullptr : room.place(oSolid, 160, 128);
        room.frames(1);
        if (ledge) room.run.runtime().destroyInstance(ledge);
        room.hold(vk_right, c.pushed);
        room.press('Z');
        room.hold(vk_right, false);
        EXPECT_EQ(v(crate, var::mag_move), 0);
        room.frames(40);
        EXPECT_EQ(crate->x, c.pushed ? 96 : 160);
        EXPECT_EQ(crate->y, 144);
        EXPECT_EQ(v(crate, var::mag_move), 0);
        // The player is free again.
        const double before = plr->x;
        room.hold(vk_left, true);
        room.frames(12);
        EXPECT_LT(plr->x, before);
    }
}

// A player that dies, or a crate made where no player is: the block's copies of the player
// are its own from its Create, so its steps and drawing read no unset value and nothing moves.
TEST(ChargedCrate, NoPlayerAtItsFirstStep) {
    LevelRoom room;
    room.floor();
    CInstance* crate = room.place(oCrate_neg, 128, 144);
    room.frames(3);
    EXPECT_EQ(v(crate, var::mag_move), 0);
    EXPECT_EQ(crate->x, 128);
    EXPECT_EQ(v(crate, var::img), 0);
}

// A player removed in the frame it fired: the blocks it shot at start no further move (their
// copies of the player still read the shot), so no new hit effect shows in later steps.
TEST(ChargedBlocks, NoMoveStartsOnceThePlayerIsGone) {
    for (int kind : {oCrate_pos, oCrate_neg, oCloud_pos, oCloud_neg}) {
        SCOPED_TRACE(testing::Message() << "object " << kind);
        LevelRoom room;
        room.floor();
        room.place(oSolid, 256, 144);
        room.spawn(48, 144);
        room.place(kind, 128, 144);
        room.frames(1);
        quietShot(room, room.player());
        room.run.runtime().destroyInstance(room.player());
        std::set<int> hits;
        for (int f = 0; f < 30; ++f) {
            room.run.runtime().forEachLive([&](CInstance& e) {
                if (e.object_index == oEffect &&
                    (e.sprite_index == sMagnet_pos || e.sprite_index == sMagnet_neg)) {
                    hits.insert(e.id);
                }
            });
            room.frames(1);
        }
        EXPECT_EQ(hits.size(), 1u);
    }
}

// The crate lights over four drawn frames while the player faces it along its row with no
// wall between, whatever the polarity and without a shot, and darkens over four after.
TEST(ChargedCrate, HighlightFollowsTheFacing) {
    LevelRoom room;
    room.floor();
    CInstance* plr = room.spawn(48, 144);
    plr->var(var::polarity) = 1;  // would push it
    CInstance* crate = room.place(oCrate_pos, 128, 144);
    std::vector<double> imgs;
    for (int f = 0; f < 5; ++f) {
        room.frames(1);
        imgs.push_back(v(crate, var::img));
    }
    plr->var(var::dir) = 180;
    plr->var(var::dir_target) = 180;
    for (int f = 0; f < 5; ++f) {
        room.frames(1);
        imgs.push_back(v(crate, var::img));
    }
    EXPECT_EQ(imgs, (std::vector<double>{1, 2, 3, 4, 4, 3, 2, 1, 0, 0}));
}

// mag_highlight, for targets that never move: rises half a frame a call while the beam rests
// on it and the player stands on the grid on something, holds while the player falls, sinks
// once the beam has left, and clears the flag every call.
TEST(MagHighlight, RisesHoldsAndSinks) {
    struct Case {
        const char* name;
        double highlight;
        double playerY;  // on the floor at 144; in the air above
        double from, to;
    };
    const Case cases[] = {
        {"aimed at, player on the floor", 1, 144, 1, 1.5},   {"aimed at, at the top", 1, 144, 4, 4},
        {"aimed at, player in the air", 1, 96, 1, 1},        {"no longer aimed at", 0, 144, 1, 0.5},
        {"no longer aimed at, at the bottom", 0, 144, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        room.floor();
        room.spawn(48, c.playerY);
        room.frames(1);  // the controller publishes player_rounded
        CInstance* target = room.place(oSolid, 128, 64);
        target->image_index = c.from;
        target->var(var::highlight) = c.highlight;
        game::call(gml_Script_mag_highlight, target, target);
        EXPECT_DOUBLE_EQ(target->image_index, c.to);
        EXPECT_EQ(v(target, var::highlight), 0);
    }
}

// ---- side solids ----

// Four invisible walls outside the view on the crate's row and column, 48 px beyond each edge,
// from the view as it was when the crate was made; they follow the crate and outlive it.
TEST(SideSolids, PlacedFollowAndOutlive) {
    LevelRoom room;
    room.floor();
    room.spawn(64, 144);
    const double camera = gml::view_camera(0);
    gml::camera_set_view_pos(camera, 16, 0);  // scrolled when the crate is made
    CInstance* crate = room.place(oCrate_pos, 80, 144);
    gml::camera_set_view_pos(camera, 0, 0);
    const int slots[] = {var::solid_side1, var::solid_side2, var::solid_side3, var::solid_side4};
    auto wall = [&](int n) { return room.run.runtime().resolve(int(v(crate, slots[n]))); };
    const double expect[4][2] = {{16 - 64, 144}, {16 + 320 + 48, 144}, {80, -64}, {80, 228}};
    for (int n = 0; n < 4; ++n) {
        ASSERT_NE(wall(n), nullptr);
        EXPECT_EQ(wall(n)->object_index, oSolid);
        EXPECT_FALSE(wall(n)->visible);
        EXPECT_EQ(wall(n)->x, expect[n][0]);
        EXPECT_EQ(wall(n)->y, expect[n][1]);
    }
    room.hold(vk_right, true);
    room.frames(3);  // pushed: 6 px along
    room.hold(vk_right, false);
    EXPECT_EQ(wall(2)->x, 86);
    EXPECT_EQ(wall(3)->x, 86);
    EXPECT_EQ(wall(0)->x, 16 - 64);  // the view is not read again
    const int ids[] = {wall(0)->id, wall(1)->id, wall(2)->id, wall(3)->id};
    const int id = crate->id;
    crate->y = 200;  // out of the view: gone in its next step
    room.frames(1);
    EXPECT_FALSE(alive(room, id));
    for (int side : ids) EXPECT_TRUE(alive(room, side));
}

}  // namespace

namespace {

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
