// Push crates: blocks on the grid that the player moves by walking against them. A crate slides
// one cell away from the player (who rolls after it), falls when nothing holds it, puffs dust as
// it slides, lands hard after a long fall, vanishes when it leaves the view and is crushed by a
// wall made inside it. Charged crates run all of this first; the magnet rule and conveyors,
// lifts and teleport pads move a crate only through its targets or its position.
#include <array>

#include "core/instance_vars.h"
#include "core/prelude.h"
#include "core/quiet_steps.h"
#include "player/block_moves.h"

namespace game {

namespace {

// A crate at rest runs a step that changes nothing, and so is passed over while nothing that
// step reads has changed (core/quiet_steps.h): the instances' boxes (what stands around it,
// whether a player exists), its own place, the camera's left edge and width (leaving the view),
// its own variables below, and the player's keys. The keys only ever start a push; a crate is
// passed over only while neither key that pushes is held, and its step is kept only from a step
// run so.
constexpr std::array<int, 11> kStepSlots = {var::rounded,
                                            var::cloud_stop,
                                            var::cl,
                                            var::move_targetx,
                                            var::move_targety,
                                            var::mag_move,
                                            var::xmove_spd,
                                            var::puff_alarm,
                                            var::fall_delay,
                                            var::landing_effect_alarm,
                                            var::landing_effect};

struct RestKey {
    int id = noone;
    std::uint64_t epoch = 0, x = 0, y = 0;
    CameraBits camera;
    SlotBits<kStepSlots.size()> slots;
    bool operator==(const RestKey&) const = default;
    // The key of the crate's step now would be this one (the cheap parts asked first).
    bool standsFor(const CInstance* self) const {
        return epoch == collision_epoch() && x == bitsOf(self->x.get()) &&
               y == bitsOf(self->y.get()) && camera == cameraBits() && slots.same(self, kStepSlots);
    }
};

RestKey restKey(const CInstance* self) {
    return RestKey{self->id,
                   collision_epoch(),
                   bitsOf(self->x.get()),
                   bitsOf(self->y.get()),
                   cameraBits(),
                   SlotBits<kStepSlots.size()>(self, kStepSlots)};
}

QuietSteps<RestKey> g_rested;

bool pushKeyHeld() {
    return G(var::right_input_check) == 1 || G(var::left_input_check) == 1;
}

// A wall or a cloud platform 2 px down: what a crate may be pushed from.
bool standing(CInstance* self) {
    return meets(self, 0, 2, oSolid) || meets(self, 0, 2, oCloud_platform);
}

// ... or the player: what holds a crate up.
bool heldUp(CInstance* self) {
    return standing(self) || meets(self, 0, 2, oPlr);
}

// Cloud-platform support: a platform holds the crate when its top is at or below the crate's bottom
// edge; one the crate already overlaps does not.
void cloudSupport(CInstance* self) {
    self->var(var::cloud_stop) = 0;
    const double found = collision_line(self, self->x + 2, self->y + 17, self->x + 14, self->y + 17,
                                        oCloud_platform, true, true);
    if (found == noone) return;
    self->var(var::cl) = found;
    if (RValue(instance(found)->y) >= RValue(self->y + 16)) self->var(var::cloud_stop) = 1;
}

// The push: only a crate at rest on something, with the player (`plr`) at rest on the grid
// and free.
void push(CInstance* self, const CInstance* plr) {
    if (!atTarget(self) || !(G(var::player_rounded) == 1) || !(plr->get(var::canmove) == 1) ||
        !(plr->get(var::turn) == 0) || !standing(self)) {
        return;
    }
    takePush(self, sndPush_crate);
}

// While a player exists (`plr`, the first): pushed, moved to its targets, and holding the
// player while it moves. Says whether it held the player back.
bool withPlayer(CInstance* self, const CInstance* plr) {
    push(self, plr);
    settleMagnetMove(self);
    slideDust(self, sandColour());
    travel(self);
    // A crate that is not settled keeps the player from its next step at rest.
    if (!atTarget(self) || above(self, var::fall_delay, 0) || !heldUp(self)) {
        set(oPlr, var::canmove, 0);
        return true;
    }
    return false;
}

bool freeFall(CInstance* self) {
    return is(self, var::mag_move, 0) && is(self, var::cloud_stop, 0) &&
           is(self, var::fall_delay, 0);
}

// Falling: the hover after a magnet move, then 2 px a frame down; ten frames of free fall arm
// the landing effect. Says whether the crate ends the fall held up, for its landing. A crate
// free to fall that finds a wall or the player under it stays, held up by them: only where it
// has moved to (or when it may not fall) is the question asked again.
bool fall(CInstance* self) {
    if (is(self, var::mag_move, 0) && above(self, var::fall_delay, 0)) {
        add(self, var::fall_delay, -1);
    }
    if (!freeFall(self)) return heldUp(self);
    if (meets(self, 0, 2, oSolid) || meets(self, 0, 2, oPlr)) return true;
    self->y += 2;
    const bool held = heldUp(self);
    if (!held) {
        if (above(self, var::landing_effect_alarm, 0)) add(self, var::landing_effect_alarm, -1);
        if (is(self, var::landing_effect_alarm, 0)) self->var(var::landing_effect) = 1;
    }
    return held;
}

// Landing, for a crate held up after its fall: after a long fall, two puffs, a thud and a
// shake.
void land(CInstance* self, bool held) {
    if (!held) return;
    self->var(var::landing_effect_alarm) = 10;
    if (!is(self, var::landing_effect, 1)) return;
    blockEffect(self, self->x + 16, self->y + 15, dust(), 1.5, sandColour());
    blockEffect(self, self->x, self->y + 15, dust(), 1.5, sandColour());
    blockSound(self, sndThud);
    self->var(var::landing_effect) = 0;
    set(oControl, var::screen_shake, 5);
}

}  // namespace

}  // namespace game

using namespace game;

GML_SCRIPT(gml_Script_scrCrate) {
    const bool keyHeld = pushKeyHeld();
    if (const RestKey* kept = g_rested.kept(self->id); !keyHeld && kept && kept->standsFor(self)) {
        return;
    }
    const RestKey before = restKey(self);
    markRounded(self);
    cloudSupport(self);
    if (is(self, var::mag_move, 0)) self->var(var::move_targety) = self->y;
    bool heldBack = false;
    if (const CInstance* plr = instance(oPlr)) heldBack = withPlayer(self, plr);
    land(self, fall(self));
    leaveView(self, -16);
    crush(self);
    if (!keyHeld && !heldBack && !self->destroyed() && before.slots.plain() &&
        restKey(self) == before) {
        g_rested.keep(before);
    }
}

GML_EVENT(gml_Object_oPush_crate_Create_0) {
    self->var(var::move_targetx) = self->x;
    self->var(var::move_targety) = self->y;
    self->setDepth(-10);
    self->image_speed = 0;
    self->var(var::xmove_spd) = 2;
    self->var(var::fall_delay) = 0;
    self->var(var::mag_move) = 0;
    self->var(var::puff_alarm) = 5;
    self->var(var::landing_effect) = 0;
    self->var(var::landing_effect_alarm) = 10;
    self->var(var::im_a_cloud) = 0;
}

GML_EVENT(gml_Object_oPush_crate_Step_0) {
    call(gml_Script_scrCrate, self, other);
}

GML_EVENT(gml_Object_oPush_crate_PreCreate_0) {
    event_inherited(self, other);
}
