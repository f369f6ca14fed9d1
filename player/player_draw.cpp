// The player's drawing: the magnet beam, the player turned to its facing (its firing sprite
// while the magnet runs), the white flash of a polarity change and a developer overlay. The
// beam and the flash fade here, once per drawn frame.
#include "core/instance_vars.h"
#include "core/prelude.h"

namespace game {

using runner::c_white;

namespace {

bool onAFacing(const CInstance* self) {
    for (double d : {0.0, 90.0, 180.0, 270.0}) {
        if (is(self, var::dir, d)) return true;
    }
    return false;
}

// The beam fades over 20 drawn frames and vanishes while the player turns. It is stamped a
// pixel at a time from the player's centre to its end, unless a wall stands between the player
// and the target's cell.
void drawBeam(CInstance* self) {
    if (!onAFacing(self)) self->var(var::magnet_beam_alarm) = 0;
    if (!(self->get(var::magnet_beam_alarm) > 0)) return;
    self->var(var::magnet_beam_alarm) = self->get(var::magnet_beam_alarm) - 0.05;
    const double dir = num(self, var::dir), length = num(self, var::mag_dis);
    const double cx = self->x + 8, cy = self->y + 8;
    if (collision_line(self, cx, cy, cx + lengthdir_x(length - 16, dir),
                       cy + lengthdir_y(length - 16, dir), oSolid, true, true) != noone) {
        return;
    }
    for (self->var(var::i) = 0; self->get(var::i) < length + 1;
         self->var(var::i) = self->get(var::i) + 1) {
        const double i = num(self, var::i);
        draw_sprite_ext(sMagnet_beam, 0, cx + lengthdir_x(i, dir), cy + lengthdir_y(i, dir), 1, 1,
                        dir, c_white, num(self, var::magnet_beam_alarm));
    }
}

// The rest sprite, or the firing sprite at the frame the magnet timer has reached; the frame
// comes from the positive firing sprite's count for both polarities.
void choosePlayerSprite(CInstance* self) {
    self->var(var::spr) = sPlr_plus;
    if (self->get(var::magnet_alarm) > 0) {
        self->var(var::spr) = sPlr_plus_magnet;
        self->var(var::img) =
            sprite_get_number(sPlr_plus_magnet) * (num(self, var::magnet_alarm) / 10);
    }
    if (is(self, var::polarity, 1)) {
        if (is(self, var::spr, sPlr_plus)) {
            self->var(var::spr) = sPlr_minus;
        } else if (is(self, var::spr, sPlr_plus_magnet)) {
            self->var(var::spr) = sPlr_minus_magnet;
        }
    }
    if (is(self, var::magnet_alarm, 0)) self->var(var::img) = 0;
}

// One row of the scan marks: white where the scan goes on, red at a wall, blue at an anchor
// (forward only); the row ends after the point that stops it.
void scanMarks(CInstance* self, double step, bool forward) {
    const double dir = num(self, var::dir);
    for (self->var(var::i) = 1; self->get(var::i) < 64; self->var(var::i) = self->get(var::i) + 1) {
        draw_set_colour(c_white);
        self->var(var::xcheck) = self->x + 8 + lengthdir_x(step * num(self, var::i), dir);
        self->var(var::ycheck) = self->y + 8 + lengthdir_y(step * num(self, var::i), dir);
        const double px = num(self, var::xcheck), py = num(self, var::ycheck);
        if (collision_point(self, px, py, oSolid, true, true) != noone &&
            collision_point(self, px, py, oCloud_platform, true, true) == noone) {
            draw_set_colour(make_color_rgb(255, 0, 0));
            self->var(var::i) = 65;
        }
        if (forward && collision_point(self, px, py, oMetal, true, true) != noone) {
            draw_set_colour(make_color_rgb(0, 0, 255));
            self->var(var::i) = 65;
        }
        draw_circle(px, py, 4, true);
    }
}

// Outlines the cell of a remembered instance, if it is still there.
void outlineCell(CInstance* self, int slot) {
    if (is(self, slot, -1)) return;
    if (const CInstance* target = instance(num(self, slot))) {
        draw_rectangle(target->x, target->y, target->x + 15, target->y + 15, true);
    }
}

// The developer overlay: distance to the move target, its y, the magnet timer, the targets and
// the points the scans test.
void developerOverlay(CInstance* self) {
    draw_set_colour(c_white);
    const double tx = self->x + 24;
    draw_text(tx, self->y - 60,
              string_hash_to_newline("targetx:" + string(self->x - num(self, var::move_targetx))));
    draw_text(tx, self->y - 50,
              string_hash_to_newline("targety:" + string(self->get(var::move_targety))));
    draw_text(tx, self->y - 40,
              string_hash_to_newline("mag:" + string(self->get(var::magnet_alarm))));
    outlineCell(self, var::my_magnet);
    outlineCell(self, var::my_backsolid);
    if (is(self, var::turn, 0)) {
        scanMarks(self, 16, true);
        scanMarks(self, -16, false);
    }
}

}  // namespace

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oPlr_Draw_0) {
    drawBeam(self);
    choosePlayerSprite(self);
    const double cx = self->x + 8, cy = self->y + 8, dir = num(self, var::dir);
    draw_sprite_ext(num(self, var::spr), num(self, var::img), cx, cy, 1, 1, dir, c_white, 1);

    if (self->get(var::white_draw) > 0)
        self->var(var::white_draw) = self->get(var::white_draw) - 0.1;
    draw_sprite_ext(sPlr_flash, 0, cx, cy, 1, 1, dir, c_white, num(self, var::white_draw));

    draw_set_alpha(0.5);
    if (is(self, var::magnet_debug, 1)) developerOverlay(self);
    draw_set_alpha(1);
}
