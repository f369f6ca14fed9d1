// Variables of the room transition and the restarts: X(name) per variable, registered once in the
// whole game.
#pragma once

#define TARVOLIN_VARS_TRANSITION(X)
