// Charged crates: push crates that the player's magnet also pulls or pushes, by the charge of
// their sprite (oCrate_pos positive, oCrate_neg negative; the negative one runs the positive
// one's events). Each keeps four side solids outside the view on its row and column and lights
// up while the player faces it.
#include "core/instance_vars.h"
#include "core/prelude.h"
#include "player/magnet_rule.h"
#include "player/side_solids.h"

using namespace game;

GML_EVENT(gml_Object_oCrate_pos_Create_0) {
    event_inherited(self, other);
    self->var(var::img) = 0;
    self->var(var::backx) = -1;
    self->var(var::backy) = -1;
    self->var(var::polarity) = 1;
    clearPlayerCopies(self);
    createSideSolids(self);
}

// The crate's own movement, its side solids to where it now stands, then the magnet rule.
GML_EVENT(gml_Object_oCrate_pos_Step_0) {
    event_inherited(self, other);
    followSideSolids(self);
    call(gml_Script_scrMagCrate, self, other);
}

// Lit over four frames while the player faces it along its row or column with no wall between,
// shot or not, pulled or pushed; dark again over four.
GML_EVENT(gml_Object_oCrate_pos_Draw_0) {
    self->var(var::img_active) = playerAims(self) ? 1 : 0;
    if (is(self, var::img_active, 0) && above(self, var::img, 0)) add(self, var::img, -1);
    if (is(self, var::img_active, 1) && self->get(var::img) < 4.0) add(self, var::img, 1);
    draw_sprite(self->sprite_index, num(self, var::img), self->x, self->y);
}

GML_EVENT(gml_Object_oCrate_pos_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oCrate_neg_PreCreate_0) {
    event_inherited(self, other);
}
