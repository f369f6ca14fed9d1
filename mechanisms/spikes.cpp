// Spike boxes (oSpikebox): hazard cells that show spikes on each side facing open space and kill
// the player that comes to lie over their centre. Boxes next to each other or against walls join
// up: no spikes between them. A box picks its sides when it is made and again at Room Start,
// once every placed box and wall (and every gate's wall) exists, so the join does not depend on
// the order in which the room's instances were made. It acts entirely in its Draw.
#include "core/prelude.h"

namespace game {

namespace {

constexpr double kCoreSpeed = 0.25;

// The sides in drawing order, each with the frame of sSpikes that shows it and the offset of
// the middle of the neighbouring cell on that side.
struct Side {
    int slot;
    double frame, dx, dy;
};
constexpr Side kSides[] = {
    {var::right_spike, 0, 24, 8},
    {var::up_spike, 1, 8, -8},
    {var::left_spike, 2, -8, 8},
    {var::down_spike, 3, 8, 24},
};

// A side shows spikes when neither a spike box nor a wall fills the cell beside it.
void pickSides(CInstance* self) {
    for (const Side& s : kSides) self->var(s.slot) = 0;
    for (const Side& s : kSides) {
        const double x = self->x + s.dx, y = self->y + s.dy;
        if (collision_point(self, x, y, oSpikebox, true, true) == noone &&
            collision_point(self, x, y, oSolid, true, true) == noone) {
            self->var(s.slot) = 1;
        }
    }
}

}  // namespace

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oSpikebox_Create_0) {
    self->image_speed = kCoreSpeed;
    pickSides(self);
}

GML_EVENT(gml_Object_oSpikebox_Other_4) {
    pickSides(self);
}

// The spikes hide while a wall covers the box's centre; the kill test holds all the same.
GML_EVENT(gml_Object_oSpikebox_Draw_0) {
    draw_sprite(self->sprite_index, self->image_index, self->x, self->y);
    if (collision_point(self, self->x + 8, self->y + 8, oSolid, true, true) == noone) {
        for (const Side& s : kSides) {
            if (self->get(s.slot) == 1) draw_sprite(sSpikes, s.frame, self->x, self->y);
        }
    }
    if (G(var::player_rounded) == 1 &&
        collision_point(self, self->x + 8, self->y + 8, oPlr, true, true) != noone) {
        call(gml_Script_scrPlr_die, self, other);
    }
}

GML_EVENT(gml_Object_oSpikebox_PreCreate_0) {
    event_inherited(self, other);
}
