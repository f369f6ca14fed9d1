// Variables of puzzle mechanisms: X(name) per variable, registered once in the whole game.
#pragma once

// The table as written, a line per group of names.
// clang-format off
#define TARVOLIN_VARS_MECHANISMS(X) \
    /* terrain: cloud platforms and hidden blocks */ \
    X(img_type) X(plr_dis) \
    /* the goal and the world secret (with active, i, tr and plr_dis of others) */ \
    X(transition_alarm) X(finish_alpha) X(show_tutorial) X(arrow_img) X(debug) X(efx) X(efy) \
    /* gates: the invisible wall of a closed gate and the switch loop (with active and i) */ \
    X(my_solid) X(sw) \
    /* lasers: the emitters' beam and the switches' state */ \
    X(laser_img) X(endx) X(endy) X(lasr) X(pressed) \
    /* floor switches (with pressed) and zap switches */ \
    X(sound_delay) X(zps) \
    /* spike boxes: the sides that show spikes */ \
    X(right_spike) X(up_spike) X(left_spike) X(down_spike)
// clang-format on
