// Swap metal: a block that trades places with the player when the magnet fires at it. The block
// takes the player's cell, the player takes the block's and turns round to face it again; a
// player left over nothing hovers for a moment before it falls. oMetal_break_swap does the same
// once and then breaks. An arrow over the block points at the player while the player faces it.
#include "core/instance_vars.h"
#include "core/prelude.h"
#include "player/metal.h"

namespace game {

namespace {

constexpr double kInFront = 20;  // drawn this much in front of the layer it was placed on
constexpr double kHover = 20;    // steps the player is held up after a swap over nothing

void swapSetUp(CInstance* self) {
    self->setDepth(self->depth() - kInFront);
    self->var(var::highlight) = 0;
    self->image_speed = 0;
    self->image_index = 0;
    self->var(var::plr_fall_delay) = 0;
    // The arrow's angle until a player has been seen: every level makes its player before the
    // first frame is drawn, so this is only ever read in rooms without one.
    self->var(var::plrdir) = 0;
}

// The block to the player's cell and the player to the block's, facing back the way it came.
// The wall test below the player's new cell leaves the block itself out: it now stands in the
// player's old cell, which is that cell when the block was directly above the player.
void swapWithPlayer(CInstance* self, CInstance* other) {
    const CInstance* plr = instance(oPlr);
    self->var(var::plrgox) = self->x;
    self->var(var::plrgoy) = self->y;
    self->var(var::mygox) = plr->x;
    self->var(var::mygoy) = plr->y;
    self->x = num(self, var::mygox);
    self->y = num(self, var::mygoy);
    const double gox = num(self, var::plrgox), goy = num(self, var::plrgoy);
    if (collision_point(self, gox + 8, goy + 24, oSolid, true, true) == noone) {
        self->var(var::plr_fall_delay) = kHover;
    }
    with(self, oPlr, [gox, goy](CInstance* p, CInstance*) {
        p->x = gox;
        p->y = goy;
    });
    set(oPlr, var::magnet_move, 0);
    set(oPlr, var::move_targetx, gox);
    set(oPlr, var::magnet_alarm, 0);
    set(oPlr, var::dir, get(oPlr, var::dir).num() + 180);
    set(oPlr, var::dir_target, get(oPlr, var::dir_target).num() + 180);
    call(gml_Script_scrEffect, self, other,
         {self->x + 8, self->y + 8, sSparkle, 2, runner::c_white});
    const CInstance* moved = instance(oPlr);
    call(gml_Script_scrEffect, self, other,
         {moved->x + 8, moved->y + 8, sSparkle, 2, runner::c_white});
    if (!audio_is_playing(sndTeleport)) call(gml_Script_scrSound, self, other, {sndTeleport, 1});
}

// Holds the player's ordinary fall while the hover counts down, and gives it back at 1.
void hover(const CInstance* self) {
    if (above(self, var::plr_fall_delay, 1)) set(oPlr, var::can_fall, 0);
    if (is(self, var::plr_fall_delay, 1)) set(oPlr, var::can_fall, 1);
}

// The breakable block breaks once swapped, counted down, the player's magnet move over and its
// hover ended.
void swapStep(CInstance* self, CInstance* other, bool breakable) {
    if (above(self, var::plr_fall_delay, 0)) add(self, var::plr_fall_delay, -1);
    if (instance_exists(oPlr)) {
        if (shotAt(self)) {
            swapWithPlayer(self, other);
            if (breakable) self->var(var::active) = 1;
        }
        hover(self);
    }
    if (breakable) {
        countToBreak(self);
        if (instance_exists(oPlr) && readyToBreak(self) && is(self, var::plr_fall_delay, 0)) {
            breakMetal(self, other, make_color_rgb(97, 187, 93));
        }
    }
    call(gml_Script_mag_highlight, self, other);
}

// The arrow points opposite the player's facing, so at the player while it faces the block.
void swapDraw(CInstance* self) {
    draw_self(self);
    if (instance_exists(oPlr)) self->var(var::plrdir) = get(oPlr, var::dir).num() + 180;
    draw_sprite_ext(sMetal_swap_arrow, gml::floor(self->image_index), self->x + 8, self->y + 8, 1,
                    1, num(self, var::plrdir), runner::c_white, 1);
}

}  // namespace

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oMetal_swap_Create_0) {
    swapSetUp(self);
}

GML_EVENT(gml_Object_oMetal_swap_Step_0) {
    swapStep(self, other, false);
}

GML_EVENT(gml_Object_oMetal_swap_Draw_0) {
    swapDraw(self);
}

GML_EVENT(gml_Object_oMetal_swap_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oMetal_break_swap_Create_0) {
    swapSetUp(self);
    breakableSetUp(self);
}

GML_EVENT(gml_Object_oMetal_break_swap_Step_0) {
    swapStep(self, other, true);
}

GML_EVENT(gml_Object_oMetal_break_swap_Draw_0) {
    swapDraw(self);
}

GML_EVENT(gml_Object_oMetal_break_swap_PreCreate_0) {
    event_inherited(self, other);
}
