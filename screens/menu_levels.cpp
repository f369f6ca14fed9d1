// The level select page of the main menu: the twenty levels of the current world in five
// columns and four rows, completed and locked levels marked, a preview of the selected level
// on a panel in the world's dark colour, and the start of the chosen level through a room
// transition. Keys and the gamepad move a selection; on touch screens a press selects a cell
// and a second press, a press on the preview or a long hold starts it.
#include "core/transition.h"
#include "screens/menu.h"

namespace game::menu {

namespace {

constexpr int kPreviewRegion = 200;
constexpr double kHoldFrames = 50;  // a touch held this long on an open cell starts it
constexpr double kColumns = 5, kRows = 4;

double world() {
    return get(oControl, var::current_world).num();
}

// The footer fades with the page in every frame; in the green world the menu room's second and
// third backgrounds fade with it.
void footer(CInstance* self) {
    const View v = queriedView(self);
    draw_set_alpha(self->get(var::level_alpha).num());
    drawTitle(v, RValue(string_hash_to_newline(self->get(var::world_name).at(world()))));
    drawRule(v);
    if (G(var::on_mobile) == 0) drawHints(self, v, Hints::SelectBackVertical);
    if (world() == 1) {
        call(gml_Script___background_set, self, self, {14, 2, self->get(var::level_alpha)});
        call(gml_Script___background_set, self, self, {14, 3, self->get(var::level_alpha)});
    }
}

void keys(CInstance* self) {
    const struct {
        int press, check, axis;
        double by;
    } moves_[] = {
        {var::right_input_press, var::right_input_check, var::level_selectx, 1},
        {var::left_input_press, var::left_input_check, var::level_selectx, -1},
        {var::up_input_press, var::up_input_check, var::level_selecty, -1},
        {var::down_input_press, var::down_input_check, var::level_selecty, 1},
    };
    for (const auto& m : moves_) {
        if (moves(self, m.press, m.check)) self->var(m.axis) = self->get(m.axis) + m.by;
    }
    if (G(var::button1_input_press) == 1 || self->get(var::touch_button_released).at(666) == 1) {
        self->var(var::state) = "worlds";
    }
}

// Off the right end to the next row, off the left to the row before; rows wrap top to bottom.
void wrap(CInstance* self) {
    if (self->get(var::level_selectx) > kColumns - 1) {
        self->var(var::level_selectx) = 0;
        self->var(var::level_selecty) = self->get(var::level_selecty) + 1;
    }
    if (self->get(var::level_selectx) < 0) {
        self->var(var::level_selectx) = kColumns - 1;
        self->var(var::level_selecty) = self->get(var::level_selecty) - 1;
    }
    if (self->get(var::level_selecty) > kRows - 1) self->var(var::level_selecty) = 0;
    if (self->get(var::level_selecty) < 0) self->var(var::level_selecty) = kRows - 1;
}

// 0 open, 1 completed, 3 locked: a level beyond the highest playable one is locked, ticked or
// not, unless the option opens every level.
void cellLook(CInstance* self, double n) {
    const double w = world();
    self->var(var::ls_img) = 0;
    if (G(var::levels_ticked).at(w, n) == 1) self->var(var::ls_img) = 1;
    if (G(var::levels_complete).at(w) < n && G(var::level_unlock_setting) == 0) {
        self->var(var::ls_img) = 3;
    }
}

bool isSelected(CInstance* self, double i, double j) {
    if (G(var::on_mobile) == 0) {
        return self->get(var::level_selectx) == i && self->get(var::level_selecty) == j;
    }
    return self->get(var::mobile_selectx) == i && self->get(var::mobile_selecty) == j;
}

// The level's room is entered through a transition; the controller learns the level first.
void startLevel(CInstance* self, CInstance* other, double n) {
    set(oControl, var::current_level, n - 1);
    wipeTo(self, other, get(oControl, var::level_array).at(world(), n - 1).num());
}

bool canStart(CInstance* self) {
    return !(self->get(var::ls_img) == 3) && !instance_exists(oTransition) &&
           self->get(var::level_alpha) == 1;
}

void cell(CInstance* self, CInstance* other, double i, double j) {
    self->var(var::lvl_num) = self->get(var::lvl_num) + 1;
    const double n = self->get(var::lvl_num).num();
    self->var(var::sx) = self->get(var::view_centerx) - 142;
    self->var(var::sy) = self->get(var::vy) + 25;
    const double x = self->get(var::sx).num() + 30 * i, y = self->get(var::sy).num() + 28 * j;
    const double vx = self->get(var::view_centerx).num(), vy = self->get(var::vy).num();
    cellLook(self, n);

    bool previewLaid = false;
    if (isSelected(self, i, j)) {
        self->var(var::lockdraw) =
            G(var::level_unlock_setting) == 0 && self->get(var::ls_img) == 3 ? 1 : 0;
        if (self->get(var::lockdraw) == 0) {
            draw_sprite(sLevel_previews0 + world(), n, vx + 20, vy + 42);
            call(gml_Script_scrTouch_region, self, other,
                 {vx + 20, vy + 42, 120, 74, kPreviewRegion});
            previewLaid = true;
        }
    }

    // Back from a level: while the transition uncovers the menu, the selection is that level.
    if (instance_exists(oTransition) && !(get(oTransition, var::intro_alarm) == 1) &&
        get(oControl, var::current_level) == n - 1) {
        self->var(var::level_selectx) = i;
        self->var(var::level_selecty) = j;
        if (G(var::on_mobile) == 1) {
            self->var(var::mobile_selectx) = i;
            self->var(var::mobile_selecty) = j;
        }
    }

    self->var(var::gap) = 30;
    self->var(var::gapy) = 28;
    call(gml_Script_scrTouch_region, self, other, {x, y, 28, 26, n});
    if (self->get(var::touch_button_press).at(n) == 1 && self->get(var::level_alpha) == 1) {
        // A press on another cell selects it; only a later press can start it.
        if (!(self->get(var::mobile_selectx) == i && self->get(var::mobile_selecty) == j)) {
            self->var(var::mobile_select_alarm) = 5;
        }
        self->var(var::mobile_selectx) = i;
        self->var(var::mobile_selecty) = j;
        call(gml_Script_scrSound, self, other, {sndMove, 0.25});
    }

    const double look = self->get(var::ls_img).num();
    if (!isSelected(self, i, j)) {
        draw_sprite(sLevel_buttons, look, x, y);
        draw_set_halign(runner::fa_right);
        draw_set_colour(runner::c_white);
        if (look != 3) draw_text(x + 24, y + 10, RValue(string(n)));
    } else {
        draw_sprite(sLevel_buttons, look + 4, x, y);
        if (look != 3) draw_sprite(sLevel_numbers, n - 1, x, y);
        if (G(var::button2_input_press) == 1 && canStart(self)) startLevel(self, other, n);
    }

    if (canStart(self) && self->get(var::mobile_select_alarm) == 0) {
        const bool pressed = self->get(var::touch_button_press).at(n) == 1;
        const bool held =
            self->get(var::touch_button_check).at(n) == 1 && self->get(var::level_hold_alarm) == 0;
        const bool preview =
            previewLaid && self->get(var::touch_button_press).at(kPreviewRegion) == 1;
        if (pressed || held || preview) startLevel(self, other, n);
    }
}

void page(CInstance* self, CInstance* other) {
    const double w = world();
    if (w > 3) self->var(var::world_page) = 1;
    if (self->get(var::world_page) == 1) self->var(var::world_select) = w - 3;

    if (!mouse_check_button(runner::mb_left)) self->var(var::level_hold_alarm) = kHoldFrames;
    if (mouse_check_button(runner::mb_left) && self->get(var::level_hold_alarm) > 0) {
        self->var(var::level_hold_alarm) = self->get(var::level_hold_alarm) - 1;
    }
    if (self->get(var::mobile_select_alarm) > 0) {
        self->var(var::mobile_select_alarm) = self->get(var::mobile_select_alarm) - 1;
    }

    if (!instance_exists(oTransition) && self->get(var::level_alpha) == 1) keys(self);
    wrap(self);

    const View cam = cameraView();
    self->var(var::view_centerx) = cam.l + cam.w / 2;
    self->var(var::vy) = cam.t;
    self->var(var::vy) = self->get(var::vy) + cam.h / 2 - 90;
    self->var(var::lvl_num) = 0;
    self->var(var::fade_col) = darkWorldColour(w);

    const double panelX = self->get(var::view_centerx).num() + 16;
    const double panelY = self->get(var::vy).num() + 38;
    const double alpha = self->get(var::level_alpha).num();
    draw_sprite_ext(sLevel_panel, 0, panelX, panelY, 1, 1, 0, runner::c_black, 0.4 * alpha);
    draw_sprite_ext(sLevel_panel, 0, panelX, panelY, 1, 1, 0, self->get(var::fade_col).num(),
                    0.5 * alpha);

    for (int j = 0; j < kRows; ++j) {
        for (int i = 0; i < kColumns; ++i) cell(self, other, i, j);
    }
}

}  // namespace

void levelPage(CInstance* self, CInstance* other) {
    footer(self);
    if (!isState(self, "levels")) {
        self->var(var::mobile_selectx) = -1;
        self->var(var::mobile_selecty) = -1;
        self->var(var::level_selectx) = 0;
        self->var(var::level_selecty) = 0;
        return;
    }
    page(self, other);
}

}  // namespace game::menu
