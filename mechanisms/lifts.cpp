// Lifts: one-cell platforms that rise while something rests on them and sink back once empty.
// The base stays in the cell the lift was placed in; the top climbs 6 px a step, carrying its
// load, up to `lift_height_max` cells above it (1 unless a placed lift's creation code says
// otherwise). The lift's box reaches from its top down to its base, so it holds and blocks like
// a wall all the way down. The top follows the height one step late: a step works out the new
// height, the next moves the lift (and what it carries) there.
#include "core/instance_vars.h"
#include "core/prelude.h"
#include "mechanisms/transport.h"

namespace game {

namespace {

constexpr double kSoundRearm = 5;  // steps before a lift sound may come again
constexpr double kWhite = runner::c_white;

// What a lift carries, in the order it looks for them, and where it keeps the one it found.
struct Load {
    int object;
    int slot;  // -1 for the player
};
constexpr Load kBlocks[] = {
    {oPush_crate, var::pcr}, {oCloud, var::cld}, {oCloud_magparent, var::cldm}};

double fullHeight(const CInstance* self) {
    return 16 * num(self, var::lift_height_max);
}

double loadAt(CInstance* self, int object) {
    return collision_point(self, self->x + 8, self->y - 8, object, true, true);
}

// The probe lines: the player and a crate both on one of the lines over the top's corners (a push
// of a crate across the lift): the lift then neither sinks nor, unless loaded, rises.
void probeLines(CInstance* self) {
    self->var(var::both_collide) = 0;
    self->var(var::bcx1) = self->x - 2;
    self->var(var::bcx_end1) = self->x + 8;
    self->var(var::bcy1) = self->y - 16 + 7;
    self->var(var::bcx2) = self->x + 15 - 8;
    self->var(var::bcx_end2) = self->x + 15 + 2;
    self->var(var::bcy2) = self->y - 16 + 9;
    const int lines[][3] = {{var::bcx1, var::bcx_end1, var::bcy1},
                            {var::bcx2, var::bcx_end2, var::bcy2}};
    for (const auto& l : lines) {
        const double x1 = num(self, l[0]), x2 = num(self, l[1]), y = num(self, l[2]);
        if (collision_line(self, x1, y, x2, y, oPlr, true, true) != noone &&
            collision_line(self, x1, y, x2, y, oPush_crate, true, true) != noone) {
            self->var(var::both_collide) = 1;
        }
    }
}

// What is found in the cell above the top loads the lift when it stands in its column
// (between rows counts) and the magnet is not moving it.
bool loads(const CInstance* found, int object) {
    return onColumn(found) && found->get(object == oPlr ? var::magnet_move : var::mag_move) == 0;
}

// The load test: loaded by the player, a crate, a cloud or a charged cloud.
void loadTest(CInstance* self) {
    self->var(var::active) = 0;
    if (instance_exists(oPlr) && loadAt(self, oPlr) != noone && loads(instance(oPlr), oPlr)) {
        self->var(var::active) = 1;
    }
    for (const Load& load : kBlocks) {
        const double found = loadAt(self, load.object);
        if (found == noone) continue;
        self->var(load.slot) = found;
        if (loads(instance(found), load.object)) self->var(var::active) = 1;
    }
}

// Rising and carrying, for one kind: rise a step (sounding the first one) and put what stands on
// the top onto it.
void carry(CInstance* self, CInstance* other, int object, int slot) {
    const double found = loadAt(self, object);
    if (found == noone) return;
    if (slot >= 0) self->var(slot) = found;
    if (self->get(var::lift_height) < fullHeight(self)) {
        if (is(self, var::whoosh_alarm, 0)) {
            call(gml_Script_scrSound, self, other, {sndWhoosh, 1});
            self->var(var::whoosh_alarm) = kSoundRearm;
        }
        add(self, var::lift_height, num(self, var::lift_speed));
        if (slot < 0) set(oPlr, var::canmove, 0);
    }
    const double top = self->y - 16;
    if (slot < 0) {
        with(self, oPlr, [top](CInstance* plr, CInstance*) { plr->y = top; });
    } else {
        instance(found)->y = top;
    }
}

}  // namespace

bool liftSettled(CInstance* lift) {
    bool loaded = false;
    for (int object : {oPlr, oPush_crate, oCloud, oCloud_magparent}) {
        const double found = loadAt(lift, object);
        if (found != noone && loads(instance(found), object)) loaded = true;
    }
    const double height = num(lift, var::lift_height);
    const bool still = loaded ? height == fullHeight(lift) : height == 0;
    return still && lift->get(var::start_y) == lift->y + height;
}

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oLift_Create_0) {
    self->var(var::lift_height_max) = 1;
    self->var(var::lift_height) = 0;
    self->var(var::active) = 0;
    self->var(var::start_y) = self->y;
    self->setDepth(-20);
    self->var(var::lift_speed) = 6;
    self->var(var::click_alarm) = 0;
    self->var(var::whoosh_alarm) = 0;
}

GML_EVENT(gml_Object_oLift_Step_0) {
    self->y = num(self, var::start_y) - num(self, var::lift_height);
    self->image_yscale = 1 + num(self, var::lift_height) / 16;
    probeLines(self);
    loadTest(self);
    // Sinking, empty: it keeps the player from walking or firing wherever it is.
    if (is(self, var::active, 0) && above(self, var::lift_height, 0) &&
        is(self, var::both_collide, 0)) {
        add(self, var::lift_height, -num(self, var::lift_speed));
        if (instance_exists(oPlr)) set(oPlr, var::canmove, 0);
    }
    const bool full = self->get(var::lift_height) == fullHeight(self);
    if (full && above(self, var::whoosh_alarm, 0)) add(self, var::whoosh_alarm, -1);
    if (is(self, var::active, 0) && above(self, var::click_alarm, 0)) {
        add(self, var::click_alarm, -1);
    }
    if (full && is(self, var::active, 1) && is(self, var::click_alarm, 0)) {
        call(gml_Script_scrSound, self, other, {sndLift_click, 1});
        self->var(var::click_alarm) = kSoundRearm;
    }
    if (is(self, var::active, 1)) {
        if (instance_exists(oPlr)) carry(self, other, oPlr, -1);
        for (const Load& load : kBlocks) carry(self, other, load.object, load.slot);
    }
    self->var(var::lift_height) = clamp(num(self, var::lift_height), 0, fullHeight(self));
}

// The shaft stretched from the top to the bottom of the base, the platform over it, and the
// base over the shaft's lowest cell.
GML_EVENT(gml_Object_oLift_Draw_0) {
    draw_sprite_ext(sLift, 2, self->x, self->y, 1, self->image_yscale, 0, kWhite, 1);
    draw_sprite(sLift, 3, self->x, self->y);
    draw_sprite(sLift, 0, self->x, self->y);
    draw_sprite(sLift, 1, self->x, num(self, var::start_y));
}

GML_EVENT(gml_Object_oLift_PreCreate_0) {
    event_inherited(self, other);
}
