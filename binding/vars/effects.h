// Variables of one-shot effects: X(name) per variable, registered once in the whole game.
#pragma once

// The table as written, a line per group of names.
// clang-format off
#define TARVOLIN_VARS_EFFECTS(X) \
    /* scrEffect leaves the new effect on its caller; the effect's blend colour */ \
    X(eff) X(my_color)
// clang-format on
