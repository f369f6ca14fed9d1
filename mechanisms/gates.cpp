// The closed and open gate that switch, zap, laser and key gates share (see gates.h).
#include "mechanisms/gates.h"

#include "core/instance_vars.h"
#include "mechanisms/transport.h"
#include "player/side_solids.h"

namespace game {

namespace {

constexpr double kOpenAlpha = 0.5;

constexpr int kBlocks[] = {oPush_crate, oCloud, oCloud_magparent};

// Square in the gate's cell, as a closing gate kills or crushes what stands there: the player
// began the frame on the grid and covers the gate's centre; a block stands on the grid (it has
// not stepped yet: its own step finds the wall at its centre).
bool playerSquareIn(CInstance* self) {
    return G(var::player_rounded) == 1 &&
           collision_point(self, self->x + 8, self->y + 8, oPlr, true, true) != noone;
}

// The player or a block overlaps the gate's cell between cells, on its way in, out or through.
bool somethingBetweenCells(CInstance* self) {
    bool between = false;
    with(self, oPlr, [&](CInstance* plr, CInstance*) {
        between =
            between || (place_meeting(self, self->x, self->y, plr->id) && !playerSquareIn(self));
    });
    for (int object : kBlocks) {
        with(self, object, [&](CInstance* block, CInstance*) {
            between =
                between || (place_meeting(self, self->x, self->y, block->id) && !onGrid(block));
        });
    }
    return between;
}

}  // namespace

void gateCreate(CInstance* self, double wallScale) {
    self->var(var::active) = 0;
    self->var(var::my_solid) = makeSideSolid(self, self->x, self->y);
    CInstance* wall = instance(num(self, var::my_solid));
    wall->image_xscale = wallScale;
    wall->image_yscale = wallScale;
    self->image_speed = 0;
}

void gateOpenUnless(CInstance* self, int group, int slot, double shut) {
    // The counter and the last switch are left as a count-and-find loop leaves them, each
    // written once. One walk over the group in creation order visits the same switches in the
    // same order: nothing is made or destroyed on the way.
    bool shutBySome = false;
    double i = 0, sw = noone;
    with(self, group, [&](CInstance* s, CInstance*) {
        ++i;
        sw = s->id;
        if (s->get(slot) == shut) shutBySome = true;
    });
    self->var(var::active) = shutBySome ? 0 : 1;
    self->var(var::i) = i;
    if (i > 0) self->var(var::sw) = sw;
}

void gateFollow(CInstance* self, CInstance* other) {
    if (is(self, var::active, 0) && !instance_exists(num(self, var::my_solid)) &&
        somethingBetweenCells(self)) {
        self->var(var::active) = 1;
    }
    const bool open = is(self, var::active, 1);
    if (!open) {
        if (!instance_exists(num(self, var::my_solid))) {
            self->var(var::my_solid) = makeSideSolid(self, self->x, self->y);
        }
        if (collision_point(self, self->x + 8, self->y + 8, oPlr, true, true) != noone &&
            G(var::player_rounded) == 1) {
            call(gml_Script_scrPlr_die, self, other);
        }
    } else {
        gateDropWall(self);
    }
    self->image_index = num(self, var::active);
    self->image_alpha = open ? kOpenAlpha : 1;
}

void gateDropWall(CInstance* self) {
    if (instance_exists(num(self, var::my_solid))) instance_destroy(num(self, var::my_solid));
}

}  // namespace game
