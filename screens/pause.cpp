// The pause menu oPause, made by the HUD inside a level: a veil in the world's dark colour over
// the running level and four entries in a row (restart, continue, options, quit to menu). It
// hosts the options and credits screens as the main menu does, with their back target
// "pause_menu". Nothing in the level stops: the player and the touch input hold still while a
// pause menu exists. All of it runs in the Draw event; it ends with the room, or fades out and
// goes when continued.
#include "core/hud.h"
#include "core/instance_vars.h"
#include "core/rooms.h"
#include "core/transition.h"
#include "screens/menu.h"

namespace game {

namespace {

using namespace menu;

constexpr const char* kLabels[] = {"restart", "continue", "options", "quit to menu"};
constexpr double kButtonWidth = 68;

// A transition to `room`, unless one is already under way: whatever inputs come together, the
// menu starts one at most.
void go(CInstance* self, CInstance* other, double room) {
    if (!instance_exists(oTransition)) wipeTo(self, other, room);
}

void close(CInstance* self) {
    self->var(var::active) = 0;
}

// The veil and the pause page fade in together when the menu opens and out when it closes;
// once both are out the menu goes (the rest of the frame still runs).
void veil(CInstance* self, const View& v) {
    const bool open = self->get(var::active) == 1;
    if (open && self->get(var::fade_alpha) < 1) add(self, var::fade_alpha, 0.1);
    if (!open && self->get(var::fade_alpha) > 0) add(self, var::fade_alpha, -0.1);
    if (!open && self->get(var::fade_alpha) <= 0) instance_destroy(self);

    const double fade = self->get(var::fade_alpha).num();
    draw_set_alpha(0.8 * fade);
    const double world = get(oControl, var::current_world).num();
    draw_set_colour(self->get(var::fade_color).at(world).num());
    draw_rectangle(v.l, v.t, 1000, 340, false);
    draw_set_colour(runner::c_white);
    draw_set_alpha(fade);
    drawRule(v);
}

void pageFade(CInstance* self) {
    const bool open = self->get(var::active) == 1;
    if (open && self->get(var::pause_alpha) < 1 && self->get(var::options_alpha) == 0 &&
        self->get(var::credits_alpha) == 0 && isState(self, "pause_menu")) {
        add(self, var::pause_alpha, 0.1);
    }
    if ((!open || isState(self, "options")) && self->get(var::pause_alpha) > 0) {
        add(self, var::pause_alpha, -0.1);
    }
    if (!open && self->get(var::pause_alpha) <= 0) instance_destroy(self);
}

void footer(CInstance* self, const View& v) {
    draw_set_alpha(self->get(var::pause_alpha).num());
    draw_set_colour(runner::c_white);
    if (!isState(self, "pause_menu")) return;
    drawTitle(v, "pause menu");
    if (G(var::on_mobile) == 1) return;
    drawHints(self, v, Hints::Select);
    // The restart key works while paused: its glyph, then its name, as far apart as the other
    // hints' keys and words.
    draw_sprite(self->get(var::keyboard_icons).num(), 6, v.r() - 172, v.b() - 18);
    draw_set_halign(runner::fa_left);
    draw_text(v.r() - 154, v.b() - 20, "quick restart");
}

bool chosen(CInstance* self, int entry) {
    return (self->get(var::pause_select) == entry && G(var::button2_input_press) == 1) ||
           flagSet(self, var::touch_button_check, entry);
}

void input(CInstance* self, CInstance* other) {
    const bool mobile = G(var::on_mobile) == 1;
    if (chosen(self, 0)) go(self, other, room());
    if (chosen(self, 1)) close(self);
    if (chosen(self, 2)) self->var(var::state) = "options";
    if (chosen(self, 3) || (mobile && keyboard_check_pressed(runner::vk_backspace))) {
        go(self, other, kMenuRoom);
    }
    if (!instance_exists(oTransition)) {
        if (moves(self, var::right_input_press, var::right_input_check)) {
            add(self, var::pause_select, 1);
        }
        if (moves(self, var::left_input_press, var::left_input_check)) {
            add(self, var::pause_select, -1);
        }
    }
    if (self->get(var::pause_select) > 3) self->var(var::pause_select) = 0;
    if (self->get(var::pause_select) < 0) self->var(var::pause_select) = 3;

    // A touch on continue, options or quit sounds here; restart has the transition's.
    self->var(var::tselect) = 0;
    if (mobile) {
        for (int k = 1; k <= 3; ++k) {
            if (flagSet(self, var::touch_button_check, k)) self->var(var::tselect) = 1;
        }
    }
    if (self->get(var::tselect) == 1) call(gml_Script_scrSound, self, other, {sndSelect, 0.25});

    // The keys that open the menu close it, as does the back key.
    if (pauseKeyPressed() || G(var::button1_input_press) == 1) close(self);
}

// The four entries, centred on the view: on desktops the selected one highlighted and named;
// on touch screens all four named, each its own touch cell.
void page(CInstance* self, CInstance* other) {
    const bool mobile = G(var::on_mobile) == 1;
    const double vxc = self->get(var::vxc).num(), vyc = self->get(var::vyc).num();
    draw_set_halign(runner::fa_center);
    for (int k = 0; k < 4; ++k) {
        const double x = vxc + kButtonWidth * (k - 1);
        if (mobile || self->get(var::pause_select) == k) draw_text(x, vyc + 24, kLabels[k]);
    }
    for (int k = 0; k < 4; ++k) {
        const double x = vxc + kButtonWidth * (k - 1);
        if (mobile) {
            draw_sprite(sPause_buttons, k, x, vyc - 42);
            call(gml_Script_scrTouch_region, self, other, {x - 32, vyc - 42, 64, 64, k});
        } else {
            draw_sprite(sPause_buttons, self->get(var::pause_select) == k ? k + 4 : k, x, vyc - 42);
        }
    }
    if (self->get(var::pause_alpha) == 1 && !instance_exists(oTransition)) input(self, other);
}

// A hosted screen: its selection back to the first once it is out, its fade (in once the
// other pages are out), and the screen itself, every frame at its alpha.
struct Hosted {
    const char* page;
    int alpha, select, waitsFor;
    runner::ScriptFn script;
};

void hosted(CInstance* self, const Hosted& h) {
    const bool current = isState(self, h.page);
    if (!current && self->get(h.alpha) == 0) self->var(h.select) = 0;
    if (!current && self->get(h.alpha) > 0) add(self, h.alpha, -0.1);
    if (current && self->get(h.alpha) < 1 && self->get(var::pause_alpha) == 0 &&
        self->get(h.waitsFor) == 0) {
        add(self, h.alpha, 0.1);
    }
    draw_set_alpha(self->get(h.alpha).num());
    call(h.script, self, self);
}

void sounds(CInstance* self, CInstance* other) {
    auto play = [&](double sound, double volume) {
        call(gml_Script_scrSound, self, other, {sound, volume});
    };
    self->var(var::any_dif) = 0;
    if (changed(self, var::last_pause_select, var::pause_select) ||
        (self->get(var::options_alpha) == 1 &&
         changed(self, var::last_options_select, var::options_select)) ||
        (self->get(var::credits_alpha) == 1 &&
         changed(self, var::last_credits_select, var::credits_select)) ||
        optionsChanged(self)) {
        self->var(var::any_dif) = 1;
    }
    if (self->get(var::any_dif) == 1) play(sndMove, 0.25);

    // A confirm on the options list sounds only on its last row, the credits.
    self->var(var::noselect) = 0;
    if (self->get(var::options_alpha) == 1 && !(self->get(var::options_select) == 5)) {
        self->var(var::noselect) = 1;
    }
    if (G(var::button2_input_press) == 1 && self->get(var::noselect) == 0 &&
        !audio_is_playing(sndSelect)) {
        play(sndSelect, 0.5);
    }
    // Back from the options or the credits; closing the menu itself is silent.
    if (!(self->get(var::pause_alpha) == 1) &&
        (G(var::button1_input_press) == 1 ||
         flagSet(self, var::touch_button_released, kBackRegion)) &&
        !audio_is_playing(sndBack)) {
        play(sndBack, 0.5);
    }
}

void copyTrackers(CInstance* self) {
    self->var(var::last_pause_select) = self->get(var::pause_select);
    self->var(var::last_options_select) = self->get(var::options_select);
    self->var(var::last_credits_select) = self->get(var::credits_select);
    copyOptionTrackers(self);
}

}  // namespace

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oPause_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oPause_Create_0) {
    self->var(var::pause_alpha) = 0;
    self->var(var::fade_alpha) = 0;
    self->var(var::pause_select) = 1;  // "continue"
    self->var(var::active) = 1;
    self->var(var::touch_button_press).set(menu::kBackRegion, 0);
    countOn(self, var::i, 100, [self](double i) { self->var(var::fade_color).set(i, 0); });
    for (int w = 0; w < 8; ++w) self->var(var::fade_color).set(w, menu::darkWorldColour(w));
    countOn(self, var::i, 100, [self](double i) { self->var(var::touch_button_check).set(i, 0); });
    self->setDepth(-100000);
    self->var(var::scroll_delay) = 10;
    self->var(var::state) = "pause_menu";
    for (int slot : {var::options_alpha, var::options_select, var::save_alarm}) self->var(slot) = 0;
    countOn(self, var::i, 10, [self](double i) { self->var(var::mobile_option).set(i, 0); });
    for (int slot : {var::credits_select, var::credits_selecty, var::credits_alpha}) {
        self->var(slot) = 0;
    }
    self->var(var::link_failed) = -1;  // no credits link has failed to open
    self->var(var::keyboard_icons) = sKeys_wasd;
    copyTrackers(self);
}

GML_EVENT(gml_Object_oPause_Draw_0) {
    menu::keyGlyphs(self);
    const View v = cameraView();
    self->var(var::vx) = v.l;
    self->var(var::vy) = v.t;
    self->var(var::vw) = v.w;
    self->var(var::vh) = v.h;
    self->var(var::vxc) = v.l + v.w / 2 - 34;
    self->var(var::vyc) = v.t + v.h / 2;
    self->var(var::button_width) = kButtonWidth;
    menu::keyRepeat(self);
    veil(self, v);
    pageFade(self);
    footer(self, v);
    menu::backButton(self, other, G(var::on_mobile) == 1 && !menu::isState(self, "pause_menu"));
    if (menu::isState(self, "pause_menu")) page(self, other);
    hosted(self, {"options", var::options_alpha, var::options_select, var::credits_alpha,
                  gml_Script_scrOptions});
    hosted(self, {"credits", var::credits_alpha, var::credits_select, var::options_alpha,
                  gml_Script_scrCredits});
    draw_set_alpha(1);
    sounds(self, other);
    copyTrackers(self);
}
