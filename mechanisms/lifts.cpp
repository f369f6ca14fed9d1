// Lifts: one-cell platforms that rise while something rests on them and sink back once empty.
// The base stays in the cell the lift was placed in; the top climbs 6 px a step, carrying its
// load, up to `lift_height_max` cells above it (1 unless a placed lift's creation code says
// otherwise). The lift's box reaches from its top down to its base, so it holds and blocks like
// a wall all the way down. The top follows the height one step late: a step works out the new
// height, the next moves the lift (and what it carries) there.
//
// A rising lift carries its whole stack, whatever rests on its top and, in turn, on that (crates
// on crates, the player on a crate), or stops: it never lifts anything into a wall or into the
// player's way (where the player stands or is rolling to) unless the player rides along. A lift
// that cannot rise holds nobody: the player may walk off it.
#include <algorithm>
#include <vector>

#include "core/instance_vars.h"
#include "core/prelude.h"
#include "mechanisms/transport.h"
#include "player/paths.h"

namespace game {

namespace {

constexpr double kSoundRearm = 5;  // steps before a lift sound may come again

// The blocks a lift carries, in the order it looks for them, and where it keeps the one it
// found.
struct Load {
    int object;
    int slot;
};
constexpr Load kBlocks[] = {
    {oPush_crate, var::pcr}, {oCloud, var::cld}, {oCloud_magparent, var::cldm}};

double fullHeight(const CInstance* self) {
    return 16 * num(self, var::lift_height_max);
}

double loadAt(CInstance* self, int object) {
    return collision_point(self, self->x + 8, self->y - 8, object, true, true);
}

// What rides on a lift and is carried when it rises.
constexpr int kRiders[] = {oPlr, oPush_crate, oCloud, oCloud_magparent};

// A rider moving sideways (rolling, sliding) or pulled by the magnet is not lifted: the lift
// waits for it instead. (Up and down a block's target follows it, the lift's lifting included.)
bool settled(CInstance* rider) {
    const bool sideways = !(rider->get(var::move_targetx) == rider->x);
    if (rider->object_index == oPlr) {
        return !sideways && is(rider, var::magnet_move, 0) && is(rider, var::magnet_movey, 0);
    }
    return !sideways && is(rider, var::mag_move, 0);
}

// The lift's stack: the settled riders resting on its top (touching it from above, in any part
// of their width), then those resting on them, and so on.
std::vector<CInstance*> stackOn(CInstance* lift) {
    std::vector<CInstance*> stack;
    for (std::size_t k = 0; k <= stack.size(); ++k) {
        CInstance* under = k == 0 ? lift : stack[k - 1];
        for (int object : kRiders) {
            with(lift, object, [&](CInstance* rider, CInstance*) {
                if (rider == lift || std::find(stack.begin(), stack.end(), rider) != stack.end()) {
                    return;
                }
                if (place_meeting(under, under->x, under->y - 1, rider->id) && settled(rider)) {
                    stack.push_back(rider);
                }
            });
        }
    }
    return stack;
}

bool playerIn(const std::vector<CInstance*>& stack) {
    return std::any_of(stack.begin(), stack.end(),
                       [](const CInstance* r) { return r->object_index == oPlr; });
}

// The stack moved up `rise` px would meet no wall (crates and clouds that do not ride among
// them), and, unless the player rides in it, neither the player nor its way. Tried by moving it,
// topmost first (so each rider meets the ones above it where they will be), and put back.
bool stackFits(std::vector<CInstance*> stack, double rise) {
    std::sort(stack.begin(), stack.end(),
              [](const CInstance* a, const CInstance* b) { return a->y.get() < b->y.get(); });
    const bool playerRides = playerIn(stack);
    std::vector<double> was;
    for (CInstance* rider : stack) {
        const double up = rider->y - rise;
        if (place_meeting(rider, rider->x, up, oSolid) ||
            (!playerRides && inPlayersWay(rider, rider->x, up))) {
            break;
        }
        was.push_back(rider->y);
        rider->y = up;
    }
    const bool fits = was.size() == stack.size();
    for (std::size_t k = 0; k < was.size(); ++k) stack[k]->y = was[k];
    return fits;
}

// How far, up to `rise` px, a lift's top can rise with its stack.
double roomToRise(const std::vector<CInstance*>& stack, double rise) {
    if (stack.empty()) return rise;
    for (double room = rise; room > 0; room -= 1) {
        if (stackFits(stack, room)) return room;
    }
    return 0;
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

// The position: the top goes where the height puts it. Rising, it carries its stack, and stops
// short where the stack has no more room; the height then says where the top got to.
void moveTop(CInstance* self) {
    const double start = num(self, var::start_y);
    const double wanted = start - num(self, var::lift_height);
    if (wanted < self->y) {
        const std::vector<CInstance*> stack = stackOn(self);
        const double room = roomToRise(stack, self->y - wanted);
        for (CInstance* rider : stack) rider->y -= room;
        self->y -= room;
        self->var(var::lift_height) = start - self->y;
    } else {
        self->y = wanted;
    }
    self->image_yscale = 1 + num(self, var::lift_height) / 16;
}

// Rising and carrying: what covers the load point is put onto the top (a load falling onto it
// lands there at once), and each kind found raises the height by a step, sounding the first
// rise, as far as the stack has room. The player carried up, on the top or higher in the
// stack, cannot walk or fire meanwhile.
void carry(CInstance* self, CInstance* other) {
    const double top = self->y - 16;
    int kinds = 0;
    if (instance_exists(oPlr) && loadAt(self, oPlr) != noone) {
        with(self, oPlr, [top](CInstance* plr, CInstance*) { plr->y = top; });
        ++kinds;
    }
    for (const Load& load : kBlocks) {
        const double found = loadAt(self, load.object);
        if (found == noone) continue;
        self->var(load.slot) = found;
        instance(found)->y = top;
        ++kinds;
    }
    const double height = num(self, var::lift_height);
    if (kinds == 0 || !(height < fullHeight(self))) return;
    const double wanted = std::min(kinds * num(self, var::lift_speed), fullHeight(self) - height);
    const std::vector<CInstance*> stack = stackOn(self);
    const double room = roomToRise(stack, wanted);
    if (room <= 0) return;
    if (is(self, var::whoosh_alarm, 0)) {
        call(gml_Script_scrSound, self, other, {sndWhoosh, 1});
        self->var(var::whoosh_alarm) = kSoundRearm;
    }
    add(self, var::lift_height, room);
    if (playerIn(stack)) set(oPlr, var::canmove, 0);
}

}  // namespace

bool liftSettled(CInstance* lift) {
    bool loaded = false;
    for (int object : {oPlr, oPush_crate, oCloud, oCloud_magparent}) {
        const double found = loadAt(lift, object);
        if (found != noone && loads(instance(found), object)) loaded = true;
    }
    const double height = num(lift, var::lift_height);
    const double full = fullHeight(lift);
    const double step = std::min(num(lift, var::lift_speed), full - height);
    const bool still =
        loaded ? height == full || roomToRise(stackOn(lift), step) <= 0 : height == 0;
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
    moveTop(self);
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
    if (is(self, var::active, 1)) carry(self, other);
    self->var(var::lift_height) = clamp(num(self, var::lift_height), 0, fullHeight(self));
}

// The shaft stretched from the top to the bottom of the base, the platform over it, and the
// base over the shaft's lowest cell.
GML_EVENT(gml_Object_oLift_Draw_0) {
    draw_sprite_ext(sLift, 2, self->x, self->y, 1, self->image_yscale, 0, runner::c_white, 1);
    draw_sprite(sLift, 3, self->x, self->y);
    draw_sprite(sLift, 0, self->x, self->y);
    draw_sprite(sLift, 1, self->x, num(self, var::start_y));
}

GML_EVENT(gml_Object_oLift_PreCreate_0) {
    event_inherited(self, other);
}
