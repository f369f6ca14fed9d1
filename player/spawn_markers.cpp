// Spawn markers: placed in a level in place of the player, each makes the player facing up,
// left or down and is gone before the first frame.
#include "core/prelude.h"

namespace game {

namespace {

// The player facing `dir`. It faces the new way from its first step: the facing it turns to
// goes with it, or a player that starts in the air would turn back to the right as it falls.
void spawnPlayer(CInstance* self, CInstance* other, double dir) {
    call(gml_Script_instance_create, self, other, {self->x, self->y, oPlr});
    set(oPlr, var::dir, dir);
    set(oPlr, var::dir_target, dir);
    instance_destroy(self);
}

}  // namespace

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oPlr_up_Create_0) {
    spawnPlayer(self, other, 90);
}

GML_EVENT(gml_Object_oPlr_up_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oPlr_left_Create_0) {
    spawnPlayer(self, other, 180);
}

GML_EVENT(gml_Object_oPlr_left_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oPlr_down_Create_0) {
    spawnPlayer(self, other, 270);
}

GML_EVENT(gml_Object_oPlr_down_PreCreate_0) {
    event_inherited(self, other);
}
