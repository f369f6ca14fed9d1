// The gate pattern (see gates.h).
#include "mechanisms/gates.h"

#include "core/prelude.h"

namespace game {

namespace {

constexpr double kOpenAlpha = 0.5;

void makeGateWall(CInstance* gate, double scale) {
    gate->var(var::my_solid) =
        call(gml_Script_instance_create, gate, gate, {gate->x, gate->y, oSolid});
    CInstance* wall = instance(gate->get(var::my_solid).num());
    wall->visible = false;
    wall->image_xscale = scale;
    wall->image_yscale = scale;
}

bool closed(const CInstance* gate) {
    return gate->get(var::active) == 0;
}

}  // namespace

void gateSetUp(CInstance* gate, double wallScale) {
    gate->var(var::active) = 0;
    makeGateWall(gate, wallScale);
    gate->image_speed = 0;
}

void openUnlessAny(CInstance* gate, int switches, int slot, double closedValue) {
    gate->var(var::active) = 1;
    countOn(gate, var::i, instance_number(switches), [&](double i) {
        gate->var(var::sw) = instance_find(switches, i);
        if (get(gate->get(var::sw).num(), slot) == closedValue) gate->var(var::active) = 0;
    });
}

void gateStep(CInstance* gate, CInstance* other) {
    if (closed(gate)) {
        if (!instance_exists(gate->get(var::my_solid).num())) makeGateWall(gate, 1);
        if (collision_point(gate, gate->x + 8, gate->y + 8, oPlr, true, true) != noone &&
            G(var::player_rounded) == 1) {
            call(gml_Script_scrPlr_die, gate, other);
        }
    } else {
        dropGateWall(gate);
    }
    gate->image_index = gate->get(var::active).num();
    gate->image_alpha = closed(gate) ? 1 : kOpenAlpha;
}

void dropGateWall(CInstance* gate) {
    const double wall = gate->get(var::my_solid).num();
    if (instance_exists(wall)) instance_destroy(wall);
}

}  // namespace game
