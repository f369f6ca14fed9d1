// The intro oIntro: the first thing the player sees. It plays over the room of the saved level
// with the camera pushed one view width aside: a logo, then the title with a prompt. A key,
// button, click or tap on the title ends it one of two ways: when the last save was made in
// play, the title fades and the camera slides onto the level; otherwise a transition takes the
// game to the menu. All of it runs in the Draw event.
#include "screens/intro.h"

#include <algorithm>
#include <cmath>

#include "core/instance_vars.h"
#include "core/prelude.h"
#include "core/rooms.h"
#include "core/transition.h"

namespace game {

namespace {

constexpr double kIntroDepth = -100000;
constexpr double kStages = 10;  // the stage tables' length
constexpr double kLastStage = kStages - 1;
constexpr double kFade = 0.025;      // of a stage's picture and of the prompt, per frame
constexpr double kSlideStep = 0.02;  // of the slide onto the level, per frame

double stage(CInstance* self) {
    return num(self, var::stage);
}

const RValue& entry(CInstance* self, int table, double index) {
    return self->get(table).at(index);
}

// Presses raise the stage; past the last entry of the tables it stays on the last, since from
// the ending on only "above 1" matters.
void nextStage(CInstance* self) {
    self->var(var::stage) = std::min(stage(self) + 1, kLastStage);
}

// A click or touch, any key, or any gamepad button, pressed this frame.
bool anyInput(CInstance* self) {
    return mouse_check_button_pressed(runner::mb_left) ||
           keyboard_check_pressed(runner::vk_anykey) || self->get(var::gamepad_anykey_press) == 1;
}

// Only the current stage fades in, and only once the one before it is out; the others fade out.
void crossFade(CInstance* self) {
    countOn(self, var::i, kStages, [self](double i) {
        self->var(var::previous_alpha) = 1;
        if (i > 0 && entry(self, var::stage_alpha, i - 1) > 0) self->var(var::previous_alpha) = 0;
        const RValue& alpha = entry(self, var::stage_alpha, i);
        if (runner::numbersEqual(i, stage(self))) {
            if (alpha < 1 && self->get(var::previous_alpha) == 1) {
                self->var(var::stage_alpha).set(i, alpha + kFade);
            }
        } else if (alpha > 0) {
            self->var(var::stage_alpha).set(i, alpha - kFade);
        }
    });
}

// The logo holds for its delay, which input cuts short once the no-skip time is over; the
// title waits for input however long it takes.
void advance(CInstance* self) {
    const bool input = anyInput(self);
    if (!runner::numbersEqual(stage(self), 1)) {
        const double s = stage(self);
        if (entry(self, var::stage_alpha, s) == 1 && entry(self, var::stage_delay, s) > 0) {
            self->var(var::stage_delay).set(s, entry(self, var::stage_delay, s) - 1);
        }
        if (input && self->get(var::noskip_dev) == 0) self->var(var::stage_delay).set(s, 0);
        if (entry(self, var::stage_delay, s) == 0) nextStage(self);
    }
    if (runner::numbersEqual(stage(self), 1) && entry(self, var::stage_alpha, 1) == 1 && input) {
        self->var(var::stage) = 2;
    }
}

void drawPrompt(CInstance* self) {
    const double x = num(self, var::drawx), y = num(self, var::drawy);
    draw_set_alpha(num(self, var::press_alpha));
    if (G(var::on_mobile) == 0) {
        const bool pad = get(oControl, var::input_method) == "gamepad";
        draw_text(x, y + 51, pad ? "press any button" : "press any key");
        return;
    }
    self->var(var::finger_img) = self->get(var::finger_img) + 0.25;
    if (self->get(var::finger_img) > sprite_get_number(sFinger_tap)) self->var(var::finger_img) = 0;
    draw_sprite(sFinger_tap, std::floor(num(self, var::finger_img)), x - 22,
                y + 42 - num(self, var::y_up) + 2);
}

}  // namespace

void enterRoomReadyToPlay(runner::Runtime& rt, int room) {
    CInstance* control = rt.resolve(oControl);
    const bool level = isLevelRoom(room);
    if (control && level) {
        control->var(var::current_world) = worldOf(room);
        control->var(var::current_level) = levelOf(room);
    }
    rt.gotoRoom(room);
    rt.settleRoomChange();
    rt.with(oIntro, nullptr, nullptr,
            [&](CInstance* intro, CInstance*) { rt.destroyInstance(intro); });
    if (control) {
        control->var(var::intro_offset) = 0;
        if (level) control->var(var::start_in_level) = 1;
    }
}

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oIntro_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oIntro_Create_0) {
    self->var(var::stage) = 0;
    countOn(self, var::i, kStages, [self](double i) {
        self->var(var::stage_alpha).set(i, 0);
        self->var(var::stage_delay).set(i, 100);
    });
    self->var(var::start_delay) = 25;
    self->var(var::noskip_dev) = 60;
    self->var(var::press_alpha) = 0;
    self->var(var::finger_img) = 0;
    self->var(var::intro_offset_fraction) = 1;
    self->var(var::offset_amount) = camera_get_view_width(view_camera(0));
    self->setDepth(kIntroDepth);
    set(oControl, var::intro_offset, self->get(var::offset_amount));
}

