// One-shot effects: scrEffect plays a sprite once at a point on the room's "effects" layer; the
// effect oEffect draws itself in its colour and goes when its animation has played through.
#include <cmath>

#include "core/prelude.h"

namespace game {

namespace {

constexpr const char* kEffectsLayer = "effects";
constexpr double kEffectsDepth = -1000;

}  // namespace

}  // namespace game

using namespace game;

// scrEffect(x, y, sprite, speed, colour): the new effect's id is left in the caller's eff.
GML_SCRIPT(gml_Script_scrEffect) {
    if (!layer_exists(kEffectsLayer)) layer_create(kEffectsDepth, kEffectsLayer);
    self->var(var::eff) = instance_create_layer(arg(argc, args, 0).num(), arg(argc, args, 1).num(),
                                                kEffectsLayer, oEffect);
    CInstance* effect = instance(self->get(var::eff).num());
    effect->sprite_index = arg(argc, args, 2).num();
    effect->image_speed = arg(argc, args, 3).num();
    effect->var(var::my_color) = arg(argc, args, 4);
}

GML_EVENT(gml_Object_oEffect_Create_0) {
    self->var(var::my_color) = runner::c_white;
}

// Always opaque, whatever the effect's image_alpha.
GML_EVENT(gml_Object_oEffect_Draw_0) {
    draw_sprite_ext(self->sprite_index, std::trunc(self->image_index), self->x, self->y,
                    self->image_xscale, self->image_yscale, self->image_angle,
                    self->get(var::my_color).num(), 1);
}

GML_EVENT(gml_Object_oEffect_Other_7) {
    instance_destroy(self);
}

GML_EVENT(gml_Object_oEffect_CleanUp_0) {}

GML_EVENT(gml_Object_oEffect_PreCreate_0) {
    event_inherited(self, other);
}
