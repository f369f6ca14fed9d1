// Variables of world backgrounds and background layers: X(name) per variable, registered once in
// the whole game.
#pragma once

// The table as written, a line per group of names.
// clang-format off
#define TARVOLIN_VARS_BACKGROUND(X) \
    /* oBackground */ \
    X(bg_color) X(bg_offset) X(bg_type) X(bg1) X(bg2) X(bg3) X(bg4) X(dx) X(dy) X(grey_draw) \
    X(ts_replace) X(vx) X(vy) \
    /* the menu's page state, which the veil reads (written by oMenu) */ \
    X(button_kind) X(state) X(world_page) X(world_select)
// clang-format on
