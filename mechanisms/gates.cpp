// The closed and open gate that switch, zap, laser and key gates share (see gates.h).
#include "mechanisms/gates.h"

#include <array>

#include "core/instance_vars.h"
#include "core/quiet_steps.h"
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

// What the rest of a gate's Step reads (core/quiet_steps.h): the instances' boxes (its wall
// standing, the player or a block in its cell), its place, whether it is open and which wall is
// its own, its frame and alpha (written back), and whether the player began the frame on the
// grid.
constexpr std::array<int, 2> kFollowSlots = {var::active, var::my_solid};

struct FollowKey {
    int id = noone;
    std::uint64_t epoch = 0, x = 0, y = 0, frame = 0, alpha = 0;
    SlotBits<2> slots;
    ValueBits playerRounded;
    bool operator==(const FollowKey&) const = default;
    // The key of the gate's follow now would be this one (the cheap parts asked first).
    bool standsFor(const CInstance* self) const;
};

FollowKey followKey(const CInstance* self) {
    return FollowKey{self->id,
                     collision_epoch(),
                     bitsOf(self->x.get()),
                     bitsOf(self->y.get()),
                     bitsOf(self->image_index),
                     bitsOf(self->image_alpha),
                     SlotBits<2>(self, kFollowSlots),
                     bitsOf(G(var::player_rounded))};
}

bool FollowKey::standsFor(const CInstance* self) const {
    return epoch == collision_epoch() && x == bitsOf(self->x.get()) && y == bitsOf(self->y.get()) &&
           frame == bitsOf(self->image_index) && alpha == bitsOf(self->image_alpha) &&
           slots.same(self, kFollowSlots) && playerRounded == bitsOf(G(var::player_rounded));
}

QuietSteps<FollowKey> g_quietGates;

// The rest of the Step; says whether it killed the player.
bool follow(CInstance* self, CInstance* other) {
    // Whether the wall stands is asked once: nothing before the closed gate's test below makes
    // or destroys an instance, nor writes `my_solid`.
    const bool wallStands = instance_exists(num(self, var::my_solid));
    if (is(self, var::active, 0) && !wallStands && somethingBetweenCells(self)) {
        self->var(var::active) = 1;
    }
    bool killed = false;
    const bool open = is(self, var::active, 1);
    if (!open) {
        if (!wallStands) {
            self->var(var::my_solid) = makeSideSolid(self, self->x, self->y);
        }
        if (collision_point(self, self->x + 8, self->y + 8, oPlr, true, true) != noone &&
            G(var::player_rounded) == 1) {
            call(gml_Script_scrPlr_die, self, other);
            killed = true;
        }
    } else {
        gateDropWall(self);
    }
    self->image_index = num(self, var::active);
    self->image_alpha = open ? kOpenAlpha : 1;
    return killed;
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
    store(self, var::active, shutBySome ? 0 : 1);
    store(self, var::i, i);
    if (i > 0) store(self, var::sw, sw);
}

// A gate that stands as it stood, closed or open, with nothing about it changed, is passed over.
void gateFollow(CInstance* self, CInstance* other) {
    if (const FollowKey* kept = g_quietGates.kept(self->id); kept && kept->standsFor(self)) return;
    const FollowKey before = followKey(self);
    const bool killed = follow(self, other);
    if (!killed && before.slots.plain() && before.playerRounded.plain() &&
        followKey(self) == before) {
        g_quietGates.keep(before);
    }
}

void gateDropWall(CInstance* self) {
    if (instance_exists(num(self, var::my_solid))) instance_destroy(num(self, var::my_solid));
}

}  // namespace game
