// The world secret oSecret: one hidden gem per world. It shows faintly as the player comes
// near; touched, it bursts into stars, is marked found for the world, makes the controller show
// the secrets counter, and is gone. A secret found before never shows again.
#include "core/prelude.h"
#include "mechanisms/burst.h"

namespace game {

namespace {

constexpr double kSeeFrom = 32;    // pixels: nothing shows farther out
constexpr double kNearest = 0.25;  // of kSeeFrom: the alpha is greatest (0.375) this close
constexpr double kCounterAlpha = 10;

const RValue& worldSecret() {
    return G(var::secret_collect).at(get(oControl, var::current_world).num());
}

}  // namespace

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oSecret_Create_0) {
    event_inherited(self, other);
    if (worldSecret() == 1) instance_destroy(self);
}

GML_EVENT(gml_Object_oSecret_Step_0) {
    if (instance_exists(oPlr)) {
        const CInstance* plr = instance(oPlr);
        self->var(var::plr_dis) = point_distance(self->x, self->y, plr->x, plr->y) / kSeeFrom;
        self->var(var::plr_dis) = clamp(self->get(var::plr_dis), kNearest, 1);
        self->image_alpha = (1 - self->get(var::plr_dis).num()) / 2;
    } else {
        self->image_alpha = 0;
    }
    if (place_meeting(self, self->x, self->y, oPlr)) {
        starBurst(self, other);
        G(var::secret_collect).set(get(oControl, var::current_world).num(), 1);
        call(gml_Script_scrSound, self, other, {sndSuccess, 0.2});
        set(oControl, var::secret_draw, kCounterAlpha);
        instance_destroy(self);
    }
}

GML_EVENT(gml_Object_oSecret_PreCreate_0) {
    event_inherited(self, other);
}
