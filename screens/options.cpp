// The options screen scrOptions: the volumes, the screen size, screen shake and the switch that
// opens every level, and the way to the credits. A script without an object: its host (the
// main menu or the pause menu) calls it every frame with itself as self, keeps what lasts in
// its own variables, fades the page through its `options_alpha` and plays the sounds. Desktops
// get a list of six rows driven by keys and the gamepad; touch screens five cells that toggle
// when tapped.
#include "core/save_store.h"
#include "screens/menu.h"

namespace game {

namespace {

using namespace menu;

constexpr int kCreditsRow = 5;

// The desktop rows that edit an option, each clamped to its range.
struct Row {
    const char* label;
    int option;
    double high;
};
constexpr Row kRows[] = {{"music volume", var::music_volume, 10},
                         {"sfx volume", var::sfx_volume, 10},
                         {"screen size", var::screen_setting, 4},
                         {"screen shake", var::sshake_volume, 1},
                         {"levels unlocked", var::level_unlock_setting, 1}};

// The touch cells: four toggles and the way to the credits.
struct Cell {
    const char* label;
    int option;  // -1: the credits
    double on;   // the value the cell toggles to from 0
    double labelRise;
};
constexpr Cell kCells[] = {{"music", var::music_volume, 10, -2},
                           {"sfx", var::sfx_volume, 10, -2},
                           {"screen#shake", var::sshake_volume, 1, 4},
                           {"unlock#levels", var::level_unlock_setting, 1, 4},
                           {"credits", -1, 0, 8}};

bool fullyShown(CInstance* self) {
    return self->get(var::options_alpha) == 1;
}

void leave(CInstance* self, const char* page) {
    self->var(var::state) = instance_exists(oPause) ? "pause_menu" : page;
}

// The window follows the screen setting while the page is fully shown (desktops only). A key
// still held from the change that crossed between windowed and full screen holds the switch
// back until it is let go.
void applyScreenSize(CInstance* self) {
    if (os_type() != runner::os_macosx && os_type() != runner::os_windows) return;
    const RValue& setting = G(var::screen_setting);
    if (setting < 4 && G(var::screen_size_test) == 0) {
        if (window_get_fullscreen() && !keyboard_check(runner::vk_left) && !keyboard_check('A')) {
            window_set_fullscreen(false);
        }
        setWindowScale(self);
    }
    if (setting == 4 && !window_get_fullscreen() && !keyboard_check(runner::vk_right) &&
        !keyboard_check('D')) {
        window_set_fullscreen(true);
    }
}

void desktopFooter(CInstance* self, const View& v) {
    const double glyphs = self->get(var::keyboard_icons).num();
    const double text = v.b() - 20, glyph = v.b() - 18;
    draw_set_halign(runner::fa_right);
    draw_set_colour(runner::c_white);
    draw_text(v.r() - 7, text, "back");
    draw_sprite(glyphs, 5, v.r() - 43, glyph);
    draw_text(v.r() - 50, text, "adjust");
    draw_sprite(glyphs, 0, v.r() - 97, glyph);
    draw_sprite(glyphs, 2, v.r() - 109, glyph);
    draw_text(v.r() - 116, text, "select");
    draw_sprite(glyphs, 3, v.r() - 160, glyph);
    draw_sprite(glyphs, 1, v.r() - 172, glyph);
}

// Returns whether it saved.
bool desktopInput(CInstance* self) {
    bool saved = false;
    if (self->get(var::save_alarm) > 0) self->var(var::save_alarm) = self->get(var::save_alarm) - 1;
    if (self->get(var::save_alarm) == 0) {
        call(gml_Script_scrSave, self, self);
        self->var(var::save_alarm) = 6;
        saved = true;
    }
    if (G(var::button1_input_press) == 1 ||
        flagSet(self, var::touch_button_released, kBackRegion)) {
        leave(self, "main_menu");
    }

    if (moves(self, var::down_input_press, var::down_input_check)) {
        self->var(var::options_select) = self->get(var::options_select) + 1;
    }
    if (moves(self, var::up_input_press, var::up_input_check)) {
        self->var(var::options_select) = self->get(var::options_select) - 1;
    }
    if (self->get(var::options_select) > kCreditsRow) self->var(var::options_select) = 0;
    if (self->get(var::options_select) < 0) self->var(var::options_select) = kCreditsRow;

    // Left and right act on their press only: a held key changes a value once.
    for (int k = 0; k < kCreditsRow; ++k) {
        if (!(self->get(var::options_select) == k)) continue;
        if (G(var::left_input_press) == 1) G(kRows[k].option) = G(kRows[k].option) - 1;
        if (G(var::right_input_press) == 1) G(kRows[k].option) = G(kRows[k].option) + 1;
    }
    for (const Row& row : kRows) G(row.option) = clamp(G(row.option).num(), 0, row.high);
    return saved;
}

void desktopList(CInstance* self, const View& v) {
    const double vx = v.l, vy = v.t + 1, start = 33;
    const double s = self->get(var::options_select).num();
    draw_set_halign(runner::fa_left);
    draw_sprite(sOptions_marker, runner::numbersEqual(s, 3) ? 1 : 0, vx + 8, vy + 8 + 22 * s);
    draw_set_colour(runner::c_white);
    draw_rectangle(vx, vy + 8 + 22 * s, vx + 7, vy + 31 + 22 * s, false);
    draw_rectangle(vx + v.w - 8, vy + 8 + 22 * s, vx + v.w, vy + 31 + 22 * s, false);

    for (int k = 0; k <= kCreditsRow; ++k) {
        draw_text(vx + 16, vy + 13 + 22 * k, k < kCreditsRow ? kRows[k].label : "view credits");
    }
    // The volumes: ten segments, filled up to the value (the empty ones drawn first).
    for (int k = 0; k < 2; ++k) {
        const double volume = G(kRows[k].option).num();
        const double x = vx + 97 + start + 29, y = vy + 14 + 22 * k;
        for (int i = 0; i < 10; ++i) {
            if (!runner::numbersLess(i, volume)) draw_sprite(sVolume_bar, 1, x + 8 * i, y);
        }
        for (int i = 0; i < 10; ++i) {
            if (runner::numbersLess(i, volume)) draw_sprite(sVolume_bar, 0, x + 8 * i, y);
        }
    }
    // The five screen sizes and the two on/off switches, the current value highlighted.
    const double setting = G(var::screen_setting).num();
    for (int i = 0; i < 5; ++i) {
        const double frame = runner::numbersEqual(i, setting) ? 5 + i : i;
        draw_sprite(sScreen_size, frame, vx + 97 + start + 19 * i, vy + 57);
    }
    for (int k = 3; k < kCreditsRow; ++k) {
        const double value = G(kRows[k].option).num();
        for (int i = 0; i < 2; ++i) {
            const double frame = runner::numbersEqual(i, value) ? 2 + i : i;
            draw_sprite(sOption_onoff, frame, vx + 97 + start + 47 + 23 * i,
                        vy + 79 + 22 * (k - 3));
        }
    }
    if (runner::numbersEqual(s, kCreditsRow)) {
        draw_text(vx + start + 146, vy + 123, "press");
        draw_sprite(self->get(var::keyboard_icons).num(), 4, vx + start + 176, vy + 125);
        // Taken whatever the page's alpha.
        if (G(var::button2_input_press) == 1) self->var(var::state) = "credits";
    }
}

void touchLayout(CInstance* self, CInstance* other, const View& v) {
    const double vxc = v.l + v.w / 2, vyc = v.t - 4 + v.h / 2;
    // Only off and full are offered: a volume between (from a desktop's save) becomes full.
    for (int volume : {var::music_volume, var::sfx_volume}) {
        if (!(G(volume) == 0) && !(G(volume) == 10)) G(volume) = 10;
    }
    for (int c = 0; c < 4; ++c) {
        self->var(var::mobile_option).set(c, G(kCells[c].option) == kCells[c].on ? 1 : 0);
    }

    if (isState(self, "options")) {
        for (int c = 0; c < 5; ++c) {
            const double x = vxc - 150 + 60 * c;
            if (kCells[c].option < 0) {
                draw_sprite(sMobile_credits, 0, x, vyc - 42);
            } else {
                const bool on = self->get(var::mobile_option).at(c) == 1;
                draw_sprite(on ? sMobile_option_on : sMobile_option_off, c, x, vyc - 42);
            }
            draw_set_halign(runner::fa_center);
            draw_set_colour(runner::c_white);
            draw_text(x + 30, vyc + 35 - kCells[c].labelRise,
                      string_hash_to_newline(kCells[c].label));
            call(gml_Script_scrTouch_region, self, other, {x, vyc - 52, 60, 100, c});
        }
    }

    if (!fullyShown(self)) return;
    if (flagSet(self, var::touch_button_released, kBackRegion)) leave(self, "worlds");
    // A tap toggles between off and on.
    for (int c = 0; c < 4; ++c) {
        const int option = kCells[c].option;
        if (flagSet(self, var::touch_button_press, c)) G(option) = G(option) + kCells[c].on;
        if (G(option) > kCells[c].on) G(option) = 0;
    }
    if (flagSet(self, var::touch_button_check, 4)) self->var(var::state) = "credits";
}

}  // namespace

}  // namespace game

using namespace game;

GML_SCRIPT(gml_Script_scrOptions) {
    const View v = queriedView(self);
    const bool desktop = G(var::on_mobile) == 0;
    draw_set_halign(runner::fa_left);
    draw_set_colour(runner::c_white);
    draw_text(v.l + 8, v.b() - 20, string_hash_to_newline("options"));

    if (fullyShown(self)) applyScreenSize(self);
    bool saved = false;
    if (desktop) {
        desktopFooter(self, v);
        if (fullyShown(self)) saved = desktopInput(self);
        desktopList(self, v);
    } else {
        touchLayout(self, other, v);
    }

    // An option changed in the last frames before the page is left reaches the file too.
    if (fullyShown(self) && !menu::isState(self, "options") && !saved) {
        call(gml_Script_scrSave, self, self);
    }
}
