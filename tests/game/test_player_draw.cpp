// The player's drawing: the beam and its fade, the sprite by timer and polarity, the flash and
// the developer overlay, read from the draw recorder.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/game/level_room.h"

namespace {

using namespace binding;
using runner::DrawCall;
using testkit::drawsOf;
using testkit::LevelRoom;
using testkit::v;

runner::DrawRecorder& recorder(LevelRoom& room) {
    return room.run.session().gfx().recorder();
}

// Runs the player's Draw alone and records it.
void drawOnly(LevelRoom& room, CInstance* plr) {
    recorder(room).clear();
    recorder(room).setEnabled(true);
    room.run.runtime().runEvent(plr, runner::EventKind::Draw, nullptr);
    recorder(room).setEnabled(false);
}

// The beam is stamped a pixel at a time from the player's centre to 4 px short of the target's
// centre, at the alpha already faded this frame; without a target one stamp lies under the
// player unless a wall stands in the cell behind.
TEST(PlayerDraw, BeamStampsInTheFiringFrame) {
    struct Case {
        const char* name;
        bool anchorNextCell;
        bool wallBehind;
        int stamps;
    };
    const Case cases[] = {
        {"an anchor in the next cell", true, false, 13},
        {"nothing ahead", false, false, 1},
        {"nothing ahead, a wall behind", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        room.floor();
        if (c.anchorNextCell) room.place(oMetal, 96, 144);
        if (c.wallBehind) room.place(oSolid, 64, 144);
        CInstance* plr = room.spawn(80, 144);
        recorder(room).clear();
        recorder(room).setEnabled(true);
        room.press('Z');
        const std::vector<DrawCall> beam = drawsOf(room, {sMagnet_beam});
        ASSERT_EQ(static_cast<int>(beam.size()), c.stamps);
        for (std::size_t i = 0; i < beam.size(); ++i) {
            EXPECT_EQ(beam[i].x, 88 + static_cast<double>(i));
            EXPECT_EQ(beam[i].y, 152);
            EXPECT_DOUBLE_EQ(beam[i].alpha, 0.95);
        }
        EXPECT_DOUBLE_EQ(v(plr, var::magnet_beam_alarm), 0.95);
    }
}

// A wall that comes between the player and its target hides the beam while it keeps fading;
// a turn cancels the beam for good.
TEST(PlayerDraw, BeamHiddenByAWallAndCutByATurn) {
    LevelRoom room;
    room.floor();
    room.place(oMetal, 144, 144);
    CInstance* plr = room.spawn(80, 144);
    room.press('Z');
    EXPECT_EQ(v(plr, var::mag_dis), 60);

    CInstance* wall = room.place(oSolid, 112, 144);
    drawOnly(room, plr);
    EXPECT_TRUE(drawsOf(room, {sMagnet_beam}).empty());
    EXPECT_DOUBLE_EQ(v(plr, var::magnet_beam_alarm), 0.9);
    room.run.runtime().destroyInstance(wall);

    plr->var(var::dir) = 45;
    drawOnly(room, plr);
    EXPECT_EQ(v(plr, var::magnet_beam_alarm), 0);
    plr->var(var::dir) = 0;
    drawOnly(room, plr);
    EXPECT_TRUE(drawsOf(room, {sMagnet_beam}).empty());
}

// The sprite and frame by the magnet timer and the polarity, turned to the facing.
TEST(PlayerDraw, SpriteByTimerAndPolarity) {
    struct Case {
        double alarm, polarity;
        int sprite;
        double frame;
    };
    const Case cases[] = {
        {0, 0, sPlr_plus, 0},         {10, 0, sPlr_plus_magnet, 0}, {5, 0, sPlr_plus_magnet, 5},
        {9, 1, sPlr_minus_magnet, 9}, {0, 1, sPlr_minus, 0},        {1, 1, sPlr_minus_magnet, 1},
    };
    LevelRoom room;
    room.floor();
    CInstance* plr = room.spawn(80, 144, 90);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alarm " << c.alarm << ", polarity " << c.polarity);
        plr->var(var::magnet_alarm) = c.alarm;
        plr->var(var::polarity) = c.polarity;
        drawOnly(room, plr);
        const std::vector<DrawCall> body = drawsOf(room, {c.sprite});
        ASSERT_EQ(body.size(), 1u);
        EXPECT_EQ(std::fmod(std::trunc(body[0].frame), 10), c.frame);
        EXPECT_EQ(body[0].x, 88);
        EXPECT_EQ(body[0].y, 152);
        EXPECT_EQ(body[0].angle, 90);
    }
}

// The flash fades 0.1 a drawn frame from the pickups' 1.5 and is drawn even at alpha 0.
TEST(PlayerDraw, FlashFadesAndTheOverlayStaysOff) {
    LevelRoom room;
    room.floor();
    CInstance* plr = room.spawn(80, 144);
    plr->var(var::white_draw) = 1.5;
    drawOnly(room, plr);
    std::vector<DrawCall> flash = drawsOf(room, {sPlr_flash});
    ASSERT_EQ(flash.size(), 1u);
    EXPECT_DOUBLE_EQ(v(plr, var::white_draw), 1.4);
    EXPECT_EQ(flash[0].alpha, 1);  // alphas above 1 draw at 1
    plr->var(var::white_draw) = 0;
    drawOnly(room, plr);
    drawOnly(room, plr);
    EXPECT_EQ(v(plr, var::white_draw), 0);
    flash = drawsOf(room, {sPlr_flash});
    ASSERT_EQ(flash.size(), 1u);
    EXPECT_EQ(flash[0].alpha, 0);

    // The overlay is off: nothing but the sprites, and the draw alpha ends at 1.
    for (const DrawCall& c : recorder(room).calls()) EXPECT_EQ(c.kind, runner::DrawKind::SpriteExt);
    EXPECT_EQ(room.run.session().gfx().state().alpha, 1);
}

// The developer overlay: the distance to the move target, its y and the timer, and the scan
// marks, red where a wall stops the scan.
TEST(PlayerDraw, DeveloperOverlay) {
    LevelRoom room;
    room.floor();
    room.place(oSolid, 128, 144);
    CInstance* plr = room.spawn(80, 144);
    room.frames(1);
    plr->var(var::magnet_debug) = 1;
    drawOnly(room, plr);
    std::vector<std::string> texts;
    int red = 0;
    for (const DrawCall& c : recorder(room).calls()) {
        if (c.kind == runner::DrawKind::Text) texts.push_back(c.text);
        if (c.kind == runner::DrawKind::Circle && c.colour == 0x0000FF) {
            ++red;
            EXPECT_EQ(c.x, 136);  // the wall ahead
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"targetx:0", "targety:144", "mag:0"}));
    EXPECT_EQ(red, 1);  // nothing behind within 63 cells
}

}  // namespace
