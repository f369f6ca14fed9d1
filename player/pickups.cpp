// Polarity pickups: oPickup_plus makes the player plus (polarity 0), oPickup_minus minus (1).
// The player takes one when, having begun the frame on the grid, it covers the pickup's centre:
// a sparkle, a sound, the player's white flash, and the pickup is gone. Everything happens in
// the Draw, so the player's Step sees the new polarity in the next frame.
#include "core/instance_vars.h"
#include "core/prelude.h"

namespace game {

namespace {

constexpr double kDepth = -150;
constexpr double kFlash = 1.5;
constexpr double kFrameStep = 0.5;  // the pickup turns its own frames, half a frame a draw

void pickupSetUp(CInstance* self) {
    self->var(var::img) = 0;
    self->setDepth(kDepth);
}

// Taken (whatever the player's polarity was), then animated and drawn once more even so.
void pickupDraw(CInstance* self, CInstance* other, double polarity) {
    if (collision_point(self, self->x + 8, self->y + 8, oPlr, true, true) != noone &&
        G(var::player_rounded) == 1) {
        call(gml_Script_scrEffect, self, other,
             {self->x + 8, self->y + 8, sSparkle, 2, runner::c_white});
        call(gml_Script_scrSound, self, other, {sndPolarity, 0.5});
        set(oPlr, var::polarity, polarity);
        set(oPlr, var::white_draw, kFlash);
        instance_destroy(self);
    }
    add(self, var::img, kFrameStep);
    if (above(self, var::img, sprite_get_number(self->sprite_index) - 1)) self->var(var::img) = 0;
    draw_sprite(self->sprite_index, gml::floor(num(self, var::img)), self->x, self->y);
}

}  // namespace

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oPickup_plus_Create_0) {
    pickupSetUp(self);
}

GML_EVENT(gml_Object_oPickup_plus_Draw_0) {
    pickupDraw(self, other, 0);
}

GML_EVENT(gml_Object_oPickup_plus_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oPickup_minus_Create_0) {
    pickupSetUp(self);
}

GML_EVENT(gml_Object_oPickup_minus_Draw_0) {
    pickupDraw(self, other, 1);
}

GML_EVENT(gml_Object_oPickup_minus_PreCreate_0) {
    event_inherited(self, other);
}
