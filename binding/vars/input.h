// Variables of input flags, touch regions, gamepad any-key and the view query: X(name) per
// variable, registered once in the whole game.
#pragma once

// The table as written, a line per group of names.
// clang-format off
#define TARVOLIN_VARS_INPUT(X) \
    /* the 21 input flags */ \
    X(button1_input_check) X(button1_input_press) X(button1_input_released) \
    X(button2_input_check) X(button2_input_press) X(button2_input_released) \
    X(buttonr_input_check) X(buttonr_input_press) X(buttonr_input_released) \
    X(down_input_check) X(down_input_press) X(down_input_released) \
    X(left_input_check) X(left_input_press) X(left_input_released) \
    X(right_input_check) X(right_input_press) X(right_input_released) \
    X(up_input_check) X(up_input_press) X(up_input_released) \
    /* the controller's touch gesture */ \
    X(swipe_dis) X(touchpress) \
    /* touch regions and the gamepad any-key, on their caller */ \
    X(inregion) X(touch_button_check) X(touch_button_press) X(touch_button_released) \
    X(gamepad_anykey) X(gamepad_anykey_press)
// clang-format on
