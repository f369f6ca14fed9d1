// Conveyors: belts one or more cells wide that carry the player and push crates resting on
// them a cell at a time in their direction. A belt only starts each one-cell move, by setting
// the mover's target; the mover's own step carries it out, and the next cell's move starts once
// it has arrived. Every belt of a direction acts on every mover resting on any belt of that
// direction, so only the first belt to step in a frame can start a move.
#include "core/instance_vars.h"
#include "core/prelude.h"
#include "mechanisms/transport.h"
#include "player/paths.h"

namespace game {

namespace {

// +1 for a belt running right, -1 for one running left. The type is read as text where it is
// one, rather than compared with a string value made for the purpose (both steps ask).
double sideOf(const CInstance* belt) {
    const RValue& type = belt->get(var::conveyor_type);
    if (!type.isString()) return 0;
    if (type.text() == "right") return 1;
    if (type.text() == "left") return -1;
    return 0;
}

int beltObject(double side) {
    return side > 0 ? oConveyor_right : oConveyor_left;
}

// The player rests on a belt of this direction with no wall ahead, its magnet quiet, and no
// block moving into the cell ahead. `rounded` is the grid flag of the frame's start.
bool carriesPlayer(CInstance* plr, double side, bool rounded) {
    return place_meeting(plr, plr->x, plr->y + 1, beltObject(side)) &&
           !place_meeting(plr, plr->x + side, plr->y, oSolid) && rounded && is(plr, var::turn, 0) &&
           get(oPlr, var::magnet_alarm) == 0 && !blockHeadedInto(plr, plr->x + 16 * side, plr->y);
}

// A crate at rest on the grid, while the player stands on the grid (the crate's `rnd`).
bool crateFree(const CInstance* crate, bool rounded) {
    return onGrid(crate) && crate->get(var::move_targetx) == crate->x && rounded;
}

// A wall (crates and clouds among them) or the player directly ahead (the crate's `plm`).
bool crateBlocked(CInstance* crate, double side) {
    return place_meeting(crate, crate->x + side, crate->y, oSolid) ||
           place_meeting(crate, crate->x + side, crate->y, oPlr);
}

// The cell ahead is on the player's way (it is rolling into it) or another block is moving into
// it: the crate waits, or the two would end in one cell.
bool aheadTaken(CInstance* crate, double side) {
    const double ahead = crate->x + 16 * side;
    return inPlayersWay(crate, ahead, crate->y) || blockHeadedInto(crate, ahead, crate->y);
}

bool onBelt(CInstance* crate, double side) {
    return place_meeting(crate, crate->x, crate->y + 1, beltObject(side));
}

void carry(CInstance* self, double side) {
    const bool rounded = G(var::player_rounded) == 1;
    with(self, oPlr, [side, rounded](CInstance* plr, CInstance*) {
        if (!carriesPlayer(plr, side, rounded)) return;
        plr->var(var::turn) = 1;
        plr->var(var::move_delay) = 0;
        plr->var(var::move_targetx) = plr->x + 16 * side;
    });
    with(self, oPush_crate, [side, rounded](CInstance* crate, CInstance*) {
        store(crate, var::rnd, crateFree(crate, rounded) ? 1 : 0);
        store(crate, var::plm, crateBlocked(crate, side) ? 1 : 0);
        // The flags just worked out go first: a crate that may not move needs no belt under it.
        if (is(crate, var::rnd, 1) && is(crate, var::plm, 0) && onBelt(crate, side) &&
            !aheadTaken(crate, side)) {
            crate->var(var::move_targetx) = crate->x + 16 * side;
        }
    });
}

}  // namespace

bool conveyorSettled(CInstance* belt) {
    const double side = sideOf(belt);
    if (side == 0) return true;
    const bool rounded = playerOnGrid();
    bool moves = false;
    with(belt, oPlr,
         [&](CInstance* plr, CInstance*) { moves = moves || carriesPlayer(plr, side, rounded); });
    with(belt, oPush_crate, [&](CInstance* crate, CInstance*) {
        moves = moves || (onBelt(crate, side) && crateFree(crate, rounded) &&
                          !crateBlocked(crate, side) && !aheadTaken(crate, side));
    });
    return !moves;
}

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oConveyor_left_Create_0) {
    self->var(var::conveyor_type) = "left";
}

GML_EVENT(gml_Object_oConveyor_right_Create_0) {
    self->var(var::conveyor_type) = "right";
}

GML_EVENT(gml_Object_oConveyor_parent_Step_0) {
    const double side = sideOf(self);
    if (side != 0) carry(self, side);
}

// Every cell shows the same frame, so the end pieces turn with the belt; the frames run
// backwards on a left belt. A one-cell belt has no ends.
GML_EVENT(gml_Object_oConveyor_parent_Draw_0) {
    const double side = sideOf(self);
    if (side != 0) self->image_speed = side;
    const double cells = self->image_xscale;
    // The counter and the last cell's sprite are left as the loop leaves them, each written
    // once.
    double i = 0, spr = 0;
    for (; i < cells; ++i) {
        spr = self->sprite_index;
        if (cells > 1) {
            if (i == 0) spr = sConveyor_end_left;
            if (i == cells - 1) spr = sConveyor_end_right;
        }
        draw_sprite(spr, self->image_index, self->x + 16 * i, self->y);
    }
    self->var(var::i) = i;
    if (i > 0) self->var(var::spr) = spr;
}

GML_EVENT(gml_Object_oConveyor_parent_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oConveyor_left_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oConveyor_right_PreCreate_0) {
    event_inherited(self, other);
}
