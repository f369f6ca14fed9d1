// The static ground of a level: walls (oSolid, which every wall test names), cloud platforms
// that join their neighbours into platforms, and hidden blocks that show faintly as the player
// comes near.
#include "core/prelude.h"

namespace game {

namespace {

// Cloud platform pieces; the sprite holds them in this order for each world.
constexpr double kMiddle = 0, kLeftEnd = 1, kRightEnd = 2, kSingle = 3;
constexpr double kPlatformDepth = 50;

// A wall or a platform in the neighbouring cell of the same row.
bool joined(CInstance* self, double side) {
    return place_meeting(self, self->x + side, self->y, oSolid) ||
           place_meeting(self, self->x + side, self->y, oCloud_platform);
}

}  // namespace

}  // namespace game

using namespace game;

// Walls show their world's frame and never animate.
GML_EVENT(gml_Object_oSolid_Other_4) {
    self->image_index = get(oControl, var::current_world).num();
    self->image_speed = 0;
}

GML_EVENT(gml_Object_oSolid_PreCreate_0) {
    event_inherited(self, other);
}

// A platform picks its piece by its neighbours once, after every placed wall and platform
// (and every gate's wall) exists.
GML_EVENT(gml_Object_oCloud_platform_Other_4) {
    self->image_speed = 0;
    self->setDepth(kPlatformDepth);
    self->var(var::img_type) = kMiddle;
    const bool left = joined(self, -1), right = joined(self, 1);
    if (!left) self->var(var::img_type) = kLeftEnd;
    if (!right) self->var(var::img_type) = kRightEnd;
    if (!left && !right) self->var(var::img_type) = kSingle;
    self->image_index =
        self->get(var::img_type).num() + get(oControl, var::current_world).num() * 4;
}

GML_EVENT(gml_Object_oCloud_platform_PreCreate_0) {
    event_inherited(self, other);
}

// Strongest (alpha 0.5) with the player resting on top, gone from 32 px away.
GML_EVENT(gml_Object_oInvisible_Step_0) {
    if (instance_exists(oPlr)) {
        const CInstance* plr = instance(oPlr);
        self->var(var::plr_dis) = point_distance(self->x, self->y - 16, plr->x, plr->y) / 32;
        self->var(var::plr_dis) = gml::clamp(self->get(var::plr_dis).num(), 0, 1);
        self->image_alpha = (1 - self->get(var::plr_dis).num()) / 2;
    } else {
        self->image_alpha = 0;
    }
}

GML_EVENT(gml_Object_oInvisible_PreCreate_0) {
    event_inherited(self, other);
}
