// Variables of world backgrounds and background layers: X(name) per variable, registered once in
// the whole game.
#pragma once

#define TARVOLIN_VARS_BACKGROUND(X)
