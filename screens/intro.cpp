// The intro oIntro. So far only what the rest of the game relies on: it draws over everything
// and pushes the camera one view width aside for the slide into the level.
#include "core/prelude.h"

using namespace game;

void gml_Object_oIntro_Create_0(CInstance* self, CInstance*) {
    GML_FRAME("gml_Object_oIntro_Create_0");
    self->setDepth(-100000);
    set(oControl, var::intro_offset, camera_get_view_width(view_camera(0)));
}

void gml_Object_oIntro_PreCreate_0(CInstance* self, CInstance* other) {
    GML_FRAME("gml_Object_oIntro_PreCreate_0");
    event_inherited(self, other);
}
