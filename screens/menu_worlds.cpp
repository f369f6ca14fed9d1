// The world select page of the main menu: the eight worlds on two pages of five cells, one
// cell of each page turning to the other. Locked worlds are marked, open ones show their
// progress out of 20, and on desktops the selection sets the world shown behind the menu.
#include "screens/menu.h"

namespace game::menu {

namespace {

constexpr double kCells = 5;

// Cell i of the shown page stands for world i + 3 x page (the page-turn cells too).
double worldOf(CInstance* self, double cell) {
    return cell + 3 * self->get(var::world_page).num();
}

// What a cell is: a world, a locked world, or a page turn; later rules win.
void cellKind(CInstance* self, double i, double w) {
    RValue& kinds = self->var(var::button_kind);
    kinds.set(i, "world");
    if (G(var::worlds_unlocked) <= w && G(var::level_unlock_setting) == 0) kinds.set(i, "locked");
    if (self->get(var::world_page) == 0 && runner::numbersEqual(i, 4)) kinds.set(i, "next_page");
    if (self->get(var::world_page) == 1 && runner::numbersEqual(i, 0)) kinds.set(i, "prev_page");
}

// Levels played in order (the highest playable level less one), or with every level open by
// the option, the levels that carry a tick.
void progress(CInstance* self, double w) {
    self->var(var::total_ticked) = 0;
    for (int j = 0; j <= 20; ++j) {
        if (G(var::levels_ticked).at(w, j) == 1) {
            self->var(var::total_ticked) = self->get(var::total_ticked) + 1;
        }
    }
    if (G(var::level_unlock_setting) == 0) {
        self->var(var::total_ticked) = G(var::levels_complete).at(w) - 1;
    }
}

void drawCell(CInstance* self, double i, double w, double x, double y) {
    const RValue& kind = self->get(var::button_kind).at(i);
    const bool selected = self->get(var::world_select) == i && G(var::on_mobile) == 0;
    const double look = selected ? 1 : 0;
    if (kind == "world") {
        if (selected) {
            draw_sprite(sWorld_buttons_selected, w, x, y);
            draw_sprite(sWorld_progress, self->get(var::total_ticked).num(), x,
                        self->get(var::vy).num() + 96);
        } else {
            draw_sprite(sWorld_buttons, w, x, y);
            draw_text(x + 49, self->get(var::vy).num() + 93,
                      RValue(string(self->get(var::total_ticked)) + "/20"));
        }
    } else if (kind == "locked") {
        draw_sprite(sLocked_button, look, x, y);
    } else if (kind == "next_page") {
        draw_sprite(sNext_page_button, look, x, y);
    } else if (kind == "prev_page") {
        draw_sprite(sPrev_page_button, look, x, y);
    }
}

bool kindIs(CInstance* self, double cell, const char* kind) {
    return self->get(var::button_kind).at(cell) == kind;
}

void turnPage(CInstance* self, double by, double select) {
    self->var(var::world_page) = self->get(var::world_page) + by;
    self->var(var::world_select) = select;
}

void input(CInstance* self) {
    const bool desktop = G(var::on_mobile) == 0;
    const bool confirm = G(var::button2_input_press) == 1;
    if (G(var::button1_input_press) == 1) self->var(var::state) = "main_menu";
    const double select = self->get(var::world_select).num();
    if (kindIs(self, select, "world")) {
        if (desktop) set(oControl, var::current_world, worldOf(self, select));
        if (confirm) self->var(var::state) = "levels";
    }
    if (kindIs(self, self->get(var::world_select).num(), "next_page") && confirm && desktop) {
        turnPage(self, 1, 0);
    }
    if (kindIs(self, self->get(var::world_select).num(), "prev_page") && confirm && desktop) {
        turnPage(self, -1, 4);
    }
    for (int i = 0; i < kCells; ++i) {
        if (!(self->get(var::touch_button_released).at(i) == 1)) continue;
        if (kindIs(self, i, "world")) {
            set(oControl, var::current_world, worldOf(self, i));
            self->var(var::state) = "levels";
        } else if (kindIs(self, i, "next_page")) {
            self->var(var::world_page) = self->get(var::world_page) + 1;
        } else if (kindIs(self, i, "prev_page")) {
            turnPage(self, -1, 4);
        }
    }
    if (moves(self, var::right_input_press, var::right_input_check)) {
        if (self->get(var::world_select) < kCells - 1) {
            self->var(var::world_select) = self->get(var::world_select) + 1;
        } else if (kindIs(self, self->get(var::world_select).num(), "next_page")) {
            turnPage(self, 1, 0);
        }
    }
    if (moves(self, var::left_input_press, var::left_input_check)) {
        if (self->get(var::world_select) > 0) {
            self->var(var::world_select) = self->get(var::world_select) - 1;
        } else if (kindIs(self, self->get(var::world_select).num(), "prev_page")) {
            turnPage(self, -1, 4);
        }
    }
    self->var(var::world_page) = clamp(self->get(var::world_page).num(), 0, 1);
}

}  // namespace

void worldPage(CInstance* self, CInstance* other) {
    const View v = queriedView(self);
    draw_set_alpha(self->get(var::world_alpha).num());
    drawTitle(v, RValue(string_hash_to_newline("world select ") +
                        string(self->get(var::world_page) + 1)));
    if (G(var::on_mobile) == 0) drawHints(self, v, Hints::SelectBack);
    drawRule(v);

    const View cam = cameraView();
    self->var(var::buttons_num) = kCells;
    self->var(var::centerx) = cam.l + cam.w / 2;
    self->var(var::startx) = self->get(var::centerx) - 152 + 8;
    self->var(var::vy) = anchorRow();
    if (!isState(self, "worlds")) return;

    for (int i = 0; i < kCells; ++i) {
        const double x = self->get(var::startx).num() + 58 * i;
        const double y = self->get(var::vy).num() + 48;
        const double w = worldOf(self, i);
        call(gml_Script_scrTouch_region, self, other, {x, y, 56, 64, i});
        progress(self, w);
        cellKind(self, i, w);
        draw_set_halign(runner::fa_right);
        draw_set_colour(runner::c_white);
        drawCell(self, i, w, x, y);
    }
    if (self->get(var::world_alpha) == 1 && !instance_exists(oTransition)) input(self);
}

}  // namespace game::menu
