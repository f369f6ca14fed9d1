// Variables of puzzle mechanisms: X(name) per variable, registered once in the whole game.
#pragma once

#define TARVOLIN_VARS_MECHANISMS(X) \
    /* terrain: cloud platforms and hidden blocks */ \
    X(img_type) X(plr_dis)