GML_EVENT(gml_Object_oIntro_Draw_0) {
    const double camera = view_camera(0);
    self->var(var::drawx) = camera_get_view_x(camera) + camera_get_view_width(camera) / 2;
    self->var(var::drawy) = camera_get_view_y(camera) + camera_get_view_height(camera) / 2;

    // A click or touch on a fully shown stage moves on at once.
    if (entry(self, var::stage_alpha, stage(self)) == 1 &&
        mouse_check_button_pressed(runner::mb_left) && stage(self) < 8) {
        nextStage(self);
    }
    for (int counter : {var::noskip_dev, var::start_delay}) {
        if (self->get(counter) > 0) self->var(counter) = self->get(counter) - 1;
    }
    if (self->get(var::start_delay) == 0) crossFade(self);
    const bool toMenu = G(var::in_level_load) == 0;
    if (toMenu && stage(self) > 1) self->var(var::stage_alpha).set(1, 1);  // the title stays up
    call(gml_Script_scrGamepad_anykey, self, other);
    advance(self);

    const double x = num(self, var::drawx), y = num(self, var::drawy);
    draw_set_alpha(entry(self, var::stage_alpha, 0).num());
    draw_sprite(sIntro_logo, 0, x, y);
    draw_set_colour(runner::c_white);
    draw_set_halign(runner::fa_center);

    if (entry(self, var::stage_alpha, 1) == 1 && self->get(var::press_alpha) < 1) {
        self->var(var::press_alpha) = self->get(var::press_alpha) + kFade;
    }
    if (!runner::numbersEqual(stage(self), 1) && self->get(var::press_alpha) > 0) {
        self->var(var::press_alpha) = self->get(var::press_alpha) - kFade;
    }
    self->var(var::y_up) = G(var::on_mobile) == 1 ? 8 : 0;
    draw_set_alpha(entry(self, var::stage_alpha, 1).num());
    draw_sprite(sTitle, 0, x, y - 62 - num(self, var::y_up));
    drawPrompt(self);

    // Resume: once the title is out, the camera slides onto the level; play goes on there.
    if (!toMenu && self->get(var::intro_offset_fraction) > 0 && stage(self) > 1 &&
        entry(self, var::stage_alpha, 1) == 0) {
        self->var(var::intro_offset_fraction) = self->get(var::intro_offset_fraction) - kSlideStep;
    }
    self->var(var::offset_ease) = call(gml_Script_easeOutCubic, self, other,
                                       {self->get(var::intro_offset_fraction), 0, 1, 1});
    set(oControl, var::intro_offset, self->get(var::offset_ease) * self->get(var::offset_amount));
    if (get(oControl, var::intro_offset) == 0) {
        set(oControl, var::start_in_level, 1);
        instance_destroy(self);
    }

    // To the menu, through one transition.
    if (toMenu && stage(self) > 1 && !instance_exists(oTransition)) {
        wipeTo(self, other, kMenuRoom);
    }
    if (room() == kMenuRoom) {
        set(oControl, var::intro_offset, 0);
        instance_destroy(self);
    }
}
