// Charged crates on the real game in an emptied level: the magnet rule by polarity and kind, the
// frames of a pull, which blocks react, when no move starts, and their highlight.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/game/level_room.h"

namespace {

using namespace binding;
using runner::audio_is_playing;
using runner::vk_left;
using runner::vk_right;
using testkit::alive;
using testkit::effectsAt;
using testkit::LevelRoom;
using testkit::v;

// A shot that shows no effect of the player's own (as within 15 steps of the last one), so
// that the effects seen are the blocks'.
void quietShot(LevelRoom& room, CInstance* plr) {
    plr->var(var::magnet_sound_alarm) = 16;
    room.press('Z');
}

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

// A charged crate the player has faced for a while answers at once to each change the magnet
// rule reads: the shot, the player's charge and facing, a wall put between them, and its own
// copy of the player overwritten.
TEST(ChargedCrate, AnswersEachChangeAfterResting) {
    struct Case {
        const char* name;
        std::function<void(LevelRoom&, CInstance* crate)> change;
        int slot;
        double expected;  // the crate's variable after the next step
    };
    const Case cases[] = {
        {"the shot", [](LevelRoom& room, CInstance*) { quietShot(room, room.player()); },
         var::move_targetx, 64},
        {"the player's charge",
         [](LevelRoom& room, CInstance*) { room.player()->var(var::polarity) = 1; }, var::polarity,
         1},
        {"the player's facing",
         [](LevelRoom& room, CInstance*) { room.player()->var(var::dir) = 180; }, var::plrdir, 180},
        {"a wall between", [](LevelRoom& room, CInstance*) { room.place(oSolid, 96, 144); },
         var::plr_cline, 1},
        {"its copy overwritten", [](LevelRoom&, CInstance* crate) { crate->var(var::plrx) = 0; },
         var::plrx, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        CInstance* crate = lineUp(room, 128);
        room.frames(5);
        ASSERT_EQ(v(crate, var::plr_cline), 0);
        c.change(room, crate);
        if (std::string(c.name) != "the shot") room.frames(1);
        EXPECT_EQ(v(crate, c.slot), c.expected);
    }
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

}  // namespace
