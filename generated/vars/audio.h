// Variables of sound effects and music: X(name) per variable, registered once in the whole game.
#pragma once

#define TARVOLIN_VARS_AUDIO(X)
