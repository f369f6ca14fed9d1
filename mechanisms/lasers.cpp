// Lasers: emitters fire a beam along their row or column until a wall stops it, and the beam
// kills the player; laser switches light while an emitter facing them has a clear path of cells
// to them; laser gates stand open while every laser switch is lit.
//
// oLaser_right holds the emitters' behaviour and oLaser_left, oLaser_up and oLaser_down run
// it: the beam follows the sprite, while a switch looks for the emitter by its kind. Emitters
// and switches work in their Draw, so a gate's Step reads its switches as the previous frame's
// Draw left them; a gate's wall, made or removed in its Step, stops or passes the beams of the
// same frame. Puzzles stay within x and y below 320: the switches search no further.
#include <array>
#include <cstddef>
#include <span>
#include <utility>

#include "core/instance_vars.h"
#include "core/prelude.h"
#include "core/scan_memo.h"
#include "mechanisms/gates.h"

namespace game {

namespace {

constexpr int kBeamCells = 64;       // the longest beam, in cells
constexpr double kImgStep = 0.25;    // beam animation, frames per drawn frame
constexpr double kLightStep = 0.5;   // a switch's lighting, frames per drawn frame
constexpr double kSearchEdge = 320;  // how far right and down a switch looks for an emitter
constexpr double kGateDepth = 4;     // behind the objects at depth 0

void beamEnd(CInstance* self, double cells) {
    const double d = num(self, var::dir);
    self->var(var::endx) = self->x + 8 + lengthdir_x(16 * cells, d);
    self->var(var::endy) = self->y + 8 + lengthdir_y(16 * cells, d);
}

void drawBeamCell(CInstance* self, double cx, double cy, double dir) {
    draw_sprite_ext(sLaser_beam, num(self, var::laser_img), cx, cy, 1, 1, dir, runner::c_white, 1);
}

// A beam as its scan leaves it: the cells lit and the emitter's variables the scan writes.
struct Beam {
    std::size_t lit = 0;                                      // cells lit, from the emitter out
    bool stopped = false;                                     // a wall ended it
    std::array<std::array<double, 2>, kBeamCells> centres{};  // of the lit cells
    SlotValues<5> left;  // the scan's counter, the last cell it checked, the end point
};

// The last scan of each emitter. It reads the walls and cloud platforms in front of the
// emitter, its place and its direction, nothing else: while they stand, the beam is the same.
ScanMemo<Beam> g_beams;

// Draws the beam again as the scan that found it drew it, and leaves the variables as it did:
// the scan set the colour to white before each cell, which the cells' draws all see, so once
// before them all draws the same.
void replayBeam(CInstance* self, const Beam& beam, double dir) {
    if (beam.lit > 0 || beam.stopped) draw_set_colour(runner::c_white);
    draw_sprite_ext_points(sLaser_beam, num(self, var::laser_img),
                           std::span(beam.centres.data(), beam.lit), 1, 1, dir, runner::c_white, 1);
    beam.left.put(self);
}

// The cells in front light up to the first one whose centre lies in a wall that no cloud
// platform covers there; the end point is the centre of the last lit cell (the emitter's own
// with a wall right in front), or of the 63rd when nothing stops the beam.
void scanBeam(CInstance* self) {
    const double dir = num(self, var::dir);
    const ScanKey key = scanKey(self, dir);
    if (const Beam* kept = g_beams.find(key)) {
        replayBeam(self, *kept, dir);
        return;
    }
    Beam beam;
    countOn(self, var::i, kBeamCells, [&](double i) {
        draw_set_colour(runner::c_white);
        const double d = num(self, var::dir);
        self->var(var::xcheck) = self->x + 8 + lengthdir_x(16 * i + 16, d);
        self->var(var::ycheck) = self->y + 8 + lengthdir_y(16 * i + 16, d);
        const double cx = num(self, var::xcheck), cy = num(self, var::ycheck);
        if (collision_point(self, cx, cy, oSolid, true, true) != noone &&
            collision_point(self, cx, cy, oCloud_platform, true, true) == noone) {
            beamEnd(self, i);
            self->var(var::i) = kBeamCells + 1;
            beam.stopped = true;
            return;
        }
        drawBeamCell(self, cx, cy, d);
        beam.centres[beam.lit++] = {cx, cy};
        if (i == kBeamCells - 1) beamEnd(self, kBeamCells - 1);
    });
    beam.left = SlotValues<5>(self, {var::i, var::xcheck, var::ycheck, var::endx, var::endy});
    g_beams.keep(key, std::move(beam));
}

// The beam kills along the line from the emitter's top-left corner to its end point; a player
// between cells is spared while it stands on a wall (the emitter's own mask, moved under the
// player, asks that), so walking into a beam kills only once the player is at rest.
void killAlongBeam(CInstance* self, CInstance* other) {
    if (!instance_exists(oPlr)) return;
    const CInstance* plr = instance(oPlr);
    if (!(G(var::player_rounded) == 1) && place_meeting(self, plr->x, plr->y + 1, oSolid)) return;
    if (collision_line(self, self->x, self->y, num(self, var::endx), num(self, var::endy), oPlr,
                       true, true) != noone) {
        call(gml_Script_scrPlr_die, self, other);
    }
}

struct Segment {
    double x1, y1, x2, y2;
};

// One side of a switch: `found` is the emitter facing it that the search met, or noone. The
// switch lights when no wall lies between the cell beside that emitter and the cell beside the
// switch. Whether there was an emitter.
template <typename Path>
bool lightFrom(CInstance* self, double found, Path path) {
    if (found == noone) return false;
    self->var(var::lasr) = found;
    const Segment s = path(*instance(found));
    if (collision_line(self, s.x1, s.y1, s.x2, s.y2, oSolid, true, true) == noone) {
        self->var(var::active) = 1;
    }
    return true;
}

// `active` 1 while an emitter facing the switch has a clear path to it, else 0; `lasr` the
// last such emitter the search met. Whether it met any.
bool searchFourSides(CInstance* self) {
    self->var(var::active) = 0;
    const double x = self->x, y = self->y;
    bool met =
        lightFrom(self, collision_line_exact(self, 0, y + 8, x - 8, y + 8, oLaser_right, true),
                  [&](const CInstance& l) {
                      return Segment{l.x + 24, y + 8, x - 8, y + 8};
                  });
    met |= lightFrom(
        self, collision_line(self, kSearchEdge, y + 8, x + 24, y + 8, oLaser_left, true, true),
        [&](const CInstance& l) {
            return Segment{l.x - 8, y + 8, x + 24, y + 8};
        });
    met |= lightFrom(self, collision_line(self, x + 8, 0, x + 8, y - 8, oLaser_down, true, true),
                     [&](const CInstance& l) {
                         return Segment{x + 8, l.y + 24, x + 8, y - 8};
                     });
    met |= lightFrom(self,
                     collision_line(self, x + 8, kSearchEdge, x + 8, y + 24, oLaser_up, true, true),
                     [&](const CInstance& l) {
                         return Segment{x + 8, l.y - 8, x + 8, y + 24};
                     });
    return met;
}

// The switches' last searches. A search reads the switch's place and the boxes of the
// emitters and walls on its row and column (an emitter's place among them): while they stand,
// it finds what it found.
ScanMemo<SearchOutcome<1, 1>> g_sightings;

void lookForEmitters(CInstance* self) {
    searchOnce(self, 0, g_sightings, {var::active}, {var::lasr}, searchFourSides);
}

}  // namespace

}  // namespace game

