// Crumbling blocks: one-use floor cells. The player coming to rest on one cracks it (a crack,
// the cracked frame and a moment of shaking); from then on it breaks into dust with a thud the
// moment the player is no longer on top of it, leaving an empty cell. Only the player counts:
// blocks resting on it neither crack nor break it.
#include "core/instance_vars.h"
#include "core/prelude.h"
#include "mechanisms/transport.h"
#include "player/block_moves.h"

namespace game {

namespace {

constexpr double kShake = 3;        // pixels of jitter when it cracks
constexpr double kShakeFade = 0.1;  // less per drawn frame

bool playerOnTop(CInstance* self) {
    return place_meeting(self, self->x, self->y - 1, oPlr);
}

// The player at rest on top of an intact block, having begun the frame on the grid.
bool cracks(CInstance* self, bool rounded) {
    return playerOnTop(self) && is(self, var::active, 0) && get(oPlr, var::turn) == 0 && rounded;
}

bool breaks(CInstance* self) {
    return is(self, var::active, 1) && !playerOnTop(self);
}

}  // namespace

bool breakblockSettled(CInstance* block) {
    return !cracks(block, playerOnGrid()) && !breaks(block);
}

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oBreakblock_Create_0) {
    self->var(var::active) = 0;
    self->image_speed = 0;
    self->var(var::basex) = self->x;
    self->var(var::basey) = self->y;
    self->var(var::shake) = 0;
}

GML_EVENT(gml_Object_oBreakblock_Step_0) {
    if (cracks(self, G(var::player_rounded) == 1)) {
        self->var(var::active) = 1;
        self->var(var::shake) = kShake;
        call(gml_Script_scrSound, self, other, {sndCrack, 0.5});
    }
    if (breaks(self)) {
        const RValue puff = dust();
        call(gml_Script_scrEffect, self, other, {self->x + 8, self->y + 8, puff, 1, sandColour()});
        call(gml_Script_scrSound, self, other, {sndThud, 0.2});
        instance_destroy(self);
    }
    self->image_index = num(self, var::active);
}

// The backing stays put; the block over it jitters sideways while the shake runs down.
GML_EVENT(gml_Object_oBreakblock_Draw_0) {
    if (above(self, var::shake, 0)) add(self, var::shake, -kShakeFade);
    const double basex = num(self, var::basex), basey = num(self, var::basey);
    draw_sprite(sBreakblock_back, self->image_index, basex, basey);
    const double jitter = gml::round(num(self, var::shake));
    const double dx = random_range(jitter, -jitter);
    draw_sprite(self->sprite_index, self->image_index, basex + dx, basey);
}

GML_EVENT(gml_Object_oBreakblock_PreCreate_0) {
    event_inherited(self, other);
}
