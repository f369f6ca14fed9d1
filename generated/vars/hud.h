// Variables of the controller's HUD: X(name) per variable, registered once in the whole game.
#pragma once

#define TARVOLIN_VARS_HUD(X)
