// The main menu oMenu: one object in the menu room whose Draw event runs every page every
// frame. This file holds the controller: the page machine (the string `state` and one alpha per
// page, cross-faded by 0.1 a frame), the key repeat, the key-glyph sheet, the touch back
// button, the hosting of the options and credits screens, and the menu's sounds. The pages are
// in menu_main.cpp, menu_worlds.cpp and menu_levels.cpp.
#include "screens/menu.h"
#include "core/rooms.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace menu {

double anchorRow() {
    const double camera = view_camera(0);
    return camera_get_view_y(camera) + camera_get_view_height(camera) / 2 - 90;
}

bool moves(CInstance* self, int pressFlag, int checkFlag) {
    return G(pressFlag) == 1 || (G(checkFlag) == 1 && self->get(var::scroll_delay) == 0);
}

void drawTitle(const View& v, const RValue& title) {
    draw_set_halign(runner::fa_left);
    draw_text(v.l + 8, v.b() - 20, title);
}

void drawRule(const View& v) {
    draw_line_width(v.l + 7, v.b() - 27, v.r() - 9, v.b() - 27, 4);
}

// Right-aligned from the view's right edge: "back" with its key, then "select" with the confirm
// key and the direction keys that move the selection.
void drawHints(CInstance* self, const View& v, Hints hints) {
    const double glyphs = self->get(var::keyboard_icons).num();
    const double text = v.b() - 20, glyph = v.b() - 18;
    draw_set_halign(runner::fa_right);
    double select = v.r() - 7;  // where "select" ends
    if (hints != Hints::Select) {
        draw_text(v.r() - 7, text, "back");
        draw_sprite(glyphs, 5, v.r() - 43, glyph);
        select = v.r() - 50;
    }
    draw_text(select, text, "select");
    // The confirm key, then the right and left keys, then (on the level page) down and up.
    const double frames[] = {4, 0, 2, 3, 1};
    const int count = hints == Hints::SelectBackVertical ? 5 : 3;
    for (int k = 0; k < count; ++k) draw_sprite(glyphs, frames[k], select - 44 - 12 * k, glyph);
}

bool isState(CInstance* self, const char* page) {
    return self->get(var::state) == page;
}

double darkWorldColour(double world) {
    struct Rgb {
        double r, g, b;
    };
    static constexpr Rgb kDark[] = {{57, 21, 93},  {0, 90, 38}, {0, 82, 170}, {134, 36, 0},
                                    {173, 0, 110}, {120, 0, 0}, {19, 37, 21}, {35, 25, 77}};
    const Rgb& c = kDark[static_cast<int>(std::clamp(std::trunc(world), 0.0, 7.0))];
    return make_color_rgb(c.r, c.g, c.b);
}

void keyGlyphs(CInstance* self) {
    const RValue& method = get(oControl, var::input_method);
    if (method == "WASD") self->var(var::keyboard_icons) = sKeys_wasd;
    if (method == "arrows") self->var(var::keyboard_icons) = sKeys_arrows;
    if (method == "gamepad") self->var(var::keyboard_icons) = sKeys_gamepad;
}

// A held direction repeats 12 frames after its press and every 6 frames after that: the
// counter rests at 13, and reloads with 5 once it has passed 0.
void keyRepeat(CInstance* self) {
    self->var(var::any_check) = 0;
    for (int held : {var::right_input_check, var::left_input_check, var::up_input_check,
                     var::down_input_check}) {
        if (G(held) == 1) self->var(var::any_check) = 1;
    }
    const bool held = self->get(var::any_check) == 1;
    if (!held) self->var(var::scroll_delay) = 13;
    if (held && self->get(var::scroll_delay) >= 0) {
        self->var(var::scroll_delay) = self->get(var::scroll_delay) - 1;
    }
    if (held && self->get(var::scroll_delay) < 0) self->var(var::scroll_delay) = 5;
}

void backButton(CInstance* self, CInstance* other, bool shown) {
    self->var(var::touch_button_released).set(kBackRegion, 0);
    if (!shown) return;
    const View v = cameraView();
    const double w = sprite_get_width(sBack_button);
    self->var(var::bbutton_indent) = 0;
    call(gml_Script_scrTouch_region, self, other, {v.r() - w - 4, v.t, 34, 36, kBackRegion});
    if (flagSet(self, var::touch_button_check, kBackRegion)) self->var(var::bbutton_indent) = 2;
    if (keyboard_check_pressed(runner::vk_backspace)) {
        self->var(var::touch_button_press).set(kBackRegion, 1);
    }
    if (keyboard_check(runner::vk_backspace)) {
        self->var(var::touch_button_check).set(kBackRegion, 1);
    }
    if (keyboard_check_released(runner::vk_backspace)) {
        self->var(var::touch_button_released).set(kBackRegion, 1);
    }
    draw_sprite_ext(sBack_button, 0, v.r() - w, v.t + 4, 1, 1, 0, runner::c_black, 0.5);
    const double indent = self->get(var::bbutton_indent).num();
    draw_sprite_ext(sBack_button, 0, v.r() - w - 2 + indent, v.t + 2 + indent, 1, 1, 0,
                    runner::c_white, 1);
}

