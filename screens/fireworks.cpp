// The world-complete screen's fireworks: oFirework, a rocket in the world's colour that rises
// trailing smoke and bursts (smoke, a glow, a flash, eight pieces of confetti and a bang), and
// oConfetti, a piece that flies up and sideways, spins, slows sideways and falls until it is
// below the room row 200. Both live on the "effects" layer.
#include "core/instance_vars.h"
#include "core/prelude.h"

namespace game {

namespace {

constexpr const char* kEffectsLayer = "effects";
constexpr double kEffectsDepth = -1000;
constexpr double kGlowDepth = -150;
constexpr double kConfettiFloor = 200;

struct Rgb {
    double r, g, b;
};
// By world: the rockets' colours and the confetti's (the pink and red worlds differ).
constexpr Rgb kRocketColours[] = {{188, 36, 125}, {86, 200, 28}, {0, 167, 248}, {245, 98, 0},
                                  {255, 36, 45},  {178, 0, 3},   {65, 178, 0},  {32, 121, 235}};
constexpr Rgb kConfettiColours[] = {{188, 36, 125}, {86, 200, 28}, {0, 167, 248}, {245, 98, 0},
                                    {244, 60, 172}, {255, 236, 0}, {65, 178, 0},  {32, 121, 235}};

double worldColour(const Rgb (&colours)[8]) {
    const double w = get(oControl, var::current_world).num();
    if (w < 0 || w > 7) return 0;  // black
    const Rgb& c = colours[static_cast<int>(w)];
    return make_color_rgb(c.r, c.g, c.b);
}

// A brown puff of smoke at (x, y) (one random draw a statement: sprite, then speed).
void smoke(CInstance* self, CInstance* other, double x, double y) {
    const RValue sprite = choose({sPuff1, sPuff2, sPuff3});
    const RValue speed = choose({1, 1.2, 1.4});
    call(gml_Script_scrEffect, self, other, {x, y, sprite, speed, make_color_rgb(169, 94, 34)});
}

CInstance* effect(CInstance* self) {
    return instance(num(self, var::eff));
}

void burst(CInstance* self, CInstance* other) {
    self->var(var::rand_dir) = round(random(360));
    for (int i = 0; i < 3; ++i) {
        const double dir = num(self, var::rand_dir) + 120 * i;
        smoke(self, other, self->x + lengthdir_x(12, dir), self->y + lengthdir_y(12, dir));
    }
    const RValue glow = choose({sPuff1, sPuff2, sPuff3});
    call(gml_Script_scrEffect, self, other,
         {self->x, self->y, glow, 0.75, make_color_rgb(255, 220, 91)});
    effect(self)->setDepth(kGlowDepth);
    call(gml_Script_scrEffect, self, other, {self->x, self->y, sFlash, 1, runner::c_white});
    for (int k = 0; k < 8; ++k) {
        if (!layer_exists(kEffectsLayer)) layer_create(kEffectsDepth, kEffectsLayer);
        self->var(var::eff) = instance_create_layer(self->x, self->y, kEffectsLayer, oConfetti);
    }
    self->var(var::sfx) = choose({sndFirework1, sndFirework2, sndFirework3, sndPop});
    call(gml_Script_scrSound, self, other, {self->get(var::sfx), 0.2});
    instance_destroy(self);
}

}  // namespace

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oFirework_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oFirework_Create_0) {
    self->var(var::yspeed) = choose({1, 1.25, 1.5, 1.75, 2});
    self->var(var::bang_alarm) = choose({30, 60, 90});
    self->var(var::firew_color) = worldColour(kRocketColours);
}

GML_EVENT(gml_Object_oFirework_Step_0) {
    const RValue dx = choose({0, 2, -2});
    smoke(self, other, self->x + dx.num(), self->y);
    effect(self)->image_xscale = 0.2;
    effect(self)->image_yscale = 0.2;
    self->y -= num(self, var::yspeed);
    if (self->get(var::bang_alarm) > 0) self->var(var::bang_alarm) = self->get(var::bang_alarm) - 1;
    if (self->get(var::bang_alarm) == 0) burst(self, other);
}

GML_EVENT(gml_Object_oFirework_Draw_0) {
    draw_sprite_ext(self->sprite_index, self->image_index, self->x, self->y, 1, 1, 0,
                    num(self, var::firew_color), 1);
}

GML_EVENT(gml_Object_oConfetti_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oConfetti_Create_0) {
    self->var(var::spin_speed) = choose({5, 10, 15, -5, -10, -15});
    self->var(var::angle) = random(360);
    self->var(var::img) = choose({0, 1, 2, 3});
    self->var(var::xspeed) = choose({1, 2, -1, -2});
    self->var(var::yspeed) = choose({-3, -3.5, -4});
    self->var(var::my_color) = worldColour(kConfettiColours);
}

// It moves while it is drawn: spin, drag to a sideways rest, gravity up to 6 pixels a frame;
// once below the room row 200 it goes (after this frame's move).
GML_EVENT(gml_Object_oConfetti_Draw_0) {
    self->var(var::angle) = self->get(var::angle) + self->get(var::spin_speed);
    draw_sprite_ext(sConfetti, num(self, var::img), self->x, self->y, 1, 1, num(self, var::angle),
                    num(self, var::my_color), 1);
    if (self->get(var::xspeed) > 0) self->var(var::xspeed) = self->get(var::xspeed) - 0.05;
    if (self->get(var::xspeed) < 0) self->var(var::xspeed) = self->get(var::xspeed) + 0.05;
    if (self->get(var::yspeed) < 6) self->var(var::yspeed) = self->get(var::yspeed) + 0.1;
    if (RValue(self->y) > kConfettiFloor) instance_destroy(self);
    self->x += num(self, var::xspeed);
    self->y += num(self, var::yspeed);
}
