// Variables of the controller's HUD: X(name) per variable, registered once in the whole game.
#pragma once

#define TARVOLIN_VARS_HUD(X) \
    X(drawx) X(drawy) X(iphonex_offset) X(pause_press) X(pbutton_indent) X(rbutton_indent) \
    X(restart_spr) X(secret_num) X(str) \
    /* shared with the touch regions (written there) and the room transition */ \
    X(inregion) X(touch_button_check) X(touch_button_press) X(touch_button_released) \
    X(room_go) X(tr)