namespace {

// The options the options screen edits, each with its tracker.
constexpr struct {
    int tracker, global;
} kOptionTrackers[] = {
    {var::last_sfxvol, var::sfx_volume},      {var::last_music, var::music_volume},
    {var::last_screens, var::screen_setting}, {var::last_fulls, var::fullscreen},
    {var::last_sshake, var::sshake_volume},   {var::last_lunlock, var::level_unlock_setting},
};

}  // namespace

bool optionsChanged(CInstance* self) {
    for (const auto& t : kOptionTrackers) {
        if (!(G(t.global) == self->get(t.tracker))) return true;
    }
    return false;
}

void copyOptionTrackers(CInstance* self) {
    for (const auto& t : kOptionTrackers) self->var(t.tracker) = G(t.global);
}

bool changed(CInstance* self, int tracker, int source) {
    return !(self->get(source) == self->get(tracker));
}

}  // namespace menu

namespace {

using namespace menu;

// The pages in the order of the cross-fade, each with the pages whose alpha must be 0 before
// it rises.
struct Page {
    const char* state;
    int alpha;
    int waitsFor[3];
    int waits;
};
constexpr Page kPages[] = {
    {"main_menu", var::main_menu_alpha, {var::world_alpha, var::quit_alpha, var::options_alpha}, 3},
    {"worlds", var::world_alpha, {var::main_menu_alpha, var::options_alpha, var::level_alpha}, 3},
    {"quit", var::quit_alpha, {var::main_menu_alpha}, 1},
    {"options",
     var::options_alpha,
     {var::main_menu_alpha, var::world_alpha, var::credits_alpha},
     3},
    {"credits", var::credits_alpha, {var::options_alpha}, 1},
    {"levels", var::level_alpha, {var::world_alpha}, 1},
};

// The menu's own change trackers (the options' are shared with the pause menu): each holds its
// source's value at the end of the previous frame.
struct Tracker {
    int tracker;
    int source;
};
constexpr Tracker kTrackers[] = {
    {var::last_main_menu_select, var::main_menu_select},
    {var::last_quit_select, var::quit_select},
    {var::last_options_select, var::options_select},
    {var::last_credits_select, var::credits_select},
    {var::last_world_select, var::world_select},
    {var::last_level_selectx, var::level_selectx},
    {var::last_level_selecty, var::level_selecty},
    {var::last_wpage, var::world_page},
    {var::last_state, var::state},
};

void copyTrackers(CInstance* self) {
    for (const Tracker& t : kTrackers) self->var(t.tracker) = self->get(t.source);
    copyOptionTrackers(self);
}

// Whether the tracked value changed since the previous frame.
bool changed(CInstance* self, int tracker) {
    for (const Tracker& t : kTrackers) {
        if (t.tracker == tracker) return menu::changed(self, t.tracker, t.source);
    }
    return false;
}

// The leaving page fades out first; the arriving page rises once the pages it waits for are out.
void crossFade(CInstance* self) {
    for (const Page& page : kPages) {
        const bool current = isState(self, page.state);
        if (!current && self->get(page.alpha) > 0) {
            self->var(page.alpha) = self->get(page.alpha) - 0.1;
        }
        bool clear = true;
        for (int k = 0; k < page.waits; ++k) {
            if (!(self->get(page.waitsFor[k]) == 0)) clear = false;
        }
        if (current && self->get(page.alpha) < 1 && clear) {
            self->var(page.alpha) = self->get(page.alpha) + 0.1;
        }
    }
}

void optionsScreen(CInstance* self) {
    if (!isState(self, "options") && !isState(self, "credits") &&
        self->get(var::options_alpha) == 0) {
        self->var(var::options_select) = 0;
    }
    draw_set_alpha(self->get(var::options_alpha).num());
    call(gml_Script_scrOptions, self, self);
}

void creditsScreen(CInstance* self) {
    if (!isState(self, "credits") && self->get(var::credits_alpha) == 0) {
        self->var(var::credits_select) = 0;
    }
    draw_set_alpha(self->get(var::credits_alpha).num());
    call(gml_Script_scrCredits, self, self);
}

void play(CInstance* self, double sound) {
    call(gml_Script_scrSound, self, self, {sound, 0.25});
}

// The sounds of every page, from the input flags and what changed since the previous frame.
void sounds(CInstance* self) {
    const bool mobile = G(var::on_mobile) == 1;

    // A selection or an option moved (desktops). The options and credits rows count only while
    // their screen is fully shown, the level cells only while the level page is.
    self->var(var::any_dif) = 0;
    const bool optionsShown = self->get(var::options_alpha) == 1;
    const bool creditsShown = self->get(var::credits_alpha) == 1;
    const bool levelsShown = self->get(var::level_alpha) == 1;
    const struct {
        int tracker;
        bool counts;
    } moved[] = {
        {var::last_main_menu_select, true},       {var::last_quit_select, true},
        {var::last_options_select, optionsShown}, {var::last_credits_select, creditsShown},
        {var::last_world_select, true},           {var::last_level_selectx, levelsShown},
        {var::last_level_selecty, levelsShown},
    };
    for (const auto& m : moved) {
        if (m.counts && changed(self, m.tracker)) self->var(var::any_dif) = 1;
    }
    if (optionsChanged(self)) self->var(var::any_dif) = 1;
    if (self->get(var::any_dif) == 1 && !mobile) play(self, sndMove);

    // A page turn (touch devices).
    if (mobile && changed(self, var::last_wpage)) play(self, sndSelect);

    // A confirm: on the options screen only on its last row, never while a transition runs.
    self->var(var::noselect) = 0;
    if (optionsShown && !(self->get(var::options_select) == 5)) self->var(var::noselect) = 1;
    if (G(var::button2_input_press) == 1 && self->get(var::noselect) == 0 &&
        !audio_is_playing(sndSelect) && !instance_exists(oTransition)) {
        play(self, sndSelect);
    }

    // A back press, anywhere but on the fully shown main page.
    if (!(self->get(var::main_menu_alpha) == 1) &&
        (G(var::button1_input_press) == 1 ||
         flagSet(self, var::touch_button_released, kBackRegion)) &&
        !audio_is_playing(sndBack)) {
        play(self, sndBack);
    }

    // Touch devices: a tap that changed the page or a setting.
    if (mobile && !instance_exists(oTransition)) {
        self->var(var::sel_dif) = 0;
        for (int tracker : {var::last_state, var::last_level_selectx, var::last_level_selecty}) {
            if (changed(self, tracker)) self->var(var::sel_dif) = 1;
        }
        if (optionsChanged(self)) self->var(var::sel_dif) = 1;
        if (self->get(var::sel_dif) == 1 && !audio_is_playing(sndBack)) play(self, sndSelect);
    }
}

}  // namespace

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oMenu_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oMenu_Create_0) {
    self->var(var::state) = "main_menu";
    self->var(var::scroll_delay) = 5;
    countOn(self, var::i, 100, [self](double i) { self->var(var::touch_button_check).set(i, 0); });
    self->var(var::touch_button_check).set(kBackRegion, 0);
    self->var(var::touch_button_press).set(kBackRegion, 0);
    self->var(var::touch_button_released).set(kBackRegion, 0);
    self->var(var::mobile_selectx) = 0;
    self->var(var::mobile_selecty) = 0;
    self->var(var::main_menu_select) = 1;  // "play"
    for (int slot : {var::main_menu_alpha, var::quit_alpha, var::quit_select, var::options_alpha,
                     var::options_select, var::save_alarm}) {
        self->var(slot) = 0;
    }
    countOn(self, var::i, 10, [self](double i) { self->var(var::mobile_option).set(i, 0); });
    for (int slot : {var::credits_select, var::credits_alpha, var::credits_selecty,
                     var::world_select, var::world_alpha}) {
        self->var(slot) = 0;
    }
    self->var(var::link_failed) = -1;  // no credits link has failed to open
    countOn(self, var::i, 100,
            [self](double i) { self->var(var::world_name).set(i, "placeholder not set"); });
    for (int w = 0; w < kWorldCount; ++w) self->var(var::world_name).set(w, kWorldNames[w]);
    self->var(var::world_page) = 0;
    countOn(self, var::i, 100, [self](double i) { self->var(var::button_kind).set(i, "not set"); });
    for (int slot :
         {var::level_selectx, var::level_selecty, var::level_alpha, var::mobile_select_alarm}) {
        self->var(slot) = 0;
    }
    self->var(var::touch_button_press).set(200, 0);
    draw_set_font(fntMain);
    draw_set_colour(runner::c_white);
    self->var(var::level_hold_alarm) = 60;
    self->var(var::keyboard_icons) = sKeys_wasd;
    copyTrackers(self);
}

