// The main page (options, play, quit game) and the quit page (main menu, quit game) of the main
// menu: desktop pages, driven by keys and the gamepad. Each draws at its own alpha every frame
// and takes input only while fully shown.
#include "screens/menu.h"

namespace game::menu {

namespace {

// A page entry: the label shown under its button and the state a confirm sets.
struct Entry {
    const char* label;
    const char* opens;  // the page a confirm opens; none: the game ends
};
// The order is the selection index and the buttons' order from left to right: 0 options, 1 play, 2
// quit game.
constexpr Entry kMainEntries[] = {
    {"options", "options"}, {"play", "worlds"}, {"quit game", "quit"}};
// A null page makes quitPage call game_end instead of changing the state.
constexpr Entry kQuitEntries[] = {{"main menu", "main_menu"}, {"quit game", nullptr}};

// Right and left move the selection, wrapping round the entries.
void moveSelection(CInstance* self, int select, double count) {
    if (moves(self, var::right_input_press, var::right_input_check)) {
        self->var(select) = self->get(select) + 1;
    }
    if (moves(self, var::left_input_press, var::left_input_check)) {
        self->var(select) = self->get(select) - 1;
    }
    // Wraps both ways. With count 3, 2 + 1 gives 3, which is above 2, so the selection becomes 0;
    // 0 - 1 gives -1, which becomes 2.
    if (self->get(select) > count - 1) self->var(select) = 0;
    if (self->get(select) < 0) self->var(select) = count - 1;
}

}  // namespace

void mainPage(CInstance* self, CInstance*) {
    const View v = queriedView(self);
    const double cx = v.l + v.w / 2;
    // Set before it is read back as vy below.
    self->var(var::vy) = anchorRow();
    draw_set_alpha(self->get(var::main_menu_alpha).num());
    drawTitle(v, "main menu");
    drawHints(self, v, Hints::Select);
    drawRule(v);

    const double selected = self->get(var::main_menu_select).num();
    const double vy = self->get(var::vy).num();
    if (isState(self, "main_menu")) {
        for (int i = -1; i <= 1; ++i) {
            // Frames 0 to 2 are the selected looks and 3 to 5 the plain ones. With selection 1,
            // the buttons at cx - 72, cx and cx + 72 take frames 3, 1 and 5.
            const double frame = runner::numbersEqual(selected, i + 1) ? i + 1 : i + 4;
            draw_sprite(sMain_menu_buttons, frame, cx + 72 * i, vy + 48);
        }
    }
    draw_set_halign(runner::fa_center);
    // Only the selected entry's label is drawn.
    for (int k = 0; k < 3; ++k) {
        if (runner::numbersEqual(selected, k))
            draw_text(cx + 72 * (k - 1), vy + 114, kMainEntries[k].label);
    }

    if (self->get(var::main_menu_alpha) == 1) {
        for (int k = 0; k < 3; ++k) {
            // Confirms are checked before moveSelection, so they act on the selection drawn this
            // frame.
            if (self->get(var::main_menu_select) == k && G(var::button2_input_press) == 1) {
                self->var(var::state) = kMainEntries[k].opens;
            }
        }
        moveSelection(self, var::main_menu_select, 3);
    }
    draw_set_alpha(1);
}

void quitPage(CInstance* self, CInstance*) {
    const View v = queriedView(self);
    const double cx = v.l + v.w / 2;
    // The selection returns to "main menu" only once the page is both left and fully faded out.
    if (!isState(self, "quit") && self->get(var::quit_alpha) == 0) self->var(var::quit_select) = 0;
    draw_set_alpha(self->get(var::quit_alpha).num());
    drawTitle(v, "quit game?");
    drawHints(self, v, Hints::SelectBack);
    drawRule(v);

    const double selected = self->get(var::quit_select).num();
    if (isState(self, "quit")) {
        for (int i = 0; i <= 1; ++i) {
            // A selected button takes frame 2 + i; a plain one takes i.
            const double frame = runner::numbersEqual(selected, i) ? 2 + i : i;
            draw_sprite(sQuit_buttons, frame, cx + 72 * i - 68, v.t + 46);
        }
    }
    draw_set_halign(runner::fa_center);
    draw_set_colour(runner::c_white);
    const double labelX[] = {cx - 35, cx + 37};
    for (int k = 0; k < 2; ++k) {
        if (runner::numbersEqual(selected, k))
            draw_text(labelX[k], v.t + 114, kQuitEntries[k].label);
    }

    if (self->get(var::quit_alpha) == 1) {
        // Back is applied first, so a confirm in the same frame overrides it.
        if (G(var::button1_input_press) == 1) self->var(var::state) = "main_menu";
        for (int k = 0; k < 2; ++k) {
            if (!(self->get(var::quit_select) == k && G(var::button2_input_press) == 1)) continue;
            if (kQuitEntries[k].opens) {
                self->var(var::state) = kQuitEntries[k].opens;
            } else {
                game_end();
            }
        }
        moveSelection(self, var::quit_select, 2);
    }
    // Alpha goes back to 1 so drawing that follows is not faded.
    draw_set_alpha(1);
}

}  // namespace game::menu
