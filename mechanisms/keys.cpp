// Keys and key gates. The player takes a key (oKey) by coming to rest in its cell; key gates
// (oKey_block, one cell, and oKey_block_big, 2 x 2 cells) wait for every key of the room. Once
// none is left they drop their wall at once, dissolve half a frame a step and are gone. Keys
// are taken in the Draw, so gates open in the next frame's Step; key gates never close again
// and never harm the player.
#include "core/prelude.h"
#include "mechanisms/gates.h"

namespace game {

namespace {

constexpr double kKeyDepth = -150;
constexpr double kKeyFrameStep = 0.25;
constexpr double kDissolveStep = 0.5;
constexpr double kBigWall = 2;  // the big gate's wall covers its 2 x 2 cells

// Both kinds dissolve over the frames of the one-cell gate's sprite.
void keyGateStep(CInstance* self) {
    if (instance_exists(oKey)) {
        self->var(var::active) = 0;
        self->image_index = 0;
    } else {
        self->var(var::active) = 1;
    }
    if (self->get(var::active) == 1) {
        gateDropWall(self);
        self->image_index += kDissolveStep;
        if (RValue(self->image_index) >= sprite_get_number(sKey_block)) instance_destroy(self);
    }
}

}  // namespace

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oKey_Create_0) {
    self->var(var::img) = 0;
    self->setDepth(kKeyDepth);
}

// Taken by a player that began the frame on the grid and overlaps the key; a taken key is still
// drawn in this frame. The key draws its own bobbing frames; its sprite is only its mask.
GML_EVENT(gml_Object_oKey_Draw_0) {
    if (place_meeting(self, self->x, self->y, oPlr) && G(var::player_rounded) == 1) {
        call(gml_Script_scrEffect, self, other,
             {self->x, self->y, sKey_collect, 0.5, runner::c_white});
        call(gml_Script_scrSound, self, other, {sndKey, 1});
        instance_destroy(self);
    }
    self->var(var::img) = self->get(var::img) + kKeyFrameStep;
    if (self->get(var::img) > sprite_get_number(sKey) - 1) self->var(var::img) = 0;
    draw_sprite(sKey, gml::floor(self->get(var::img).num()), self->x, self->y);
}

GML_EVENT(gml_Object_oKey_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oKey_block_Create_0) {
    gateCreate(self);
}

GML_EVENT(gml_Object_oKey_block_Step_0) {
    keyGateStep(self);
}

GML_EVENT(gml_Object_oKey_block_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oKey_block_big_Create_0) {
    gateCreate(self, kBigWall);
}

GML_EVENT(gml_Object_oKey_block_big_Step_0) {
    keyGateStep(self);
}

GML_EVENT(gml_Object_oKey_block_big_PreCreate_0) {
    event_inherited(self, other);
}
