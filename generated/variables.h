// The game's own variables, instance and global alike, in one slot space. Each name's slot is
// its rank in the order of names compared character by character with the underscore before
// every digit and letter ("bcx_end1" < "bcx1"). The list below is the one registry: the slot
// constants (`var::current_level`) and the variable records of the hand-over are made from it,
// in any order it is written.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

// X(name) for every variable of the game.
#define TARVOLIN_GAME_VARIABLES(X) \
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
    X(sfx_volume) X(sshake_volume) \
    /* input flags */ \
    X(button1_input_check) X(button1_input_press) X(button1_input_released) \
    X(button2_input_check) X(button2_input_press) X(button2_input_released) \
    X(buttonr_input_check) X(buttonr_input_press) X(buttonr_input_released) \
    X(down_input_check) X(down_input_press) X(down_input_released) \
    X(left_input_check) X(left_input_press) X(left_input_released) \
    X(right_input_check) X(right_input_press) X(right_input_released) \
    X(up_input_check) X(up_input_press) X(up_input_released)

namespace generated {

namespace detail {

#define TARVOLIN_NAME(name) std::string_view(#name),
inline constexpr std::array kRegistered = {TARVOLIN_GAME_VARIABLES(TARVOLIN_NAME)};
#undef TARVOLIN_NAME

constexpr int collationKey(char c) { return c == '_' ? -1 : static_cast<unsigned char>(c); }

constexpr bool collatesBefore(std::string_view a, std::string_view b) {
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) {
        if (a[k] != b[k]) return collationKey(a[k]) < collationKey(b[k]);
    }
    return a.size() < b.size();
}

}  // namespace detail

inline constexpr int kVariableCount = static_cast<int>(detail::kRegistered.size());

// The names in slot order.
inline constexpr std::array<std::string_view, detail::kRegistered.size()> kVariableNames = [] {
    auto names = detail::kRegistered;
    std::sort(names.begin(), names.end(), detail::collatesBefore);
    return names;
}();

static_assert(std::adjacent_find(kVariableNames.begin(), kVariableNames.end()) ==
                  kVariableNames.end(),
              "a variable is registered twice");

// The slot of a registered name; a name that is not registered does not compile.
consteval int slotOf(std::string_view name) {
    for (int k = 0; k < kVariableCount; ++k) {
        if (kVariableNames[static_cast<std::size_t>(k)] == name) return k;
    }
    throw "not a registered variable";
}

}  // namespace generated

// Slot constants: var::current_level and so on.
namespace var {
#define TARVOLIN_SLOT(name) inline constexpr int name = generated::slotOf(#name);
TARVOLIN_GAME_VARIABLES(TARVOLIN_SLOT)
#undef TARVOLIN_SLOT
}  // namespace var
