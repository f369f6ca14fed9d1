// Variables of the player and magnetism: X(name) per variable, registered once in the whole game.
#pragma once

#define TARVOLIN_VARS_PLAYER(X)
