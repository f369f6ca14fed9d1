// Variables of start-up, the boot room, the game controller and the save store: X(name) per
// variable, registered once in the whole game.
#pragma once

// The table as written, a line per group of names.
// clang-format off
#define TARVOLIN_VARS_CORE(X) \
    /* start-up, boot room and compatibility scripts */ \
    X(__objectDepths) X(__objectID2Depth) X(__objectNames) X(google_login_status) \
    X(in_level_load) X(levelgo) X(on_mobile) X(i) X(j) \
    /* the game controller */ \
    X(camy) X(current_level) X(current_world) X(goal_reach) X(google_press_delay) \
    X(in_level_save) X(input_method) X(intro_offset) X(last_step_axis) X(last_step_axisv) \
    X(level_array) X(levelname_alpha) X(levels_complete) X(levels_ticked) X(lname) \
    X(mobile_test) X(on_steam) X(player_die) X(player_die_alpha) X(player_rounded) \
    X(restart_button_img) X(save_alarm) X(scrtest_active) X(scrtest_setting) \
    X(screen_shake) X(screen_size_test) X(secret_collect) X(secret_draw) X(shake_actualx) \
    X(shake_actualy) X(simulate_h) X(simulate_w) X(start_in_level) X(swipe_alarm) \
    X(swipe_endx) X(swipe_endy) X(swipe_startx) X(swipe_starty) X(touch_region_test) \
    X(view_width_half) X(worlds_unlocked) \
    /* options and the save store */ \
    X(fullscreen) X(level_unlock_setting) X(music_volume) X(screen_setting) X(screenx_by) \
    X(sfx_volume) X(sshake_volume)
// clang-format on