using namespace game;

// ---- emitters ----

GML_EVENT(gml_Object_oLaser_right_Create_0) {
    self->var(var::dir) = 0;
    self->var(var::endx) = 0;
    self->var(var::endy) = 0;
    self->var(var::laser_img) = 0;
}

GML_EVENT(gml_Object_oLaser_right_Draw_0) {
    if (self->sprite_index == sLaser_right) self->var(var::dir) = 0;
    if (self->sprite_index == sLaser_up) self->var(var::dir) = 90;
    if (self->sprite_index == sLaser_left) self->var(var::dir) = 180;
    if (self->sprite_index == sLaser_down) self->var(var::dir) = 270;
    // n frames take 4n + 1 draws: the count runs 0 to n, which shows frame 0 again
    add(self, var::laser_img, kImgStep);
    if (above(self, var::laser_img, sprite_get_number(sLaser_beam))) self->var(var::laser_img) = 0;
    scanBeam(self);
    draw_sprite_ext(sLaser_end, num(self, var::laser_img), num(self, var::endx),
                    num(self, var::endy), 1, 1, num(self, var::dir), runner::c_white, 1);
    draw_sprite(self->sprite_index, self->image_index, self->x, self->y);
    killAlongBeam(self, other);
}

GML_EVENT(gml_Object_oLaser_right_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oLaser_left_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oLaser_up_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oLaser_down_PreCreate_0) {
    event_inherited(self, other);
}

// ---- switches ----

GML_EVENT(gml_Object_oLaser_switch_Create_0) {
    self->var(var::pressed) = 0;
    self->var(var::active) = 0;
    self->image_speed = 0;
}

// Lit by an emitter of the kind that faces it on its row or column, whatever the emitter's
// beam does: the switch goes by kinds and walls alone. The left side takes a right-facing
// emitter only, not the other kinds that inherit from it.
GML_EVENT(gml_Object_oLaser_switch_Draw_0) {
    draw_self(self);
    lookForEmitters(self);
    // Half a frame a draw up to the last frame while lit, back down to frame 0 while dark.
    const bool lit = is(self, var::active, 1);
    if (!lit && self->image_index > 0) self->image_index -= kLightStep;
    if (lit && self->image_index < sprite_get_number(self->sprite_index) - 1) {
        self->image_index += kLightStep;
    }
    self->var(var::pressed) = self->get(var::active);
}

GML_EVENT(gml_Object_oLaser_switch_PreCreate_0) {
    event_inherited(self, other);
}

// ---- gates ----

GML_EVENT(gml_Object_oLaser_block_Create_0) {
    gateCreate(self);
    self->setDepth(kGateDepth);
}

// Every laser gate follows every laser switch of the room: open while all of them are lit.
GML_EVENT(gml_Object_oLaser_block_Step_0) {
    gateOpenUnless(self, oLaser_switch, var::pressed, 0);
    gateFollow(self, other);
}

GML_EVENT(gml_Object_oLaser_block_PreCreate_0) {
    event_inherited(self, other);
}
