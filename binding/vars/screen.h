// Variables of screen scaling: X(name) per variable, registered once in the whole game.
#pragma once

// The table as written, a line per group of names.
// clang-format off
#define TARVOLIN_VARS_SCREEN(X) \
    /* the fitting rule's working values */ \
    X(check_ratio) X(pin_height) X(screen_height) X(screen_ratio) X(screen_width) X(script_h) \
    X(script_w) \
    /* the screen-size simulator */ \
    X(list_max) X(setting_name) X(setting_wh) X(vh) X(vw) X(window_h) X(window_w) \
    X(y_gap)
// clang-format on
