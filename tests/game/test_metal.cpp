// Metal anchors, breakable metal, swap metal and polarity pickups on the real game in an emptied
// level: the pull and push by kind and polarity, when a breakable block breaks, the side solids,
// the swap with its turn and hover, and the pickups.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/level_room.h"

namespace {

using namespace binding;
using runner::audio_is_playing;
using runner::vk_right;
using testkit::alive;
using testkit::LevelRoom;
using testkit::v;

// The tint of the first live effect showing `sprite` (any of the puffs when -1) at (x, y), or -1.
double effectColour(LevelRoom& room, double x, double y, double sprite = -1) {
    double colour = -1;
    room.run.runtime().forEachLive([&](CInstance& e) {
        const bool look = sprite < 0 ? (e.sprite_index == sPuff1 || e.sprite_index == sPuff2 ||
                                        e.sprite_index == sPuff3)
                                     : e.sprite_index == sprite;
        if (colour < 0 && e.object_index == oEffect && e.x == x && e.y == y && look) {
            colour = e.get(var::my_color).num();
        }
    });
    return colour;
}

// The first live wall whose top-left corner is at (x, y), or null.
CInstance* wallAt(LevelRoom& room, double x, double y) {
    CInstance* found = nullptr;
    room.run.runtime().forEachLive([&](CInstance& w) {
        if (!found && w.object_index == oSolid && w.x == x && w.y == y) found = &w;
    });
    return found;
}

// ---- anchors ----

// Fired at from three cells off, each anchor pulls (opposite charges) or pushes (like charges)
// the player at 4 px a step; a breakable one breaks ten steps after the player has arrived, the
// step in which the player is at rest again, with its debris in its own colour.
TEST(MetalAnchor, PullOrPushByKindAndPolarityThenBreakOrStay) {
    struct Case {
        int anchor;
        double polarity;
        double endX;    // pulled to 144, beside the anchor; pushed to 48, beside the wall
        double debris;  // -1: the anchor stays
    };
    const double yellow = runner::make_color_rgb(255, 220, 91);
    const double blue = runner::make_color_rgb(109, 186, 243);
    const Case cases[] = {
        {oMetal, 0, 144, -1},
        {oMetal, 1, 48, -1},
        {oMetal_negative, 0, 48, -1},
        {oMetal_negative, 1, 144, -1},
        {oMetal_break, 0, 144, yellow},
        {oMetal_break, 1, 48, yellow},
        {oMetal_break_negative, 0, 48, blue},
        {oMetal_break_negative, 1, 144, blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchor << ", polarity " << c.polarity);
        LevelRoom room;
        room.floor();
        room.place(oSolid, 32, 144);
        const int anchor = room.place(c.anchor, 160, 144)->id;
        CInstance* plr = room.spawn(80, 144);
        plr->var(var::polarity) = c.polarity;
        room.press('Z');
        int frame = 1, arrived = 0, broke = 0;
        while (frame < 60 && !broke) {
            room.frames(1);
            ++frame;
            if (!arrived && plr->x == c.endX) arrived = frame;
            if (!alive(room, anchor)) broke = frame;
        }
        EXPECT_EQ(arrived, 1 + std::abs(c.endX - 80) / 4);
        if (c.debris < 0) {
            EXPECT_EQ(broke, 0);
            continue;
        }
        EXPECT_EQ(broke, arrived + 10);
        EXPECT_EQ(v(plr, var::magnet_move), 0);
        EXPECT_EQ(effectColour(room, 168, 152), c.debris);
        EXPECT_TRUE(audio_is_playing(sndBreak));
        EXPECT_TRUE(audio_is_playing(sndThud));
    }
}

// Armed before its first step (as a creation code could), a breakable anchor counts down from
// that step and breaks in its third, the earliest it may; a shot at another target in front
// of it leaves it unarmed.
TEST(MetalAnchor, BreaksNoEarlierThanTheThirdStepAndOnlyWhenShot) {
    LevelRoom room;
    room.floor();
    room.spawn(64, 144);
    CInstance* armed = room.place(oMetal_break_negative, 224, 128);
    armed->var(var::active) = 1;
    const int id = armed->id;
    room.frames(2);
    EXPECT_TRUE(alive(room, id));
    EXPECT_EQ(v(armed, var::active_alarm), 1);
    room.frames(1);
    EXPECT_FALSE(alive(room, id));

    LevelRoom shot;
    shot.floor();
    shot.place(oSolid, 32, 144);
    shot.place(oMetal, 160, 144);
    CInstance* behind = shot.place(oMetal_break, 208, 144);
    CInstance* plr = shot.spawn(80, 144);
    shot.press('Z');
    shot.frames(40);
    EXPECT_EQ(plr->x, 144);
    EXPECT_TRUE(alive(shot, behind->id));
    EXPECT_EQ(v(behind, var::active), 0);
    EXPECT_EQ(v(behind, var::active_alarm), 3);
}

// Each anchor makes four invisible walls 48 px beyond the view's edges on its row and column,
// from the view as it was at its creation, keeps the last one's id, and leaves them standing
// when it breaks. Plain anchors draw 20 in front of the depth they were made at; negative
// ones at -20 whatever it was.
TEST(MetalAnchor, SideSolidsAndDepth) {
    struct Case {
        int anchor;
        double madeAt, depth;
    };
    const Case cases[] = {
        {oMetal, 0, -20},
        {oMetal, 50, 30},
        {oMetal_break, 50, 30},
        {oMetal_negative, 50, -20},
        {oMetal_break_negative, 50, -20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchor << " made at " << c.madeAt);
        LevelRoom room;
        const double camera = gml::view_camera(0);
        gml::camera_set_view_pos(camera, 16, 0);
        CInstance* anchor = room.run.runtime().resolve(
            static_cast<int>(gml::instance_create_depth(96, 64, c.madeAt, c.anchor)));
        gml::camera_set_view_pos(camera, 0, 0);
        EXPECT_EQ(anchor->depth(), c.depth);
        const double cells[4][2] = {{16 - 64, 64}, {16 + 320 + 48, 64}, {96, -64}, {96, 228}};
        std::vector<int> walls;
        for (const auto& cell : cells) {
            CInstance* wall = wallAt(room, cell[0], cell[1]);
            ASSERT_NE(wall, nullptr);
            EXPECT_FALSE(wall->visible);
            walls.push_back(wall->id);
        }
        EXPECT_EQ(v(anchor, var::sol), walls.back());
        if (c.anchor == oMetal_break || c.anchor == oMetal_break_negative) {
            room.spawn(48, 96);
            room.place(oSolid, 48, 112);
            anchor->var(var::active) = 1;
            const int id = anchor->id;
            room.frames(3);
            EXPECT_FALSE(alive(room, id));
            for (int wall : walls) EXPECT_TRUE(alive(room, wall));
        }
    }
}

// Pushed from an anchor with no other wall behind it, the player is driven to the anchor's own
// side solid beyond the view and dies on the way out.
TEST(MetalAnchor, PushedOutOfTheViewByItsOwnSideSolid) {
    LevelRoom room;
    room.floor();
    room.place(oMetal_negative, 160, 144);
    CInstance* plr = room.spawn(80, 144);
    room.press('Z');
    room.frames(1);
    EXPECT_EQ(v(plr, var::move_targetx), -64 + 16);
    room.frames(30);
    EXPECT_FALSE(room.run.runtime().exists(oPlr));
    EXPECT_EQ(room.controlVar(var::player_die), 1);
}

// ---- swap metal ----

// A shot at a swap block: the block takes the player's cell, the player the block's, turned
// round at once; no magnet move follows; sparkles in both cells and the teleport sound. Below
// the player's new cell a wall other than the block holds it, or else a hover starts (also
// when the block, directly above, now stands in the tested cell).
TEST(SwapMetal, TradesPlacesTurnsAndMayHover) {
    struct Case {
        const char* name;
        double dir, blockX, blockY;
        double wallX, wallY;  // one more wall; < 0: none
        double hover;
    };
    const Case cases[] = {
        {"right, three cells off, on the floor", 0, 112, 144, -1, -1, 0},
        {"right, over the pit", 0, 208, 144, -1, -1, 20},
        {"right, over the pit, a wall below", 0, 208, 144, 208, 160, 0},
        {"up, in the air", 90, 64, 80, -1, -1, 20},
        {"directly above", 90, 64, 128, -1, -1, 20},
        {"directly above, a wall in the player's cell too", 90, 64, 128, 64, 144, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        room.row(oSolid, 0, 176, 160);  // a pit from 192 on
        if (c.wallX >= 0) room.place(oSolid, c.wallX, c.wallY);
        CInstance* block = room.place(oMetal_swap, c.blockX, c.blockY);
        CInstance* plr = room.spawn(64, 144, c.dir);
        plr->var(var::dir_target) = c.dir;
        plr->var(var::move_targety) = 144;
        room.press('Z');
        EXPECT_EQ(plr->x, c.blockX);
        EXPECT_EQ(plr->y, c.blockY);
        EXPECT_EQ(block->x, 64);
        EXPECT_EQ(block->y, 144);
        EXPECT_EQ(v(plr, var::dir), c.dir + 180);
        EXPECT_EQ(v(plr, var::dir_target), c.dir + 180);
        EXPECT_EQ(v(plr, var::move_targetx), c.blockX);
        EXPECT_EQ(v(plr, var::move_targety), 144);  // not written: the next step at rest does
        EXPECT_EQ(v(plr, var::magnet_alarm), 0);
        EXPECT_EQ(v(plr, var::magnet_beam_alarm), 0);
        EXPECT_EQ(v(block, var::plr_fall_delay), c.hover);
        EXPECT_EQ(v(plr, var::can_fall), c.hover > 0 ? 0 : 1);
        EXPECT_EQ(effectColour(room, 72, 152, sSparkle), runner::c_white);
        EXPECT_EQ(effectColour(room, c.blockX + 8, c.blockY + 8, sSparkle), runner::c_white);
        EXPECT_TRUE(audio_is_playing(sndTeleport));
        room.frames(1);
        EXPECT_EQ(v(plr, var::magnet_move), 0);
        EXPECT_EQ(v(plr, var::dir), c.dir == 90 ? 270 : 180);
    }
}

// The hover holds the player's ordinary fall in the swap's steps 2 to 20 and gives it back in
// step 20, so the player falls from step 21. A breakable swap block breaks in step 3 after a
// swap onto a supported cell, and after a hover in step 21.
TEST(SwapMetal, HoverFramesAndTheBreak) {
    struct Case {
        int block;
        double blockX;  // 112 on the floor, 208 over the pit
        int fallsFrom, breaksIn;
    };
    const Case cases[] = {
        {oMetal_swap, 208, 21, 0},
        {oMetal_break_swap, 208, 21, 21},
        {oMetal_break_swap, 112, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "block " << c.block << " at " << c.blockX);
        LevelRoom room;
        room.row(oSolid, 0, 176, 160);
        room.place(oSolid, 208, 176);  // down in the pit: the player's fall there is the held one
        const int block = room.place(c.block, c.blockX, 144)->id;
        CInstance* plr = room.spawn(64, 144);
        room.press('Z');
        int fell = 0, broke = 0;
        double debris = -1;
        std::vector<double> canFall = {v(plr, var::can_fall)};
        for (int frame = 2; frame <= 24; ++frame) {
            room.frames(1);
            canFall.push_back(v(plr, var::can_fall));
            if (!fell && plr->y != 144) fell = frame;
            if (!broke && !alive(room, block)) {
                broke = frame;
                debris = effectColour(room, 72, 152);
            }
        }
        EXPECT_EQ(fell, c.fallsFrom);
        EXPECT_EQ(broke, c.breaksIn);
        if (c.fallsFrom) {
            std::vector<double> held(19, 0);  // after steps 1 to 19; released in step 20
            held.resize(24, 1);
            EXPECT_EQ(canFall, held);
        }
        EXPECT_EQ(debris, c.breaksIn ? runner::make_color_rgb(97, 187, 93) : -1.0);
    }
}

// The arrow over a swap block points opposite the player's facing, with the block's frame.
TEST(SwapMetal, ArrowFollowsThePlayer) {
    LevelRoom room;
    room.floor();
    CInstance* block = room.place(oMetal_swap, 160, 144);
    CInstance* plr = room.spawn(64, 144);
    runner::DrawRecorder& rec = room.run.session().gfx().recorder();
    auto arrow = [&]() {
        rec.clear();
        rec.setEnabled(true);
        room.frames(1);
        rec.setEnabled(false);
        for (const runner::DrawCall& d : rec.calls()) {
            if (d.sprite == sMetal_swap_arrow) return d;
        }
        return runner::DrawCall{};
    };
    room.frames(3);  // the beam raises the highlight half a frame a step: 2 in the fourth
    runner::DrawCall d = arrow();
    EXPECT_EQ(d.sprite, sMetal_swap_arrow);
    EXPECT_EQ(d.frame, 2);
    EXPECT_EQ(d.x, 168);
    EXPECT_EQ(d.y, 152);
    EXPECT_EQ(d.angle, 180);
    plr->var(var::dir) = 90;
    plr->var(var::dir_target) = 90;
    EXPECT_EQ(arrow().angle, 270);
    EXPECT_EQ(block->image_index, 1.5);  // no longer aimed at: sinking
}

// ---- pickups ----

// A roll that ends on a pickup takes it one frame later (the arrival frame began off the grid):
// the polarity is set whatever it was, the player flashes, a sparkle and the sound.
TEST(Pickups, TakenOneFrameAfterTheRollEndsOnThem) {
    struct Case {
        int pickup;
        double before, after;
    };
    const Case cases[] = {
        {oPickup_minus, 0, 1},
        {oPickup_plus, 1, 0},
        {oPickup_plus, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pickup " << c.pickup << " from " << c.before);
        LevelRoom room;
        room.floor();
        CInstance* pickup = room.place(c.pickup, 80, 144);
        EXPECT_EQ(pickup->depth(), -150);
        CInstance* plr = room.spawn(64, 144);
        plr->var(var::polarity) = c.before;
        const int id = pickup->id;
        room.hold(vk_right, true);
        room.frames(8);
        room.hold(vk_right, false);
        EXPECT_EQ(plr->x, 80);
        EXPECT_TRUE(alive(room, id));
        EXPECT_EQ(v(plr, var::polarity), c.before);
        room.frames(1);
        EXPECT_FALSE(alive(room, id));
        EXPECT_EQ(v(plr, var::polarity), c.after);
        EXPECT_EQ(v(plr, var::white_draw), 1.5);
        EXPECT_EQ(effectColour(room, 88, 152, sSparkle), runner::c_white);
        EXPECT_TRUE(audio_is_playing(sndPolarity));
    }
}

// The pickup acts in the Draw pass, after the player's Step: a shot in the frame the pickup is
// taken still goes by the old polarity, a shot one frame later by the new one.
TEST(Pickups, TheNewPolarityRulesFromTheNextFrame) {
    struct Case {
        int shotFrame;
        double endX;  // pulled to the anchor's side, or pushed back to the wall's
    };
    for (const Case& c : {Case{9, 144}, Case{10, 32}}) {
        SCOPED_TRACE(c.shotFrame);
        LevelRoom room;
        room.floor();
        room.place(oSolid, 16, 144);
        room.place(oPickup_minus, 64, 144);
        room.place(oMetal, 160, 144);
        CInstance* plr = room.spawn(48, 144, 90);  // a roll to the right turns it to face right
        room.press(vk_right);
        room.frames(c.shotFrame - 2);
        room.press('Z');
        room.frames(40);
        EXPECT_EQ(v(plr, var::polarity), 1);
        EXPECT_EQ(plr->x, c.endX);
    }
}

// The pickup turns its own frames half a frame a draw: every frame shows for two draws but the
// last, which shows for one (and frame 0 for one in the very first cycle).
TEST(Pickups, FramesTurnHalfAFrameADraw) {
    LevelRoom room;
    room.place(oPickup_plus, 160, 64);
    runner::DrawRecorder& rec = room.run.session().gfx().recorder();
    rec.clear();
    rec.setEnabled(true);
    room.frames(18);
    rec.setEnabled(false);
    std::vector<double> frames;
    for (const runner::DrawCall& d : rec.calls()) {
        if (d.sprite == sPickup_plus) frames.push_back(d.frame);
    }
    EXPECT_EQ(frames, (std::vector<double>{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 0, 0, 1, 1}));
}

}  // namespace
