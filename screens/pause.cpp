// The pause menu oPause. So far only what the HUD relies on: it stands in front of the level
// (the player tests for it and holds still) and goes away when the player leaves it with P,
// Escape or the gamepad's start button. It lives on through the frame it is left in, so the key
// that leaves it cannot open the next one in the HUD, which draws after it.
#include "core/prelude.h"

using namespace game;

GML_EVENT(gml_Object_oPause_Create_0) {
    self->var(var::active) = 1;
    self->setDepth(-100000);
}

GML_EVENT(gml_Object_oPause_Draw_0) {
    if (self->get(var::active) == 0) {
        instance_destroy(self);
        return;
    }
    if (keyboard_check_pressed('P') || keyboard_check_pressed(runner::vk_escape) ||
        gamepad_button_check_pressed(0, runner::gp_start)) {
        self->var(var::active) = 0;
    }
}

GML_EVENT(gml_Object_oPause_PreCreate_0) {
    event_inherited(self, other);
}
