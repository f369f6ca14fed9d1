// Variables of menus and screens: X(name) per variable, registered once in the whole game.
#pragma once

#define TARVOLIN_VARS_SCREENS(X) \
    /* the pause menu */ \
    X(active)
