// The controller's Draw event, the HUD: the touch restart and pause buttons, the desktop pause
// keys, the level banner, the death prompt and the secrets counter, drawn over everything but the
// room transition.
#include "core/hud.h"

#include "core/instance_vars.h"
#include "core/prelude.h"
#include "core/rooms.h"
#include "core/view.h"

namespace game {

namespace {

constexpr int kRestartRegion = 16;
constexpr int kPauseRegion = 32;
constexpr double kTouchButtonSize = 32;
constexpr double kNotchOffset = 16;  // the notched phone's screen edge hides the corner
constexpr double kNotchedWidth = 2436, kNotchedHeight = 1125;
constexpr int kPauseKey = 'P';

double createAtSelf(CInstance* self, CInstance* other, int object) {
    return call(gml_Script_instance_create, self, other, {self->x, self->y, object}).num();
}

// A button with its shadow: the shadow stays put while the button sinks by `indent` when held.
void drawButton(double sprite, double x, double y, double indent) {
    draw_sprite_ext(sprite, 0, x + 2, y + 2, 1, 1, 0, runner::c_black, 0.5);
    draw_sprite(sprite, 0, x + indent, y + indent);
}

void touchButtons(CInstance* self, CInstance* other, const View& view) {
    self->var(var::iphonex_offset) = notchOffset();

    // Restart, at any time of play.
    self->var(var::drawx) = view.l + 4 + self->get(var::iphonex_offset).num();
    self->var(var::drawy) = view.t + 4;
    call(gml_Script_scrTouch_region, self, other,
         {self->get(var::drawx), self->get(var::drawy), kTouchButtonSize, kTouchButtonSize,
          kRestartRegion});
    self->var(var::rbutton_indent) = flagSet(self, var::touch_button_check, kRestartRegion) ? 1 : 0;
    if (flagSet(self, var::touch_button_released, kRestartRegion) &&
        !instance_exists(oTransition) && !instance_exists(oWorld_complete) &&
        self->get(var::goal_reach) == 0) {
        self->var(var::tr) = createAtSelf(self, other, oTransition);
        set(self->get(var::tr).num(), var::room_go, room());
    }

    // After a death, once the prompt has faded in, the button blinks between its two looks.
    if (self->get(var::player_die) == 1 && self->get(var::player_die_alpha) == 1) {
        self->var(var::restart_button_img) = self->get(var::restart_button_img) + 0.05;
    }
    if (self->get(var::restart_button_img) > 2) self->var(var::restart_button_img) = 0;
    self->var(var::restart_spr) = floor(self->get(var::restart_button_img).num()) == 1
                                      ? sRestart_button_blink
                                      : sRestart_button;
    drawButton(self->get(var::restart_spr).num(), self->get(var::drawx).num(),
               self->get(var::drawy).num(), self->get(var::rbutton_indent).num());

    // Pause, also after a death; Backspace stands in for it.
    self->var(var::pbutton_indent) = 0;
    self->var(var::drawx) = view.l + view.w - sprite_get_width(sPause_button) - 2;
    self->var(var::drawy) = view.t + 2;
    call(gml_Script_scrTouch_region, self, other,
         {self->get(var::drawx), self->get(var::drawy), kTouchButtonSize, kTouchButtonSize,
          kPauseRegion});
    if (flagSet(self, var::touch_button_check, kPauseRegion)) self->var(var::pbutton_indent) = 2;
    if ((flagSet(self, var::touch_button_released, kPauseRegion) ||
         keyboard_check_pressed(runner::vk_backspace)) &&
        !instance_exists(oTransition)) {
        createAtSelf(self, other, oPause);
        call(gml_Script_scrSound, self, other, {sndSelect, 0.25});
    }
    drawButton(sPause_button, self->get(var::drawx).num(), self->get(var::drawy).num(),
               self->get(var::pbutton_indent).num());
}

void desktopPause(CInstance* self, CInstance* other) {
    self->var(var::pause_press) = 0;
    if (pauseKeyPressed()) self->var(var::pause_press) = 1;
    if (self->get(var::pause_press) == 1) {
        call(gml_Script_scrSound, self, other, {sndSelect, 0.5});
        createAtSelf(self, other, oPause);
    }
}

// The world's name and the level number, fading out once the level is under way. It travels
// with the level while the intro slides the view onto it. A pause menu puts its page's title
// where the banner stands, so the banner goes on fading unseen while one is up.
void levelBanner(CInstance* self, const View& view) {
    if (self->get(var::levelname_alpha) > 0 && !instance_exists(oTransition) &&
        !instance_exists(oIntro)) {
        self->var(var::levelname_alpha) = self->get(var::levelname_alpha) - 0.05;
    }
    if (self->get(var::levelname_alpha) > 1 && instance_exists(oPause)) {
        self->var(var::levelname_alpha) = 1;
    }
    self->var(var::drawx) = view.l + 8;
    self->var(var::drawy) = view.t + view.h - 19;
    draw_set_halign(runner::fa_left);
    draw_set_alpha(self->get(var::levelname_alpha).num());
    draw_set_colour(runner::c_white);
    const RValue& world = self->get(var::current_world);
    if (!instance_exists(oPause)) {
        draw_text(self->get(var::drawx).num() - self->get(var::intro_offset).num(),
                  self->get(var::drawy).num(),
                  string(self->get(var::lname).at(world.num())) + " " +
                      string(self->get(var::current_level) + 1) + "/20");
    }
    draw_set_alpha(1);
}

// After a death: on touch screens a highlight over the restart button, on desktops a line of
// text naming the restart key of the device in use.
void deathPrompt(CInstance* self, CInstance* other, const View& view) {
    if (self->get(var::player_die_alpha) < 1) {
        self->var(var::player_die_alpha) = self->get(var::player_die_alpha) + 0.1;
    }
    const double alpha = self->get(var::player_die_alpha).num();
    draw_set_alpha(alpha);
    if (os_type() == runner::os_ios || os_type() == runner::os_android ||
        self->get(var::mobile_test) == 1) {
        for (self->var(var::i) = 0; self->get(var::i).num() < 5;
             self->var(var::i) = self->get(var::i) + 1) {
            draw_sprite_ext(sRestart_highlight, self->get(var::i).num(),
                            view.l + 12 + self->get(var::iphonex_offset).num(), view.t + 12, 1, 1,
                            0, runner::c_white, alpha / 5);
        }
    }
    if (G(var::on_mobile) == 0) {
        self->var(var::str) =
            self->get(var::input_method) == "gamepad" ? "press y to restart" : "press r to restart";
        draw_set_halign(runner::fa_left);
        auto viewGet = [&](double what) {
            return call(gml_Script___view_get, self, other, {what, 0}).num();
        };
        draw_text(viewGet(0) + 8, viewGet(1) + viewGet(3) - 20, self->get(var::str));
    }
    draw_set_alpha(1);
}

// The number of secrets found, shown for a while after one is collected.
void secretsCounter(CInstance* self, const View& view) {
    if (self->get(var::secret_draw) > 0) {
        self->var(var::secret_draw) = self->get(var::secret_draw) - 0.1;
    }
    draw_set_alpha(self->get(var::secret_draw).num());
    draw_set_halign(runner::fa_center);
    self->var(var::secret_num) = 0;
    for (self->var(var::i) = 0; self->get(var::i).num() < 8;
         self->var(var::i) = self->get(var::i) + 1) {
        if (G(var::secret_collect).at(self->get(var::i).num()) == 1) {
            self->var(var::secret_num) = self->get(var::secret_num) + 1;
        }
    }
    draw_text(view.l + view.w / 2, view.t + 8, string(self->get(var::secret_num)) + "/8");
    draw_set_alpha(1);
}

}  // namespace

double notchOffset() {
    const bool notched = display_get_width() == kNotchedWidth &&
                         display_get_height() == kNotchedHeight && os_type() == runner::os_ios;
    const bool simulated =
        G(var::simulate_w) == kNotchedWidth && G(var::simulate_h) == kNotchedHeight;
    return notched || simulated ? kNotchOffset : 0;
}

bool pauseKeyPressed() {
    return keyboard_check_pressed(kPauseKey) || keyboard_check_pressed(runner::vk_escape) ||
           gamepad_button_check_pressed(0, runner::gp_start);
}

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oControl_Draw_0) {
    // The highlight reads the notch offset, which the touch buttons set; until they first run
    // (only while the intro is on at start-up) there is no notch to allow for.
    if (self->var(var::iphonex_offset).isUnset()) self->var(var::iphonex_offset) = 0;

    const View view = cameraView();  // shake and intro slide included
    const double here = room();
    const bool inMenu = here == kMenuRoom;
    const bool inLevel = !inMenu && here != kWorldCompleteRoom;

    if (inLevel && G(var::on_mobile) == 1 && !instance_exists(oPause) && !instance_exists(oIntro)) {
        touchButtons(self, other, view);
    }
    if (inLevel && (os_type() == runner::os_macosx || os_type() == runner::os_windows) &&
        self->get(var::player_die) == 0 && !instance_exists(oPause) &&
        !instance_exists(oTransition) && !instance_exists(oIntro)) {
        desktopPause(self, other);
    }
    if (!inMenu) levelBanner(self, view);
    if (!inMenu && self->get(var::player_die) == 1 && !instance_exists(oPause)) {
        deathPrompt(self, other, view);
    }
    secretsCounter(self, view);

    call(gml_Script_scrScreenSizeTest, self, other);
    draw_set_colour(runner::c_white);
    draw_set_halign(runner::fa_left);
}
