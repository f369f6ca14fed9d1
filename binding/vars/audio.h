// Variables of sound effects and music: X(name) per variable, registered once in the whole game.
#pragma once

// The table as written, a line per group of names.
// clang-format off
#define TARVOLIN_VARS_AUDIO(X) \
    /* scrSound, on its caller */ \
    X(sfx_vol) \
    /* the music object */ \
    X(audio_play) X(intro_play) X(intro_var) X(loop_var) X(music_on)
// clang-format on
