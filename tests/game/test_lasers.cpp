// Lasers on the real game in an emptied level: how far a beam reaches and what it draws, its
// animation, whom it kills and when, which emitters light a switch, the switch's lighting, the
// laser gates; and a room of lasers played from an input script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/gfx/graphics.h"
#include "tests/game/level_room.h"

namespace {

using namespace binding;
using runner::DrawCall;
using testkit::alive;
using testkit::drawsOf;
using testkit::LevelRoom;
using testkit::v;

// ---- the beam ----

// The beam lights the cells in front up to the first whose centre is in a wall that no cloud
// platform covers; the end piece sits at the centre of the last lit cell (the emitter's own
// when a wall stands right in front). Pieces and end turn with the beam.
TEST(LaserBeam, ReachesUpToTheFirstWallNoCloudPlatformCovers) {
    struct Case {
        const char* name;
        int emitter;
        double dir;
        std::vector<int> walls;      // cells in front (1 = the next one) holding a wall
        std::vector<int> platforms;  // cells in front holding a cloud platform
        int lit;                     // cells lit
    };
    const Case cases[] = {
        {"wall right in front", oLaser_right, 0, {1}, {}, 0},
        {"wall five cells away", oLaser_right, 0, {5}, {}, 4},
        {"a cloud platform on its own", oLaser_right, 0, {5}, {2}, 4},
        {"a wall under a cloud platform", oLaser_right, 0, {2, 5}, {2}, 4},
        {"up", oLaser_up, 90, {3}, {}, 2},
        {"left", oLaser_left, 180, {3}, {}, 2},
        {"down", oLaser_down, 270, {3}, {}, 2},
    };
    const double ex = 144, ey = 80;  // the emitter; cells in front lie 16 px apart from it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        const double dx = runner::lengthdir_x(16, c.dir), dy = runner::lengthdir_y(16, c.dir);
        for (int n : c.walls) room.place(oSolid, ex + n * dx, ey + n * dy);
        for (int n : c.platforms) room.place(oCloud_platform, ex + n * dx, ey + n * dy);
        CInstance* emitter = room.place(c.emitter, ex, ey);
        room.run.session().gfx().recorder().setEnabled(true);
        room.frames(1);
        EXPECT_EQ(v(emitter, var::dir), c.dir);
        const std::vector<DrawCall> pieces = drawsOf(room, {sLaser_beam});
        ASSERT_EQ(static_cast<int>(pieces.size()), c.lit);
        for (int n = 0; n < c.lit; ++n) {
            EXPECT_EQ(pieces[n].x, ex + 8 + (n + 1) * dx);
            EXPECT_EQ(pieces[n].y, ey + 8 + (n + 1) * dy);
            EXPECT_EQ(pieces[n].angle, c.dir);
        }
        const std::vector<DrawCall> end = drawsOf(room, {sLaser_end});
        ASSERT_EQ(end.size(), 1u);
        EXPECT_EQ(end[0].x, ex + 8 + c.lit * dx);
        EXPECT_EQ(end[0].y, ey + 8 + c.lit * dy);
        EXPECT_EQ(end[0].angle, c.dir);
        EXPECT_EQ(v(emitter, var::endx), end[0].x);
        EXPECT_EQ(v(emitter, var::endy), end[0].y);
        // the emitter over its own beam
        const std::vector<DrawCall> body = drawsOf(room, {static_cast<int>(emitter->sprite_index)});
        ASSERT_EQ(body.size(), 1u);
        EXPECT_EQ(body[0].x, ex);
    }
}

// Nothing in the way: 64 pieces, and the end point at the centre of the 63rd cell.
TEST(LaserBeam, UnstoppedItLightsSixtyFourCells) {
    LevelRoom room;
    CInstance* emitter = room.place(oLaser_down, 64, 16);
    room.run.session().gfx().recorder().setEnabled(true);
    room.frames(1);
    EXPECT_EQ(drawsOf(room, {sLaser_beam}).size(), 64u);
    EXPECT_EQ(v(emitter, var::endx), 72);
    EXPECT_EQ(v(emitter, var::endy), 24 + 16 * 63);
}