// The first room holds the controller or a menu; a menu there makes the controller.
GML_EVENT(gml_Object_oMenu_Other_2) {
    if (!instance_exists(oControl)) {
        call(gml_Script_instance_create, self, other, {self->x, self->y, oControl});
    }
}

// The page the menu opens on: the level page when play began inside a level and the menu has
// not been entered since; touch devices never open on the main page.
GML_EVENT(gml_Object_oMenu_Other_4) {
    if (get(oControl, var::start_in_level) == 1) {
        self->var(var::state) = "levels";
        set(oControl, var::start_in_level, 0);
    }
    if (G(var::on_mobile) == 1 && isState(self, "main_menu")) self->var(var::state) = "worlds";
}

GML_EVENT(gml_Object_oMenu_Draw_0) {
    draw_set_colour(runner::c_white);
    drawRule(queriedView(self));
    keyGlyphs(self);
    keyRepeat(self);
    backButton(self, other,
               G(var::on_mobile) == 1 && (isState(self, "levels") || isState(self, "options") ||
                                          isState(self, "credits")));
    sideButtons(self, other);
    crossFade(self);
    mainPage(self, other);
    quitPage(self, other);
    worldPage(self, other);
    levelPage(self, other);
    optionsScreen(self);
    creditsScreen(self);
    sounds(self);
    copyTrackers(self);
}
