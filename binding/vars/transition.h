// Variables of the room transition and the restarts: X(name) per variable, registered once in the
// whole game.
#pragma once

// The table as written, a line per group of names.
// clang-format off
#define TARVOLIN_VARS_TRANSITION(X) \
    /* the wipe */ \
    X(intro_alarm) X(middle_delay) X(outro_alarm) X(rec_x) X(room_go) X(spr) \
    X(starting_world) X(trans_color) X(trans_color2) X(trans_color_array) \
    /* the controller's restarts: the wipe it made last */ \
    X(tr)
// clang-format on
