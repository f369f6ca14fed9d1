// Variables of the controller's HUD: X(name) per variable, registered once in the whole game.
#pragma once

// The table as written, a line per group of names.
// clang-format off
#define TARVOLIN_VARS_HUD(X) \
    X(drawx) X(drawy) X(iphonex_offset) X(pause_press) X(pbutton_indent) X(rbutton_indent) \
    X(restart_spr) X(secret_num) X(str)
// clang-format on
