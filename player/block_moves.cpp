// The steps that push crates and clouds take alike. A destroyed block's script runs on to its
// end; the runner removes the block when the Step pass ends.
#include "player/block_moves.h"

#include "core/instance_vars.h"

namespace game {

namespace {

double brown() {
    return make_color_rgb(169, 94, 34);
}

bool pausedOrChanging() {
    return instance_exists(oPause) || instance_exists(oTransition);
}

// The player beside the block on the side opposite `side` (1 right, -1 left), holding that way
// after its pause: the block takes the cell beyond, the player rolls into the freed one.
// The held key goes first: without it the collision questions need not be asked.
void pushTo(CInstance* self, double side, int flag, runner::ScriptFn roll, double pushSound) {
    if (!(G(flag) == 1) || !meets(self, -side, 0, oPlr) || meets(self, side, 0, oSolid) ||
        meets(self, side, 0, oCloud_platform) || !(get(oPlr, var::move_delay) == 0)) {
        return;
    }
    if (!pausedOrChanging()) self->var(var::move_targetx) = self->x + 16 * side;
    if (!pausedOrChanging()) blockSound(self, pushSound);
    call(roll, self, self);
}

}  // namespace

// make_color_rgb(255, 220, 91), worked out once: crates ask for it every step.
double sandColour() {
    return 255 + 220 * 256 + 91 * 65536;
}

RValue dust() {
    return choose({sPuff1, sPuff2, sPuff3});
}

CInstance* blockEffect(CInstance* self, double x, double y, const RValue& sprite,
                       const RValue& speed, double colour) {
    call(gml_Script_scrEffect, self, self, {x, y, sprite, speed, colour});
    return instance(num(self, var::eff));
}

void blockSound(CInstance* self, double sound) {
    call(gml_Script_scrSound, self, self, {sound, 1});
}

bool meets(CInstance* self, double dx, double dy, int object) {
    return place_meeting(self, self->x + dx, self->y + dy, object);
}

bool atTarget(const CInstance* self) {
    return self->get(var::move_targetx) == self->x && self->get(var::move_targety) == self->y;
}

void markRounded(CInstance* self) {
    self->var(var::rounded) = onGridLine(self->x) && onGridLine(self->y);
}

void takePush(CInstance* self, double pushSound) {
    pushTo(self, 1, var::right_input_check, gml_Script_scrPlr_right, pushSound);
    pushTo(self, -1, var::left_input_check, gml_Script_scrPlr_left, pushSound);
}

void settleMagnetMove(CInstance* self) {
    if (atTarget(self)) self->var(var::mag_move) = 0;
    self->var(var::xmove_spd) = is(self, var::mag_move, 1) ? 4 : 2;
}

// The count is carried over from one push to the next.
void slideDust(CInstance* self, double colour) {
    if (!(self->get(var::move_targetx) == self->x) && above(self, var::puff_alarm, 0) &&
        collision_point(self, self->x + 8, self->y + 17, oConveyor_parent, true, true) == noone &&
        is(self, var::mag_move, 0)) {
        add(self, var::puff_alarm, -1);
    }
    if (!meets(self, 0, 1, oSolid) && !meets(self, 0, 1, oCloud_platform)) {
        self->var(var::puff_alarm) = 5;
    }
    if (is(self, var::puff_alarm, 0)) {
        CInstance* puff = blockEffect(self, self->x + 8, self->y + 15, dust(), 1.5, colour);
        puff->image_xscale = 0.7;
        puff->image_yscale = 0.7;
        self->var(var::puff_alarm) = 5;
    }
}

void travel(CInstance* self) {
    const double speed = num(self, var::xmove_spd);
    if (self->get(var::move_targetx) < self->x) self->x -= speed;
    if (self->get(var::move_targetx) > self->x) self->x += speed;
    if (self->get(var::move_targety) < self->y) self->y -= 4;
    if (self->get(var::move_targety) > self->y) self->y += 4;
}

// The vertical limits are fixed numbers; the sideways ones follow the camera, shake and all.
// The intro is looked for only once the block is out: it is rarely there, and rarely out.
void leaveView(CInstance* self, double top) {
    const double camera = view_camera(0);
    const double left = camera_get_view_x(camera);
    const RValue x = self->x, y = self->y;
    if ((y < top || y > 180 || x < left - 16 || x > left + camera_get_view_width(camera)) &&
        !instance_exists(oIntro)) {
        set(oControl, var::screen_shake, 10);
        blockEffect(self, self->x + 8, self->y + 8, sFlash, 1, runner::c_white);
        blockSound(self, sndPop);
        instance_destroy(self);
    }
}

void debris(CInstance* self) {
    const double cx = self->x + 8, cy = self->y + 8;
    self->var(var::rand_dir) = gml::round(random(360));
    countOn(self, var::i, 3, [&](double i) {
        const double angle = num(self, var::rand_dir) + 120 * i;
        const RValue sprite = dust();
        const RValue speed = choose({1, 1.2, 1.4});
        blockEffect(self, cx + lengthdir_x(12, angle), cy + lengthdir_y(12, angle), sprite, speed,
                    brown());
    });
    blockEffect(self, cx, cy, dust(), 0.75, sandColour())->setDepth(-150);
    blockEffect(self, cx, cy, sFlash, 1, runner::c_white);
}

// Only a block that began its step on a cell: one passing between cells is not crushed.
void crush(CInstance* self) {
    if (!is(self, var::rounded, 1) ||
        collision_point(self, self->x + 8, self->y + 8, oSolid, true, true) == noone) {
        return;
    }
    debris(self);
    set(oControl, var::screen_shake, 5);
    set(oControl, var::player_die, 1);
    blockSound(self, sndPop);
    instance_destroy(self);
}

}  // namespace game