// A gate's wall is made or removed in the gate's Step, so the beams of that same frame already
// stop at a gate that closes and run through one that opens.
TEST(LaserBeam, AGateStopsAndPassesItInTheFrameItClosesAndOpens) {
    LevelRoom room;
    room.place(oSolid, 176, 80);
    CInstance* emitter = room.place(oLaser_right, 32, 80);
    CInstance* gate = room.place(oLaser_block, 96, 80);
    auto endAfterAFrame = [&] {
        room.frames(1);
        return v(emitter, var::endx);
    };
    // No switch in the room: open from its first Step.
    EXPECT_EQ(endAfterAFrame(), 168);
    EXPECT_EQ(v(gate, var::active), 1);
    // A switch that no emitter lights keeps it closed.
    CInstance* dark = room.place(oLaser_switch, 240, 16);
    EXPECT_EQ(endAfterAFrame(), 88);
    EXPECT_EQ(v(gate, var::active), 0);
    room.run.runtime().destroyInstance(dark);
    EXPECT_EQ(endAfterAFrame(), 168);
}

// The counter climbs a quarter frame a draw and wraps once above the beam's frame count: with
// four frames, 17 values a cycle, and the frame shown is 0 in five draws running (4 wraps to 0).
TEST(LaserBeam, AnimationCycle) {
    LevelRoom room;
    room.place(oSolid, 80, 80);
    CInstance* emitter = room.place(oLaser_right, 32, 80);
    ASSERT_EQ(gml::sprite_get_number(sLaser_beam), 4);
    std::vector<double> seen;
    for (int f = 0; f < 19; ++f) {
        room.frames(1);
        seen.push_back(v(emitter, var::laser_img));
    }
    EXPECT_EQ(seen, (std::vector<double>{0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2, 2.25, 2.5, 2.75, 3,
                                         3.25, 3.5, 3.75, 4, 0, 0.25, 0.5}));
}

// ---- the kill ----

// A player walking on a wall into a beam is spared while between cells, even while its mask
// covers the beam; it dies in the frame after it comes to rest there. A player falling through
// a beam is not on a wall, and dies as soon as its mask touches the beam's line.
TEST(LaserKill, SparedBetweenCellsOnAWallButNotInTheAir) {
    {
        LevelRoom room;
        room.floor();
        room.place(oLaser_down, 128, 16);
        CInstance* plr = room.spawn(96, 144);
        const int id = plr->id;
        room.hold(runner::vk_right, true);
        int frame = 0, inBeam = 0, arrived = 0;
        while (alive(room, id) && frame < 40) {
            if (plr->x > 112 && !inBeam) inBeam = frame;
            if (plr->x == 128 && !arrived) arrived = frame;
            room.frames(1);
            ++frame;
        }
        EXPECT_GT(inBeam, 0);
        EXPECT_GT(arrived, inBeam);
        EXPECT_EQ(frame, arrived + 1);
        EXPECT_EQ(room.controlVar(var::player_die), 1);
    }
    {
        LevelRoom room;
        room.floor();
        room.place(oSolid, 176, 80);
        room.place(oLaser_right, 32, 80);
        CInstance* plr = room.spawn(96, 16);
        const int id = plr->id;
        double lastY = 0;
        for (int f = 0; f < 60 && alive(room, id); ++f) {
            lastY = plr->y;
            room.frames(1);
        }
        EXPECT_FALSE(alive(room, id));
        // The line runs from the emitter's corner (y 80) to the end's centre (y 88): under the
        // player's column it lies at y 83.8 to 84.7, which the player's mask first reaches at y
        // 68, in the air between cells.
        EXPECT_EQ(lastY, 66);
    }
}

// ---- switches ----

// A switch is lit by an emitter of the kind that faces it on its side, and by no other kind:
// a left-facing emitter (a child of the right-facing one) on its left does not count. Four
// switches, each with one side's emitter, on rows and columns of their own.
TEST(LaserSwitch, LitOnlyByTheKindThatFacesIt) {
    struct Side {
        const char* name;
        double switchX, switchY, emitterX, emitterY;
        int facing;
    };
    const Side sides[] = {{"left", 64, 16, 16, 16, oLaser_right},
                          {"right", 96, 48, 144, 48, oLaser_left},
                          {"above", 192, 128, 192, 80, oLaser_down},
                          {"below", 256, 96, 256, 144, oLaser_up}};
    for (int kind : {oLaser_right, oLaser_left, oLaser_up, oLaser_down}) {
        LevelRoom room;
        std::vector<CInstance*> switches, emitters;
        for (const Side& side : sides) {
            switches.push_back(room.place(oLaser_switch, side.switchX, side.switchY));
            emitters.push_back(room.place(kind, side.emitterX, side.emitterY));
        }
        room.frames(1);
        for (std::size_t k = 0; k < std::size(sides); ++k) {
            SCOPED_TRACE(testing::Message() << sides[k].name << ", emitter " << kind);
            const bool lit = kind == sides[k].facing;
            EXPECT_EQ(v(switches[k], var::pressed), lit);
            if (lit) {
                EXPECT_EQ(v(switches[k], var::lasr), emitters[k]->id);
            }
        }
    }
}

