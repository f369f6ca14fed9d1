// Variables of screen scaling: X(name) per variable, registered once in the whole game.
#pragma once

#define TARVOLIN_VARS_SCREEN(X)
