// The room transition oTransition and the controller's two restarts. Every room change the
// player causes goes through one wipe: bands in the colour of the world it started in cover
// the view, the room changes while it is covered, and the bands draw back over the new room.
// The wipe is persistent and does all its work in its Draw event.
#include <cmath>
#include <string_view>

#include "core/duties.h"
#include "core/instance_vars.h"
#include "core/prelude.h"
#include "core/rooms.h"
#include "core/timing.h"
#include "core/transition.h"
#include "core/view.h"

namespace game {

namespace {

constexpr double kTransitionDepth = -20000000000000;
constexpr double kKeyR = 82;
constexpr double kStep = timing::kWipeStep;
constexpr double kHoldFrames = timing::kWipeHoldFrames;
constexpr double kChangeAtHold = timing::kWipeChangeAtHold;
constexpr int kBands = 10;  // from each side
constexpr double kBandHeight = 32;
constexpr double kOverhang = 32;  // bands start and end this far outside the view

struct Rgb {
    double r, g, b;
};
constexpr Rgb kPurple{188, 36, 125};
constexpr Rgb kWorldColours[] = {kPurple,        {86, 200, 28}, {0, 167, 248}, {245, 98, 0},
                                 {244, 60, 172}, {178, 0, 3},   {65, 178, 0},  {32, 121, 235}};

double rgb(const Rgb& c) {
    return make_color_rgb(c.r, c.g, c.b);
}

bool isOne(const RValue& v) {
    return v.isNumber() && v == 1;
}

// A restart: a wipe back into the room we are in, kept in the controller's tr.
void restart(CInstance* control) {
    wipeTo(control, control, room());
}

void advance(CInstance* self) {
    if (runner::numbersLess(num(self, var::outro_alarm), 1)) {
        self->var(var::outro_alarm) = num(self, var::outro_alarm) + kStep;
    }
    if (runner::numbersLess(1, num(self, var::outro_alarm))) self->var(var::outro_alarm) = 1;
    const bool covered = self->get(var::outro_alarm) == 1;
    if (covered && runner::numbersLess(0, num(self, var::middle_delay))) {
        self->var(var::middle_delay) = num(self, var::middle_delay) - 1;
    }
    if (covered && self->get(var::middle_delay) == 0 &&
        runner::numbersLess(0, num(self, var::intro_alarm))) {
        self->var(var::intro_alarm) = num(self, var::intro_alarm) - kStep;
    }
    if (runner::numbersLess(num(self, var::intro_alarm), 0)) self->var(var::intro_alarm) = 0;
    if (self->get(var::intro_alarm) == 0) instance_destroy(self);
    if (self->get(var::middle_delay) == kChangeAtHold && room_exists(num(self, var::room_go))) {
        room_goto(num(self, var::room_go));
    }
}

// Twenty bands: rows 64i .. 64i + 31 grow from the left, the rows between from the right, each
// with its tip at the leading end.
void drawBands(CInstance* self, const View& v) {
    const double travel = (v.w + 2 * kOverhang) * num(self, var::rec_x);
    const double colour = num(self, var::trans_color), colour2 = num(self, var::trans_color2);
    for (self->var(var::i) = 0; num(self, var::i) < kBands;
         self->var(var::i) = self->get(var::i) + 1) {
        const double top = v.t + 2 * kBandHeight * num(self, var::i);
        draw_set_colour(colour);
        draw_rectangle(v.l - kOverhang, top, v.l - kOverhang + travel, top + kBandHeight - 1,
                       false);
        draw_sprite_ext(num(self, var::spr), 0, v.l - kOverhang + travel, top, 1, 1, 0, colour, 1);
    }
    for (self->var(var::i) = 0; num(self, var::i) < kBands;
         self->var(var::i) = self->get(var::i) + 1) {
        const double top = v.t + 2 * kBandHeight * num(self, var::i) + kBandHeight;
        draw_set_colour(colour2);
        draw_rectangle(v.l + v.w + kOverhang, top, v.l + v.w + kOverhang - travel,
                       top + kBandHeight - 1, false);
        draw_sprite_ext(num(self, var::spr), 1, v.l + v.w - travel, top, 1, 1, 0, colour2, 1);
    }
}

}  // namespace

void wipeTo(CInstance* self, CInstance* other, double room) {
    self->var(var::tr) =
        call(gml_Script_instance_create, self, other, {self->x, self->y, oTransition});
    set(self->get(var::tr).num(), var::room_go, room);
}

// The R key (read here, whatever the input method) or the restart button, in a level that is
// not being left or finished.
void controlRestartByKey(CInstance* control) {
    const bool asked = keyboard_check_pressed(kKeyR) || isOne(G(var::buttonr_input_press));
    if (asked && room() != kMenuRoom && !instance_exists(oIntro) && !instance_exists(oTransition) &&
        !instance_exists(oWorld_complete) && control->get(var::goal_reach) == 0) {
        restart(control);
    }
}

// After a death with a gamepad, any of its buttons restarts; not once the goal is reached (a
// crushed block sets player_die too, and the finished level would be lost).
void controlRestartByGamepad(CInstance* control) {
    call(gml_Script_scrGamepad_anykey, control, control);
    const RValue& method = control->get(var::input_method);
    if (method.isString() && method.text() == "gamepad" && room() != kMenuRoom &&
        control->get(var::player_die) == 1 && isOne(control->raw(var::gamepad_anykey_press)) &&
        !instance_exists(oTransition) && control->get(var::goal_reach) == 0) {
        restart(control);
    }
}

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oTransition_Create_0) {
    self->var(var::outro_alarm) = 0;
    self->var(var::intro_alarm) = 1;
    self->var(var::middle_delay) = kHoldFrames;
    self->var(var::room_go) = kMenuRoom;
    self->setDepth(kTransitionDepth);
    self->var(var::starting_world) = get(oControl, var::current_world);
    for (self->var(var::i) = 0; num(self, var::i) < 100;
         self->var(var::i) = self->get(var::i) + 1) {
        self->var(var::trans_color_array).set(num(self, var::i), rgb(kPurple));
    }
    for (int w = 0; w < 8; ++w) self->var(var::trans_color_array).set(w, rgb(kWorldColours[w]));
    call(gml_Script_scrSound, self, other, {sndWipe, 0.5});
}

GML_EVENT(gml_Object_oTransition_Draw_0) {
    advance(self);
    draw_set_alpha(1);
    self->var(var::trans_color) =
        self->get(var::trans_color_array).at(std::trunc(num(self, var::starting_world)));
    const double colour = num(self, var::trans_color);
    self->var(var::trans_color2) = static_cast<double>(make_color_hsv(
        color_get_hue(colour), color_get_saturation(colour), color_get_value(colour) - 10));
    if (runner::numbersLess(num(self, var::outro_alarm), 1)) {
        self->var(var::rec_x) = self->get(var::outro_alarm);
    }
    if (runner::numbersLess(num(self, var::intro_alarm), 1)) {
        self->var(var::rec_x) = self->get(var::intro_alarm);
    }
    self->var(var::spr) =
        runner::numbersLess(num(self, var::outro_alarm), 1) ? sWipe_edge_in : sWipe_edge_out;
    drawBands(self, queriedView(self));  // afresh every Draw: the bands follow the camera
    draw_set_alpha(1);
}

GML_EVENT(gml_Object_oTransition_PreCreate_0) {
    event_inherited(self, other);
}
