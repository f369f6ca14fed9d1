// Clouds: blocks the player pushes one cell at a time like crates, but that float: a cloud never
// falls, so it stays where it is pushed, in the air as on the ground. It puffs white dust as it
// slides along the ground, vanishes when it leaves the view and is crushed by a wall made inside
// it. It keeps four side solids outside the view on its row and column. Charged clouds run the
// same movement script, and the magnet rule moves them through its targets.
#include "player/clouds.h"

#include <array>

#include "core/instance_vars.h"
#include "player/block_moves.h"
#include "player/side_solids.h"

namespace game {

namespace {

// A cloud needs nothing below it to take a push, and only its x is held to its target here.
void push(CInstance* self) {
    if (!(self->get(var::move_targetx) == self->x) || !(G(var::player_rounded) == 1) ||
        !(get(oPlr, var::canmove) == 1) || !(get(oPlr, var::turn) == 0)) {
        return;
    }
    takePush(self, sndPush_cloud);
}

// What the cloud does while a player exists; no support, no fall, no landing.
void withPlayer(CInstance* self) {
    push(self);
    settleMagnetMove(self);
    slideDust(self, runner::c_white);
    travel(self);
    // A moving cloud keeps the player from its next step at rest.
    if (!atTarget(self)) set(oPlr, var::canmove, 0);
}

}  // namespace

void drawCloudShadow(const CInstance* cloud) {
    draw_sprite_ext(sCloud_shadow, 0, cloud->x, cloud->y, 1, 1, 0, runner::c_black, 0.2);
}

void drawCloudRim(const CInstance* cloud, double colour) {
    gpu_set_fog(true, colour, 0, 0);
    const double x = cloud->x, y = cloud->y;
    const std::array<std::array<double, 2>, 4> sides{
        {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}};
    draw_sprite_points(cloud->sprite_index, cloud->image_index, sides);
    gpu_set_fog(false, colour, 0, 0);
}

double cloudRimColour() {
    return make_color_rgb(31, 5, 5);
}

}  // namespace game

using namespace game;

// A cloud's whole step. Above the view it goes a pixel sooner than a crate (y < -15).
GML_SCRIPT(gml_Script_scrCloud) {
    markRounded(self);
    if (is(self, var::mag_move, 0)) self->var(var::move_targety) = self->y;
    if (instance_exists(oPlr)) withPlayer(self);
    leaveView(self, -15);
    crush(self);
}

GML_EVENT(gml_Object_oCloud_Create_0) {
    self->var(var::move_targetx) = self->x;
    self->setDepth(-10);
    self->image_speed = 4;
    self->var(var::xmove_spd) = 2;
    self->var(var::mag_move) = 0;
    self->var(var::puff_alarm) = 5;
    createSideSolids(self);
}

GML_EVENT(gml_Object_oCloud_Step_0) {
    call(gml_Script_scrCloud, self, other);
    followSideSolids(self);
}

// The animation runs at ten times the sprite's speed from the first Draw on.
GML_EVENT(gml_Object_oCloud_Draw_0) {
    self->image_speed = 10;
    drawCloudShadow(self);
    drawCloudRim(self, cloudRimColour());
    draw_sprite(self->sprite_index, self->image_index, self->x, self->y);
}

GML_EVENT(gml_Object_oCloud_PreCreate_0) {
    event_inherited(self, other);
}
