// oOverlay_UI: a faint layout guide over rooms that place it; it always covers the room from its
// origin, wherever the instance stands.
#include "core/prelude.h"

using namespace game;

GML_EVENT(gml_Object_oOverlay_UI_Draw_0) {
    draw_sprite_ext(self->sprite_index, self->image_index, 0, 0, 1, 1, 0, runner::c_white, 0.2);
}

GML_EVENT(gml_Object_oOverlay_UI_PreCreate_0) {
    event_inherited(self, other);
}
