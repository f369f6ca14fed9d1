// Variables of achievements: X(name) per variable, registered once in the whole game.
#pragma once

// The table as written, a line per group of names.
// clang-format off
#define TARVOLIN_VARS_ACHIEVEMENTS(X) \
    X(achievement_ticked_progress) X(achivement_secret_num) X(h) X(post_string)
// clang-format on
