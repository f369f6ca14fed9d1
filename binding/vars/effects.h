// Variables of one-shot effects: X(name) per variable, registered once in the whole game.
#pragma once

#define TARVOLIN_VARS_EFFECTS(X) \
    /* scrEffect leaves the new effect on its caller; the effect's blend colour */ \
    X(eff) X(my_color)
