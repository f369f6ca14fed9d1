// The player oPlr: a block on the 16-pixel grid that rolls a cell at a time, falls when nothing
// holds it, and fires a magnet beam the way it faces. Its Step reads the input flags that the
// controller rebuilt this frame, scans the beam, moves under the magnet, rolls, falls, turns and
// dies when it leaves the screen; the objects that step after it see the results this frame.
#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "core/instance_vars.h"
#include "core/prelude.h"
#include "core/scan_memo.h"
#include "player/paths.h"

namespace game {

namespace {

constexpr int kScanCells = 64;  // the beam and the back scan look at most 63 cells away
constexpr double kNone = -1;    // no target, no wall behind

// The things the beam can lock on to, in the order they are tried: a later hit wins.
constexpr int kBeamTargets[] = {oMetal,      oCrate_pos, oCrate_neg, oZap_switch,
                                oMetal_swap, oCloud_pos, oCloud_neg};

// `dir` is exactly one of the four facings (within the value model's tolerance).
bool facing(const CInstance* self, double dir) {
    return is(self, var::dir, dir);
}

bool busyScreen() {
    return instance_exists(oPause) || instance_exists(oTransition) || instance_exists(oIntro);
}

// Cloud-platform support: a cloud platform holds the player when its top is level with or below the
// player's bottom edge; one the player has sunk into does not.
void cloudSupport(CInstance* self) {
    self->var(var::cloud_stop) = 0;
    const double found =
        collision_point(self, self->x + 8, self->y + 17, oCloud_platform, true, true);
    if (found == noone) return;
    self->var(var::cl) = found;
    if (RValue(instance(found)->y) >= RValue(self->y + 16)) self->var(var::cloud_stop) = 1;
}

// Busy tests: unsupported or firing, the player is busy.
void busyTests(CInstance* self) {
    if (!place_meeting(self, self->x, self->y + 1, oSolid) && is(self, var::cloud_stop, 0)) {
        self->var(var::turn) = 1;
    }
    if (above(self, var::magnet_alarm, 0)) self->var(var::turn) = 1;
}

// Timers: the magnet timer runs only while the player stands on its move target.
void timers(CInstance* self) {
    if (above(self, var::magnet_alarm, 0) && self->get(var::move_targety) == self->y &&
        self->get(var::move_targetx) == self->x) {
        add(self, var::magnet_alarm, -1);
    }
    if (above(self, var::magnet_sound_alarm, 0)) add(self, var::magnet_sound_alarm, -1);
}

// Beam reset: no target until the scan finds one; an idle magnet has no beam.
void beamReset(CInstance* self) {
    self->var(var::my_magnet) = kNone;
    self->var(var::magnet_type) = "none";
    if (is(self, var::magnet_alarm, 0)) {
        self->var(var::mag_dis) = 0;
        self->var(var::mag_endx) = -1;
        self->var(var::mag_endy) = -1;
    }
}

// The scans test cell centres `i` cells ahead (negative: behind), into xcheck and ycheck.
void checkCell(CInstance* self, double cells) {
    const double dir = num(self, var::dir);
    self->var(var::xcheck) = self->x + 8 + lengthdir_x(16 * cells, dir);
    self->var(var::ycheck) = self->y + 8 + lengthdir_y(16 * cells, dir);
}

// Loops over the instance's own counter `i` from 1 while below the scan length; the body ends
// the loop by setting `i` past it, as the scans do.
template <typename Body>
void scan(CInstance* self, Body body) {
    for (self->var(var::i) = 1; self->get(var::i) < kScanCells; add(self, var::i, 1)) {
        body(num(self, var::i));
    }
}

// The charge of an anchor, read from its sprite: only metal anchors move the player.
const char* chargeOf(double sprite) {
    if (sprite == sMetal || sprite == sMetal_break) return "positive";
    if (sprite == sMetal_negative || sprite == sMetal_break_negative) return "negative";
    return "none";
}

// Front scan: the first target or wall ahead ends the beam; a target sharing its cell with a
// wall is still found, and cloud platforms let the beam through.
void frontScanCells(CInstance* self) {
    scan(self, [self](double i) {
        checkCell(self, i);
        const double cx = num(self, var::xcheck), cy = num(self, var::ycheck);
        self->var(var::obj_check) = kNone;
        for (int target : kBeamTargets) {
            const double hit = collision_point(self, cx, cy, target, true, true);
            if (hit != noone) self->var(var::obj_check) = hit;
        }
        if (!is(self, var::obj_check, kNone)) {
            self->var(var::my_magnet) = self->get(var::obj_check);
            self->var(var::magnet_type) =
                chargeOf(instance(num(self, var::my_magnet))->sprite_index);
            self->var(var::mag_endx) = gml::floor(cx / 16) * 16;
            self->var(var::mag_endy) = gml::floor(cy / 16) * 16;
            const double distance = point_distance(self->x, self->y, num(self, var::mag_endx),
                                                   num(self, var::mag_endy));
            self->var(var::mag_dis) = distance - 4;
            self->var(var::i) = 65;
        }
        if (collision_point(self, cx, cy, oSolid, true, true) != noone) self->var(var::i) = 65;
    });
}

// The player's last scans. They read the player's place and facing and the boxes of the
// targets and walls along its row or column (a target's charge comes from its sprite, part of
// its box): while those stand, a scan finds what it found.
ScanMemo<SearchOutcome<4, 5>, 1> g_frontScans;
ScanMemo<SearchOutcome<3, 1>, 1> g_backScans;

void frontScan(CInstance* self) {
    searchOnce(self, num(self, var::dir), g_frontScans,
               {var::i, var::xcheck, var::ycheck, var::obj_check},
               {var::my_magnet, var::magnet_type, var::mag_endx, var::mag_endy, var::mag_dis},
               [](CInstance* s) {
                   frontScanCells(s);
                   return !is(s, var::obj_check, kNone);
               });
}

// Back scan: the first wall behind the player, which a push drives it back to.
void backScan(CInstance* self) {
    self->var(var::my_backsolid) = kNone;
    searchOnce(self, num(self, var::dir), g_backScans, {var::i, var::xcheck, var::ycheck},
               {var::my_backsolid}, [](CInstance* s) {
                   bool found = false;
                   scan(s, [s, &found](double i) {
                       checkCell(s, -i);
                       const double wall = collision_point(s, num(s, var::xcheck),
                                                           num(s, var::ycheck), oSolid, true, true);
                       if (wall != noone) {
                           s->var(var::my_backsolid) = wall;
                           s->var(var::i) = 65;
                           found = true;
                       }
                   });
                   return found;
               });
}

bool polarityMeets(const CInstance* self, const char* charge0, const char* charge1) {
    return (is(self, var::neutral_polarity, 0) && self->get(var::magnet_type) == charge0) ||
           (is(self, var::neutral_polarity, 1) && self->get(var::magnet_type) == charge1);
}

// A magnet move to the cell beside `block` on the player's side: `ahead` 1 for a block the
// player faces, -1 for one behind it.
void targetBeside(CInstance* self, const CInstance* block, double ahead) {
    self->var(var::turn) = 1;
    self->var(var::magnet_move) = 1;
    if (facing(self, 0)) self->var(var::move_targetx) = block->x - 16 * ahead;
    if (facing(self, 180)) self->var(var::move_targetx) = block->x + 16 * ahead;
    if (facing(self, 90)) {
        self->var(var::move_targety) = block->y + 16 * ahead;
        self->var(var::magnet_movey) = 1;
    }
    if (facing(self, 270)) {
        self->var(var::move_targety) = block->y - 16 * ahead;
        self->var(var::magnet_movey) = 1;
    }
}

// Pull and push: opposite charges pull the player to the anchor, like ones push it back to the
// first wall behind it. Redone every step while the magnet runs, so the target follows.
void pullAndPush(CInstance* self) {
    if (!above(self, var::magnet_alarm, 0)) return;
    if (!is(self, var::my_magnet, kNone) && polarityMeets(self, "positive", "negative")) {
        targetBeside(self, instance(num(self, var::my_magnet)), 1);
    }
    if (!is(self, var::my_backsolid, kNone) && polarityMeets(self, "negative", "positive")) {
        targetBeside(self, instance(num(self, var::my_backsolid)), -1);
    }
}

// Arrival: a magnet move of more than half a cell lands with a shake, held in every step the
// player stands on its target with the move still flagged (ten steps), and with one landing
// sound and one slam: restarted in each of those steps, ten slams a frame apart would sound as
// one far louder than every other sound of the game.
void arrival(CInstance* self) {
    const bool moving = is(self, var::magnet_movey, 1) || is(self, var::magnet_move, 1);
    if (is(self, var::magnet_movey, 0) && is(self, var::magnet_move, 0)) {
        self->var(var::move_disx) = self->x;
        self->var(var::move_disy) = self->y;
    }
    self->var(var::move_dis) =
        point_distance(num(self, var::move_disx), num(self, var::move_disy), self->x, self->y);
    if (moving && self->get(var::move_targetx) == self->x &&
        self->get(var::move_targety) == self->y && above(self, var::move_dis, 8)) {
        set(oControl, var::screen_shake, 2);
        if (!audio_is_playing(sndMagnet_land)) {
            call(gml_Script_scrSound, self, self, {sndMagnet_land, 1});
        }
        if (!audio_is_playing(sndMagnet_slam)) {
            call(gml_Script_scrSound, self, self, {sndMagnet_slam, 0.5});
        }
    }
}

// At rest, the conveyor test: a belt that can carry the player keeps it from rolling.
void conveyorTest(CInstance* self) {
    const double x = self->x, y = self->y;
    self->var(var::conveyor_underneath) = 0;
    const auto open = [self, x, y](double side) {
        return !place_meeting(self, x + side, y, oSolid) &&
               !place_meeting(self, x + side, y, oCloud_platform);
    };
    if ((place_meeting(self, x, y + 1, oConveyor_left) && open(-1)) ||
        (place_meeting(self, x, y + 1, oConveyor_right) && open(1))) {
        self->var(var::conveyor_underneath) = 1;
    }
}

// A roll towards the cell whose centre is at (px, py) may start. Not into a cell that a block
// is moving into (a belt started it a frame ago and it has not stepped yet): both would end
// there.
bool mayRollTo(CInstance* self, double px, double py, int flag) {
    return collision_point(self, px, py, oSolid, true, true) == noone &&
           collision_point(self, px, py, oCloud_platform, true, true) == noone && G(flag) == 1 &&
           is(self, var::move_delay, 0) && is(self, var::conveyor_underneath, 0) &&
           !instance_exists(oTransition) && !instance_exists(oIntro) &&
           !blockHeadedInto(self, px - 8, py - 8);
}

// At rest, firing: the timer, the hit effect and sound (not again within 15 steps) and the
// beam; swap blocks show no beam.
void fire(CInstance* self) {
    self->var(var::magnet_alarm) = 10;
    self->var(var::magnet_sprite) = sMagnet_pos;
    const bool target = !is(self, var::my_magnet, kNone);
    if (target) {
        const CInstance* m = instance(num(self, var::my_magnet));
        const double cx = m->x + 8, cy = m->y + 8;
        const std::pair<int, double> looks[] = {
            {oMetal_negative, sMagnet_neg}, {oZap_switch, sMagnet_zap}, {oMetal_swap, sBlank}};
        for (const auto& [object, sprite] : looks) {
            if (collision_point(self, cx, cy, object, true, true) != noone) {
                self->var(var::magnet_sprite) = sprite;
            }
        }
    }
    if (is(self, var::magnet_sound_alarm, 0)) {
        if (target) {
            const CInstance* m = instance(num(self, var::my_magnet));
            call(gml_Script_scrEffect, self, self,
                 {m->x, m->y, self->get(var::magnet_sprite), 1.5, 16777215});
            call(gml_Script_scrSound, self, self, {sndMagnet_fire, 1});
            self->var(var::magnet_sound_alarm) = 15;
        } else {
            call(gml_Script_scrSound, self, self, {sndMagnet_empty, 1});
        }
    }
    if (!is(self, var::magnet_sprite, sBlank)) self->var(var::magnet_beam_alarm) = 1;
}

// At rest: the player takes its targets from where it stands, may roll and may fire.
void atRest(CInstance* self, CInstance* other) {
    self->var(var::magnet_move) = 0;
    if (above(self, var::move_delay, 0)) add(self, var::move_delay, -1);
    self->var(var::move_targetx) = self->x;
    self->var(var::move_targety) = self->y;
    self->var(var::dir_target) = self->get(var::dir);
    conveyorTest(self);

    if (mayRollTo(self, self->x + 24, self->y + 8, var::right_input_check)) {
        call(gml_Script_scrPlr_right, self, other);
    }
    if (mayRollTo(self, self->x - 8, self->y + 8, var::left_input_check)) {
        call(gml_Script_scrPlr_left, self, other);
    }
    if (G(var::button2_input_press) == 1 && G(var::player_rounded) == 1 && !busyScreen() &&
        self->get(var::move_targetx) == self->x) {
        fire(self);
    }
}

// Turning: towards the facing being turned to, at most 15 degrees a step.
void turning(CInstance* self) {
    self->var(var::dif) = angle_difference(num(self, var::dir), num(self, var::dir_target));
    const double dif = num(self, var::dif);
    add(self, var::dir, -std::min(gml::abs(dif), 15.0) * gml::sign(dif));
}

// Moving, gravity: 2 px a step while something lies below in the view, 4 px over an open drop.
void gravity(CInstance* self) {
    if (place_meeting(self, self->x, self->y + 1, oSolid) || !is(self, var::cloud_stop, 0) ||
        !(self->get(var::move_targetx) == self->x) || !is(self, var::magnet_movey, 0) ||
        !is(self, var::magnet_alarm, 0)) {
        return;
    }
    if (is(self, var::can_fall, 1)) self->y += 2;
    const double camera = view_camera(0);
    self->var(var::vy_limit) = camera_get_view_y(camera) + camera_get_view_height(camera) - 2;
    const double cx = self->x + 8, top = self->y + 8, bottom = num(self, var::vy_limit);
    if (collision_line(self, cx, top, cx, bottom, oSolid, true, true) == noone &&
        collision_line(self, cx, top, cx, bottom, oCloud_platform, true, true) == noone) {
        self->y += 2;
    }
}

// Moving, up or down under the magnet: stopped under a closed switch gate.
void magnetVertical(CInstance* self) {
    if (!is(self, var::magnet_movey, 1)) return;
    if (self->get(var::move_targety) < self->y) self->y -= 4;
    if (self->get(var::move_targety) > self->y) self->y += 4;
    if (place_meeting(self, self->x, self->y - 4, oSolid) &&
        place_meeting(self, self->x, self->y - 4, oSwitch_block_parent)) {
        self->var(var::move_targety) = self->y;
        self->var(var::magnet_move) = 0;
        self->var(var::magnet_movey) = 0;
    }
    if (is(self, var::magnet_movey, 1) && self->get(var::move_targety) == self->y) {
        self->var(var::magnet_movey) = 0;
    }
}

// Moving sideways: rolls and slides at 2 px a step, magnet moves at 4; a closed switch gate to the
// right cuts a magnet move short on the grid.
void horizontal(CInstance* self) {
    const double speed = num(self, var::mov_spd);
    if (self->get(var::move_targetx) > self->x) self->x += speed;
    if (self->get(var::move_targetx) < self->x) self->x -= speed;
    if (is(self, var::magnet_move, 1) && place_meeting(self, self->x + speed, self->y, oSolid) &&
        place_meeting(self, self->x + speed, self->y, oSwitch_block_parent)) {
        self->var(var::move_targetx) = self->x;
        self->x = gml::round(self->x / 16) * 16;
    }
}

// Moving: falling, the magnet's moves and the roll, ending on the target with a pause.
void moving(CInstance* self) {
    gravity(self);
    self->var(var::mov_spd) = is(self, var::magnet_move, 0) ? 2 : 4;
    magnetVertical(self);
    horizontal(self);
    if (self->get(var::move_targetx) == self->x) {
        self->var(var::turn) = 0;
        self->var(var::move_delay) = 5;
    }
}

// Angle wrap: into [0, 360).
void wrapAngle(CInstance* self, int slot) {
    if (self->get(slot) >= 360) add(self, slot, -360);
    if (self->get(slot) < 0) add(self, slot, 360);
}

// Leaving the screen: the design area's bottom or the view's width kills, for each edge crossed.
void leaveScreen(CInstance* self, CInstance* other) {
    const double width = camera_get_view_width(view_camera(0));
    const bool out[] = {RValue(self->y) >= 180, RValue(self->y) <= -16, RValue(self->x) <= -16,
                        RValue(self->x) >= width};
    for (bool gone : out) {
        if (gone) call(gml_Script_scrPlr_die, self, other);
    }
}

}  // namespace

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oPlr_Create_0) {
    for (int slot : {var::turn, var::dir, var::move_delay, var::magnet_debug, var::magnet_alarm,
                     var::magnet_move, var::magnet_beam_alarm, var::magnet_movey}) {
        self->var(slot) = 0;
    }
    self->var(var::move_targety) = self->y;
    self->var(var::move_targetx) = self->x;
    G(var::right_input_check) = 0;
    G(var::left_input_check) = 0;
    G(var::button2_input_press) = 0;
    self->var(var::canmove) = 1;
    for (int slot :
         {var::polarity, var::white_draw, var::cloud_stop, var::magnet_sound_alarm, var::mag_dis}) {
        self->var(slot) = 0;
    }
    self->var(var::move_disx) = self->x;
    self->var(var::move_disy) = self->y;
    self->var(var::can_fall) = 1;
    self->var(var::xcheck) = 0;
    self->var(var::ycheck) = 0;
    // The turn reads dir_target in every step; a player that starts in the air has had no
    // step at rest to set it yet.
    self->var(var::dir_target) = self->get(var::dir);
}

GML_EVENT(gml_Object_oPlr_Step_0) {
    cloudSupport(self);
    busyTests(self);
    timers(self);
    beamReset(self);
    frontScan(self);
    backScan(self);
    if (is(self, var::magnet_alarm, 0)) self->var(var::neutral_polarity) = self->get(var::polarity);
    pullAndPush(self);
    arrival(self);
    if (!is(self, var::my_magnet, kNone)) set(num(self, var::my_magnet), var::highlight, 1);
    if (is(self, var::turn, 0) && is(self, var::canmove, 1)) atRest(self, other);
    turning(self);
    if (is(self, var::turn, 1)) moving(self);
    wrapAngle(self, var::dir_target);
    wrapAngle(self, var::dir);
    leaveScreen(self, other);
    self->var(var::canmove) = 1;
}

GML_EVENT(gml_Object_oPlr_Other_4) {}

GML_EVENT(gml_Object_oPlr_PreCreate_0) {
    event_inherited(self, other);
}
