// Push crates: blocks on the grid that the player moves by walking against them. A crate slides
// one cell away from the player (who rolls after it), falls when nothing holds it, puffs dust as
// it slides, lands hard after a long fall, vanishes when it leaves the view and is crushed by a
// wall made inside it. Charged crates run all of this first; the magnet rule and conveyors,
// lifts and teleport pads move a crate only through its targets or its position.
#include "core/prelude.h"
#include "player/instance_vars.h"

namespace game {

namespace {

constexpr double kWhite = 16777215;

double sand() {
    return make_color_rgb(255, 220, 91);
}
double brown() {
    return make_color_rgb(169, 94, 34);
}
RValue dust() {
    return choose({sPuff1, sPuff2, sPuff3});
}

// scrEffect, and the effect it made (its id left in the crate's eff).
CInstance* effect(CInstance* self, double x, double y, const RValue& sprite, const RValue& speed,
                  double colour) {
    call(gml_Script_scrEffect, self, self, {x, y, sprite, speed, colour});
    return instance(num(self, var::eff));
}

void sound(CInstance* self, double snd) {
    call(gml_Script_scrSound, self, self, {snd, 1});
}

bool meets(CInstance* self, double dx, double dy, int object) {
    return place_meeting(self, self->x + dx, self->y + dy, object);
}

// A wall or a cloud platform 2 px down: what a crate may be pushed from.
bool standing(CInstance* self) {
    return meets(self, 0, 2, oSolid) || meets(self, 0, 2, oCloud_platform);
}

// ... or the player: what holds a crate up.
bool heldUp(CInstance* self) {
    return standing(self) || meets(self, 0, 2, oPlr);
}

bool atTarget(const CInstance* self) {
    return self->get(var::move_targetx) == self->x && self->get(var::move_targety) == self->y;
}

bool pausedOrChanging() {
    return instance_exists(oPause) || instance_exists(oTransition);
}

// Step 2: a platform holds the crate when its top is at or below the crate's bottom edge; one
// the crate already overlaps does not.
void cloudSupport(CInstance* self) {
    self->var(var::cloud_stop) = 0;
    const double found = collision_line(self, self->x + 2, self->y + 17, self->x + 14, self->y + 17,
                                        oCloud_platform, true, true);
    if (found == noone) return;
    self->var(var::cl) = found;
    if (RValue(instance(found)->y) >= RValue(self->y + 16)) self->var(var::cloud_stop) = 1;
}

// The player beside the crate on the side opposite `side` (1 right, -1 left), holding that way
// after its pause: the crate takes the cell beyond, the player rolls into the freed one.
void pushTo(CInstance* self, double side, int flag, runner::ScriptFn roll) {
    if (!meets(self, -side, 0, oPlr) || meets(self, side, 0, oSolid) ||
        meets(self, side, 0, oCloud_platform) || !(G(flag) == 1) ||
        !(get(oPlr, var::move_delay) == 0)) {
        return;
    }
    if (!pausedOrChanging()) self->var(var::move_targetx) = self->x + 16 * side;
    if (!pausedOrChanging()) sound(self, sndPush_crate);
    call(roll, self, self);
}

// Step 4.1: only a crate at rest on something, with the player at rest on the grid and free.
void push(CInstance* self) {
    if (!atTarget(self) || !(G(var::player_rounded) == 1) || !(get(oPlr, var::canmove) == 1) ||
        !standing(self) || !(get(oPlr, var::turn) == 0)) {
        return;
    }
    pushTo(self, 1, var::right_input_check, gml_Script_scrPlr_right);
    pushTo(self, -1, var::left_input_check, gml_Script_scrPlr_left);
}

// Steps 4.4-4.6: a puff every fifth frame of sliding along the ground, the count carried over
// from one push to the next; none over a belt or under the magnet, and none in the air.
void slideDust(CInstance* self) {
    if (!(self->get(var::move_targetx) == self->x) && above(self, var::puff_alarm, 0) &&
        collision_point(self, self->x + 8, self->y + 17, oConveyor_parent, true, true) == noone &&
        is(self, var::mag_move, 0)) {
        add(self, var::puff_alarm, -1);
    }
    if (!meets(self, 0, 1, oSolid) && !meets(self, 0, 1, oCloud_platform)) {
        self->var(var::puff_alarm) = 5;
    }
    if (is(self, var::puff_alarm, 0)) {
        CInstance* puff = effect(self, self->x + 8, self->y + 15, dust(), 1.5, sand());
        puff->image_xscale = 0.7;
        puff->image_yscale = 0.7;
        self->var(var::puff_alarm) = 5;
    }
}

// Step 4.7: 2 px a frame sideways (4 under the magnet), 4 px a frame up or down.
void travel(CInstance* self) {
    const double speed = num(self, var::xmove_spd);
    if (self->get(var::move_targetx) < self->x) self->x -= speed;
    if (self->get(var::move_targetx) > self->x) self->x += speed;
    if (self->get(var::move_targety) < self->y) self->y -= 4;
    if (self->get(var::move_targety) > self->y) self->y += 4;
}

// Step 4: what the crate does while a player exists.
void withPlayer(CInstance* self) {
    push(self);
    if (atTarget(self)) self->var(var::mag_move) = 0;
    self->var(var::xmove_spd) = is(self, var::mag_move, 1) ? 4 : 2;
    slideDust(self);
    travel(self);
    // A crate that is not settled keeps the player from its next step at rest.
    if (!heldUp(self) || !atTarget(self) || above(self, var::fall_delay, 0)) {
        set(oPlr, var::canmove, 0);
    }
}

bool freeFall(CInstance* self) {
    return is(self, var::mag_move, 0) && is(self, var::cloud_stop, 0) &&
           is(self, var::fall_delay, 0);
}

// Steps 5-7: the hover after a magnet move, then 2 px a frame down; ten frames of free fall arm
// the landing effect.
void fall(CInstance* self) {
    if (is(self, var::mag_move, 0) && above(self, var::fall_delay, 0)) {
        add(self, var::fall_delay, -1);
    }
    if (freeFall(self) && !meets(self, 0, 2, oSolid) && !meets(self, 0, 2, oPlr)) self->y += 2;
    if (freeFall(self) && !heldUp(self)) {
        if (above(self, var::landing_effect_alarm, 0)) add(self, var::landing_effect_alarm, -1);
        if (is(self, var::landing_effect_alarm, 0)) self->var(var::landing_effect) = 1;
    }
}

// Step 8: after a long fall, two puffs, a thud and a shake.
void land(CInstance* self) {
    if (!heldUp(self)) return;
    self->var(var::landing_effect_alarm) = 10;
    if (!is(self, var::landing_effect, 1)) return;
    effect(self, self->x + 16, self->y + 15, dust(), 1.5, sand());
    effect(self, self->x, self->y + 15, dust(), 1.5, sand());
    sound(self, sndThud);
    self->var(var::landing_effect) = 0;
    set(oControl, var::screen_shake, 5);
}

// Step 9: below the design height, above the top, or a full width beside the camera. Not while
// the intro slides the camera across the level.
void leaveView(CInstance* self) {
    if (instance_exists(oIntro)) return;
    const double camera = view_camera(0);
    const double left = camera_get_view_x(camera);
    const RValue x = self->x, y = self->y;
    if (y < -16 || y > 180 || x < left - 16 || x > left + camera_get_view_width(camera)) {
        set(oControl, var::screen_shake, 10);
        effect(self, self->x + 8, self->y + 8, sFlash, 1, kWhite);
        sound(self, sndPop);
        instance_destroy(self);
    }
}

// Step 10: a wall made inside a crate resting on a cell (a closing gate) breaks it; the level is
// lost, though the player lives on.
void crush(CInstance* self) {
    if (!is(self, var::rounded, 1) ||
        collision_point(self, self->x + 8, self->y + 8, oSolid, true, true) == noone) {
        return;
    }
    const double cx = self->x + 8, cy = self->y + 8;
    self->var(var::rand_dir) = gml::round(random(360));
    for (self->var(var::i) = 0; self->get(var::i) < 3; add(self, var::i, 1)) {
        const double angle = num(self, var::rand_dir) + 120 * num(self, var::i);
        effect(self, cx + lengthdir_x(12, angle), cy + lengthdir_y(12, angle), dust(),
               choose({1, 1.2, 1.4}), brown());
    }
    effect(self, cx, cy, dust(), 0.75, sand())->setDepth(-150);
    effect(self, cx, cy, sFlash, 1, kWhite);
    set(oControl, var::screen_shake, 5);
    set(oControl, var::player_die, 1);
    sound(self, sndPop);
    instance_destroy(self);
}

}  // namespace

}  // namespace game

using namespace game;

GML_SCRIPT(gml_Script_scrCrate) {
    self->var(var::rounded) =
        gml::round(self->x / 16) == self->x / 16 && gml::round(self->y / 16) == self->y / 16;
    cloudSupport(self);
    if (is(self, var::mag_move, 0)) self->var(var::move_targety) = self->y;
    if (instance_exists(oPlr)) withPlayer(self);
    fall(self);
    land(self);
    leaveView(self);
    crush(self);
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
