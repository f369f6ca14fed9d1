// Variables of menus and screens: X(name) per variable, registered once in the whole game.
#pragma once

// The table as written, a line per group of names.
// clang-format off
#define TARVOLIN_VARS_SCREENS(X) \
    /* the main menu: pages, key repeat, back button, hosted screens */ \
    X(any_check) X(any_dif) X(bbutton_indent) X(credits_alpha) X(credits_select) \
    X(credits_selecty) X(keyboard_icons) X(main_menu_alpha) X(main_menu_select) \
    X(mobile_option) X(noselect) X(options_alpha) X(options_select) X(quit_alpha) \
    X(quit_select) X(scroll_delay) X(sel_dif) \
    /* the main menu's change trackers */ \
    X(last_credits_select) X(last_fulls) X(last_level_selectx) X(last_level_selecty) \
    X(last_lunlock) X(last_main_menu_select) X(last_music) X(last_options_select) \
    X(last_quit_select) X(last_screens) X(last_sfxvol) X(last_sshake) X(last_state) \
    X(last_world_select) X(last_wpage) \
    /* the world and level select pages */ \
    X(buttons_num) X(centerx) X(fade_col) X(gap) X(gapy) X(level_alpha) X(level_hold_alarm) \
    X(level_selectx) X(level_selecty) X(lockdraw) X(ls_img) X(lvl_num) \
    X(mobile_select_alarm) X(mobile_selectx) X(mobile_selecty) X(startx) X(sx) X(sy) \
    X(total_ticked) X(view_centerx) X(world_alpha) X(world_name) \
    /* the intro */ \
    X(finger_img) X(intro_offset_fraction) X(noskip_dev) X(offset_amount) X(offset_ease) \
    X(press_alpha) X(previous_alpha) X(stage) X(stage_alpha) X(stage_delay) X(start_delay) \
    X(y_up) \
    /* the side buttons of touch devices */ \
    X(ribbon_color) \
    /* the options and credits screens */ \
    X(creds_offset) X(link_failed) X(option_txt) X(start_xoffset) X(vxc) X(vxstart) X(vyc) \
    X(xoffset) \
    /* the pause menu */ \
    X(active) X(button_width) X(fade_alpha) X(fade_color) X(last_pause_select) X(pause_alpha) \
    X(pause_select) X(tselect) \
    /* the world-complete screen, its rockets and confetti */ \
    X(angle) X(bang_alarm) X(firework_alarm) X(fireworkx) X(fireworkx_side) X(firew_color) \
    X(master_alpha) X(message) X(message_random) X(spin_speed) X(txt_alpha) X(world_name_pick) \
    X(xspeed) X(yspeed)
// clang-format on
