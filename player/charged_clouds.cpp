// Charged clouds: clouds that the player's magnet also pulls or pushes, by their kind
// (im_a_cloud 1 positive, 2 negative). oCloud_magparent holds everything; oCloud_pos and
// oCloud_neg only set their kind, symbol and tint. Having no weight, a charged cloud stays in the
// air wherever a magnet move ends. It lights up while the player's beam rests on it.
#include "core/instance_vars.h"
#include "core/prelude.h"
#include "player/clouds.h"
#include "player/magnet_rule.h"
#include "player/side_solids.h"

namespace game {

namespace {

void setKind(CInstance* self, double kind, double symbol, double colour) {
    self->var(var::im_a_cloud) = kind;
    self->var(var::symbol_index) = symbol;
    self->var(var::cloud_color) = colour;
}

double positiveTint() {
    return make_color_rgb(255, 147, 143);
}

// The symbol's frame and the white rim's strength climb half a step a drawn frame while the
// beam rests on the cloud, on the ground or not, and sink after; the player sets highlight
// again in every step it aims.
void followHighlight(CInstance* self) {
    if (is(self, var::highlight, 0) && above(self, var::img, 0)) add(self, var::img, -0.5);
    if (is(self, var::highlight, 1) && self->get(var::img) < 4.0) add(self, var::img, 0.5);
    self->var(var::highlight) = 0;
}

}  // namespace

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oCloud_magparent_Create_0) {
    event_inherited(self, other);
    self->setDepth(-10);
    self->var(var::img) = 0;
    self->var(var::backx) = -1;
    self->var(var::backy) = -1;
    self->var(var::mag_move) = 0;
    self->var(var::im_a_cloud) = 1;
    // Settled values for a cloud that meets no player at its first step, as charged crates have.
    self->var(var::polarity) = 1;
    clearPlayerCopies(self);
    createSideSolids(self);
    self->var(var::xmove_spd) = 2;
    self->var(var::move_targetx) = self->x;
    self->image_speed = 4;
    self->var(var::fall_delay) = 0;
    self->var(var::puff_alarm) = 5;
    self->sprite_index = sCloud_charged;
    setKind(self, 1, sCloud_symbol_pos, positiveTint());
    self->var(var::highlight) = 0;
}

GML_EVENT(gml_Object_oCloud_pos_Create_0) {
    event_inherited(self, other);
    setKind(self, 1, sCloud_symbol_pos, positiveTint());
}

GML_EVENT(gml_Object_oCloud_neg_Create_0) {
    event_inherited(self, other);
    setKind(self, 2, sCloud_symbol_neg, make_color_rgb(95, 225, 240));
}

// The cloud's own movement, its side solids to where it now stands, then the magnet rule.
GML_EVENT(gml_Object_oCloud_magparent_Step_0) {
    call(gml_Script_scrCloud, self, other);
    followSideSolids(self);
    call(gml_Script_scrMagCrate, self, other);
}

// Shadow, dark rim, white rim by the highlight, the tinted body and the polarity symbol.
GML_EVENT(gml_Object_oCloud_magparent_Draw_0) {
    self->image_speed = 10;
    drawCloudShadow(self);
    draw_set_alpha(1);
    drawCloudRim(self, cloudRimColour());
    draw_set_alpha(num(self, var::img) / 4);
    drawCloudRim(self, runner::c_white);
    draw_set_alpha(1);
    draw_sprite_ext(self->sprite_index, self->image_index, self->x, self->y, 1, 1, 0,
                    num(self, var::cloud_color), 1);
    draw_sprite(num(self, var::symbol_index), num(self, var::img), self->x, self->y);
    followHighlight(self);
    draw_set_colour(runner::c_white);
}

GML_EVENT(gml_Object_oCloud_magparent_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oCloud_pos_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oCloud_neg_PreCreate_0) {
    event_inherited(self, other);
}
