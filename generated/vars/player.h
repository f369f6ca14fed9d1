// Variables of the player and magnetism: X(name) per variable, registered once in the whole game.
#pragma once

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
    X(white_draw) X(magnet_debug) X(img) X(sfx) X(rand_dir)
