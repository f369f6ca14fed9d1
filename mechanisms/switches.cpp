// Floor switches and switch gates. A floor switch (oSwitch1-3, one per colour, all run by
// oSwitch_parent) is a floor cell that is down while the player rests on it or while a crate,
// cloud, charged cloud or swap block covers the middle of the cell above it. A switch gate
// (oSwitch_block1-3, run by oSwitch_block_parent) stands open only while every switch of its
// colour is down; its colour is its sprite. Switches step before gates, so a gate reads the
// switches of the same step; both see blocks where their Steps left them the step before.
#include "core/instance_vars.h"
#include "core/prelude.h"
#include "mechanisms/gates.h"

namespace game {

namespace {

constexpr double kClickRearm = 3;  // up steps before the next press clicks again
constexpr double kGateDepth = -50;

// What presses a switch from the cell above, besides the player at rest.
constexpr int kPressers[] = {oPush_crate, oCloud, oCloud_pos, oCloud_neg, oMetal_swap};

// Each gate colour and the switches it follows.
struct Colour {
    int gateSprite, switches;
};
constexpr Colour kColours[] = {
    {sSwitch_block1, oSwitch1}, {sSwitch_block2, oSwitch2}, {sSwitch_block3, oSwitch3}};

bool playerRestsOn(CInstance* self) {
    return place_meeting(self, self->x, self->y - 1, oPlr) && get(oPlr, var::turn) == 0 &&
           G(var::player_rounded) == 1;
}

// A presser over the middle of the cell above. With nothing at all there, there is no presser
// of any kind either: one question stands for one per kind (the cells over the switches are
// empty in most frames).
bool blockAbove(CInstance* self) {
    const double x = self->x + 8, y = self->y - 8;
    if (collision_point(self, x, y, all, true, true) == noone) return false;
    for (int object : kPressers) {
        if (collision_point(self, x, y, object, true, true) != noone) {
            return true;
        }
    }
    return false;
}

}  // namespace

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oSwitch_parent_Create_0) {
    self->var(var::pressed) = 0;
    self->image_speed = 0;
    self->var(var::sound_delay) = kClickRearm;
}

// The click plays in the first pressed step after at least three up steps in all since the last.
// `pressed` is written once, and only when it changes: neither question reads it.
GML_EVENT(gml_Object_oSwitch_parent_Step_0) {
    const bool player = playerRestsOn(self);
    const bool block = blockAbove(self);
    store(self, var::pressed, player || block ? 1 : 0);
    self->image_index = self->get(var::pressed).num();
    const bool pressed = self->get(var::pressed) == 1;
    if (!pressed && self->get(var::sound_delay) > 0) {
        self->var(var::sound_delay) = self->get(var::sound_delay) - 1;
    }
    if (pressed && self->get(var::sound_delay) == 0) {
        call(gml_Script_scrSound, self, other, {sndClick, 1});
        self->var(var::sound_delay) = kClickRearm;
    }
}

GML_EVENT(gml_Object_oSwitch_parent_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oSwitch1_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oSwitch2_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oSwitch3_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oSwitch_block_parent_Create_0) {
    gateCreate(self);
    self->setDepth(kGateDepth);
}

// A gate without a colour sprite keeps its state; the packer refuses such a gate in a room.
GML_EVENT(gml_Object_oSwitch_block_parent_Step_0) {
    for (const Colour& c : kColours) {
        if (self->sprite_index == c.gateSprite) gateOpenUnless(self, c.switches, var::pressed, 0);
    }
    gateFollow(self, other);
}

GML_EVENT(gml_Object_oSwitch_block_parent_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oSwitch_block1_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oSwitch_block2_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oSwitch_block3_PreCreate_0) {
    event_inherited(self, other);
}
