// Variables of one-shot effects: X(name) per variable, registered once in the whole game.
#pragma once

#define TARVOLIN_VARS_EFFECTS(X)
