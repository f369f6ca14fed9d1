// On-screen buttons from touch rectangles, and the any-button test of gamepad 0. Both leave
// their answers in the calling instance's variables.
#include "core/prelude.h"

namespace game {

namespace {

// Buttons that count for "press any button"; the stick axes never do.
const int kAnyKeyButtons[] = {
    runner::gp_face1,     runner::gp_face2,      runner::gp_face3,     runner::gp_face4,
    runner::gp_padd,      runner::gp_padl,       runner::gp_padr,      runner::gp_padu,
    runner::gp_select,    runner::gp_start,      runner::gp_shoulderl, runner::gp_shoulderlb,
    runner::gp_shoulderr, runner::gp_shoulderrb, runner::gp_stickl,    runner::gp_stickr,
};

// Strictly inside: a pointer on an edge line is outside.
bool pointerInside(double x, double y, double w, double h) {
    const double mx = mouse_x(), my = mouse_y();
    return runner::numbersLess(x, mx) && runner::numbersLess(y, my) &&
           runner::numbersLess(mx, x + w) && runner::numbersLess(my, y + h);
}

// The button's state as a colour; the last state that applies wins.
double stateColour(bool check, bool press, bool released) {
    if (released) return runner::c_blue;
    if (press) return runner::c_lime;
    if (check) return runner::c_white;
    return runner::c_green;
}

// Developer overlay: the rectangle and, down the room's left edge, the region's flags.
void drawRegionOverlay(double x, double y, double w, double h, double index, const RValue& check,
                       const RValue& press, const RValue& released) {
    draw_rectangle(x, y, x + w, y + h, true);
    draw_set_halign(runner::fa_left);
    draw_set_colour(runner::c_red);
    const double row = 4 + 10 * index;
    draw_text(4, row, RValue(string(check) + string(press) + string(released)));
    draw_text(24, row, RValue(string(index)));
}

}  // namespace

}  // namespace game

using namespace game;

GML_SCRIPT(gml_Script_scrTouch_region) {
    const double x = arg(argc, args, 0).num(), y = arg(argc, args, 1).num();
    const double w = arg(argc, args, 2).num(), h = arg(argc, args, 3).num();
    const double index = arg(argc, args, 4).num();

    const bool inside = pointerInside(x, y, w, h);
    self->var(var::inregion) = inside ? 1 : 0;
    draw_set_colour(runner::c_red);

    const bool touching = inside && G(var::on_mobile) == 1;
    const bool check = touching && mouse_check_button(runner::mb_left);
    const bool press = touching && mouse_check_button_pressed(runner::mb_left);
    const bool released = touching && mouse_check_button_released(runner::mb_left);
    self->var(var::touch_button_check).set(index, check ? 1 : 0);
    self->var(var::touch_button_press).set(index, press ? 1 : 0);
    self->var(var::touch_button_released).set(index, released ? 1 : 0);
    if (touching) draw_set_colour(stateColour(check, press, released));

    if (G(var::touch_region_test) == 1) {
        drawRegionOverlay(x, y, w, h, index, self->get(var::touch_button_check).at(index),
                          self->get(var::touch_button_press).at(index),
                          self->get(var::touch_button_released).at(index));
    }
}

GML_SCRIPT(gml_Script_scrGamepad_anykey) {
    bool held = false, pressed = false;
    for (int button : kAnyKeyButtons) {
        held = held || gamepad_button_check(0, button);
        pressed = pressed || gamepad_button_check_pressed(0, button);
    }
    self->var(var::gamepad_anykey) = held ? 1 : 0;
    self->var(var::gamepad_anykey_press) = pressed ? 1 : 0;
}