// The path from the cell beside the emitter to the cell beside the switch must be free of
// walls; the other sides do not matter, and an emitter right beside the switch (no wall
// itself) lights it.
TEST(LaserSwitch, NeedsAClearPathFromTheEmitter) {
    struct Case {
        const char* name;
        double emitterX;
        std::vector<std::pair<double, double>> walls;
        bool lit;
    };
    const Case cases[] = {
        {"a wall between", 48, {{96, 80}}, false},
        {"walls on the three other sides", 48, {{160, 80}, {144, 64}, {144, 96}}, true},
        {"a wall behind the emitter", 48, {{32, 80}}, true},
        {"the emitter right beside", 128, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelRoom room;
        for (auto [x, y] : c.walls) room.place(oSolid, x, y);
        CInstance* sw = room.place(oLaser_switch, 144, 80);
        room.place(oLaser_right, c.emitterX, 80);
        room.frames(1);
        EXPECT_EQ(v(sw, var::pressed), c.lit);
    }
}

// Lit, the switch climbs half a frame a draw to its last frame (8 draws with 5 frames) and
// stays; dark, it falls back as fast. Each draw shows the frame the previous one reached.
TEST(LaserSwitch, LightingClimbsAndFallsHalfAFrameADraw) {
    LevelRoom room;
    CInstance* sw = room.place(oLaser_switch, 144, 80);
    room.place(oLaser_right, 48, 80);
    ASSERT_EQ(gml::sprite_get_number(sLaser_switch), 5);
    std::vector<double> frames;
    for (int f = 0; f < 10; ++f) {
        room.frames(1);
        frames.push_back(sw->image_index);
    }
    room.place(oSolid, 96, 80);
    room.run.session().gfx().recorder().setEnabled(true);
    for (int f = 0; f < 9; ++f) {
        room.frames(1);
        frames.push_back(sw->image_index);
    }
    EXPECT_EQ(frames, (std::vector<double>{0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4, 4, 3.5, 3, 2.5, 2,
                                           1.5, 1, 0.5, 0, 0}));
    EXPECT_EQ(drawsOf(room, {sLaser_switch}).front().frame, 4);
    EXPECT_EQ(v(sw, var::pressed), 0);
}

// ---- gates ----

// Two switches and one gate: closed in the first Step (the switches light in the first Draw),
// open from the second while both are lit; one going dark closes it one frame later, its wall
// back, killing a player resting in its cell. Opened and closed again, it keeps exactly one
// wall while closed and none while open.
TEST(LaserGate, TwoSwitchesOneGate) {
    LevelRoom room;
    room.floor();
    room.place(oLaser_right, 0, 32);
    room.place(oLaser_right, 0, 64);
    room.place(oLaser_switch, 96, 32);
    room.place(oLaser_switch, 96, 64);
    CInstance* gate = room.place(oLaser_block, 160, 144);
    EXPECT_EQ(gate->depth(), 4);
    EXPECT_EQ(room.wallsAt(160, 144), 1);
    room.frames(1);
    EXPECT_EQ(v(gate, var::active), 0);
    EXPECT_EQ(gate->image_index, 0);
    EXPECT_EQ(gate->image_alpha, 1);
    room.frames(1);
    EXPECT_EQ(v(gate, var::active), 1);
    EXPECT_EQ(gate->image_index, 1);
    EXPECT_EQ(gate->image_alpha, 0.5);
    EXPECT_EQ(room.wallsAt(160, 144), 0);

    // Blocked, then free again: closed exactly while the switch reads dark.
    CInstance* block = room.place(oSolid, 48, 32);
    room.frames(1);
    EXPECT_EQ(v(gate, var::active), 1);  // the switch went dark in this frame's Draw
    room.frames(1);
    EXPECT_EQ(v(gate, var::active), 0);
    room.frames(3);
    EXPECT_EQ(room.wallsAt(160, 144), 1);
    room.run.runtime().destroyInstance(block);
    room.frames(2);
    EXPECT_EQ(v(gate, var::active), 1);
    EXPECT_EQ(room.wallsAt(160, 144), 0);

    // A player resting in the gate's cell dies in the Step that closes it.
    CInstance* plr = room.spawn(160, 144);
    const int id = plr->id;
    room.frames(2);
    ASSERT_TRUE(alive(room, id));
    room.place(oSolid, 48, 64);
    room.frames(1);
    EXPECT_TRUE(alive(room, id));
    room.frames(1);
    EXPECT_FALSE(alive(room, id));
    EXPECT_EQ(v(gate, var::active), 0);
    EXPECT_EQ(room.wallsAt(160, 144), 1);
}

// A gate that should close while the player rolls out of its cell waits, open and without its
// wall, until the player is out, and closes in the step the player has left it: the player
// never stands in its wall.
TEST(LaserGate, WaitsForAPlayerRollingOut) {
    LevelRoom room;
    room.floor();
    CInstance* gate = room.place(oLaser_block, 160, 144);
    room.frames(1);
    ASSERT_EQ(v(gate, var::active), 1);
    CInstance* plr = room.spawn(160, 144);
    const int id = plr->id;
    room.hold(runner::vk_right, true);
    while (plr->x < 162) room.frames(1);
    room.place(oLaser_switch, 16, 16);  // lit by nothing: the gate should close from its next Step
    room.hold(runner::vk_right, false);
    int waited = 0;
    for (int f = 0; f < 20 && plr->x < 176; ++f) {
        room.frames(1);
        if (plr->x == 176) break;
        ++waited;
        EXPECT_EQ(v(gate, var::active), 1) << plr->x;
        EXPECT_EQ(room.wallsAt(160, 144), 0) << plr->x;
    }
    EXPECT_EQ(waited, 6);  // 164 .. 174
    EXPECT_EQ(plr->x, 176);
    EXPECT_EQ(v(gate, var::active), 0);
    EXPECT_EQ(room.wallsAt(160, 144), 1);
    room.frames(10);
    EXPECT_TRUE(alive(room, id));
}

// A closed gate between an emitter and the only switch keeps the beam from the switch, so the
// gate never opens.
TEST(LaserGate, AGateInTheSwitchsOwnBeamStaysShut) {
    LevelRoom room;
    room.place(oLaser_right, 32, 80);
    CInstance* gate = room.place(oLaser_block, 96, 80);
    CInstance* sw = room.place(oLaser_switch, 160, 80);
    room.frames(20);
    EXPECT_EQ(v(gate, var::active), 0);
    EXPECT_EQ(v(sw, var::pressed), 0);
}

}  // namespace

