// The intro oIntro. So far only what the rest of the game relies on: it draws over everything
// and pushes the camera one view width aside for the slide into the level.
#include "core/prelude.h"

using namespace game;

GML_EVENT(gml_Object_oIntro_Create_0) {
    self->setDepth(-100000);
    set(oControl, var::intro_offset, camera_get_view_width(view_camera(0)));
}

GML_EVENT(gml_Object_oIntro_PreCreate_0) {
    event_inherited(self, other);
}
