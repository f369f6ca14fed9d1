// Variables of the player and magnetism: X(name) per variable, registered once in the whole game.
#pragma once

// The table as written, a line per group of names.
// clang-format off
#define TARVOLIN_VARS_PLAYER(X) \
    /* the player: movement, rolling and falling */ \
    X(turn) X(canmove) X(move_targetx) X(move_targety) X(move_delay) X(dir) X(dir_target) \
    X(mov_spd) X(cloud_stop) X(cl) X(conveyor_underneath) X(can_fall) X(vy_limit) X(dif) \
    /* the player: the magnet */ \
    X(polarity) X(neutral_polarity) X(magnet_alarm) X(magnet_move) X(magnet_movey) \
    X(magnet_beam_alarm) X(magnet_sound_alarm) X(magnet_sprite) X(my_magnet) X(magnet_type) \
    X(my_backsolid) X(mag_dis) X(mag_endx) X(mag_endy) X(xcheck) X(ycheck) X(obj_check) \
    X(move_disx) X(move_disy) X(move_dis) X(highlight) \
    /* the player: drawing, the roll sound and the death */ \
    X(white_draw) X(magnet_debug) X(img) X(sfx) X(rand_dir) \
    /* push crates */ \
    X(mag_move) X(fall_delay) X(xmove_spd) X(puff_alarm) X(landing_effect) \
    X(landing_effect_alarm) X(im_a_cloud) X(rounded) \
    /* the magnet rule on charged blocks */ \
    X(plrx) X(plry) X(plrmag) X(plrdir) X(plr_cline) X(mag_effect) X(plr_insight) \
    X(back_check_dir) X(backx) X(backy) \
    /* charged crates: the highlight and the side solids */ \
    X(img_active) X(solid_side1) X(solid_side2) X(solid_side3) X(solid_side4) \
    /* charged clouds: the kind's symbol and tint */ \
    X(symbol_index) X(cloud_color) \
    /* metal anchors, swap metal and breakable metal */ \
    X(sol) X(active_alarm) X(plr_fall_delay) X(plrgox) X(plrgoy) X(mygox) X(mygoy)
// clang-format on