namespace {

// A room of lasers played from an input script: the player, facing up, pulls the charged cloud
// down out of both beams; the beam along the top reaches its switch through a cloud platform,
// the gate opens and the player rolls through to the goal, the cloud keeping the beam above off
// it (a picture of the walk: build/lasers_play.png).
TEST(LaserPlay, PullTheCloudOpenTheGateReachTheGoal) {
    LevelRoom room(false);
    room.enter(210);
    ASSERT_EQ(room.run.runtime().room(), 210);
    const CInstance* sw = room.run.first(oLaser_switch);
    const CInstance* gate = room.run.first(oLaser_block);
    const CInstance* cloud = room.run.first(oCloud_pos);
    runner::Graphics& gfx = room.run.session().gfx();
    const std::string picture = TARVOLIN_BINARY_DIR "/lasers_play.png";
    int opened = 0;
    room.replay("2 press z\n40 down right\n", 230, [&](int frame) {
        gfx.setRasterise(frame + 1 == 185);
        if (!opened && v(gate, var::active) == 1) opened = frame;
        if (frame != 185) return;
        EXPECT_EQ(room.player()->x, 228);  // rolling through the gate's cell
        std::string error;
        EXPECT_TRUE(gfx.saveScreenshot(picture, error)) << error;
    });
    EXPECT_GT(opened, 2);
    EXPECT_EQ(v(sw, var::pressed), 1);
    EXPECT_EQ(cloud->y, 128);
    EXPECT_EQ(room.controlVar(var::goal_reach), 1);
    EXPECT_EQ(room.controlVar(var::player_die), 0);
}

}  // namespace
