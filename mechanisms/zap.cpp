// Zap switches and zap gates. Firing the magnet at a zap switch (oZap_switch) advances every
// zap switch of the room together, each from its own state (0 or 1); zap gates (oZap_block)
// stand open only while no zap switch is in state 0. The switches act in the Draw, so the gates
// react in the next frame's Step. A switch drawn earlier in the pass than the one hit holds its
// raw 2 until its own next Draw: the gates count that as "not 0" for one step.
#include "core/prelude.h"
#include "mechanisms/gates.h"

namespace game {

namespace {

constexpr double kSwitchDepth = -20;
constexpr double kClosedDepth = -5;  // a closed gate draws in front of what stands at depth 0
constexpr double kOpenDepth = 4;     // an open one behind them
constexpr double kMagnetFired = 10;  // the player's magnet_alarm in the step it fires

void advanceEverySwitch(CInstance* self) {
    countOn(self, var::i, instance_number(oZap_switch), [&](double i) {
        self->var(var::zps) = instance_find(oZap_switch, i);
        const double zps = self->get(var::zps).num();
        set(zps, var::active, get(zps, var::active).num() + 1);
    });
}

}  // namespace

}  // namespace game

using namespace game;

GML_EVENT(gml_Object_oZap_switch_Create_0) {
    self->var(var::active) = 0;
    self->image_speed = 0;
    self->var(var::highlight) = 0;
    self->var(var::magnet_alarm) = 0;  // a switch that never saw a player reads no shot
    self->setDepth(kSwitchDepth);
}

// Drawn as it stood after the last frame, then hit or not, then the state's sprite and the
// magnet highlight for the next frame.
GML_EVENT(gml_Object_oZap_switch_Draw_0) {
    draw_self(self);
    if (instance_exists(oPlr)) self->var(var::magnet_alarm) = get(oPlr, var::magnet_alarm);
    if (self->get(var::highlight) == 1 && self->get(var::magnet_alarm) == kMagnetFired) {
        call(gml_Script_scrSound, self, other, {sndZap, 1});
        advanceEverySwitch(self);
    }
    if (self->get(var::active) > 1) self->var(var::active) = 0;
    if (self->get(var::active) == 0) self->sprite_index = sZap_switch_off;
    if (self->get(var::active) == 1) self->sprite_index = sZap_switch_on;
    call(gml_Script_mag_highlight, self, other);
}

GML_EVENT(gml_Object_oZap_switch_PreCreate_0) {
    event_inherited(self, other);
}

GML_EVENT(gml_Object_oZap_block_Create_0) {
    gateCreate(self);
    self->setDepth(kOpenDepth);
}

GML_EVENT(gml_Object_oZap_block_Step_0) {
    gateOpenUnless(self, oZap_switch, var::active, 0);
    gateFollow(self, other);
    self->setDepth(self->get(var::active) == 0 ? kClosedDepth : kOpenDepth);
}

GML_EVENT(gml_Object_oZap_block_PreCreate_0) {
    event_inherited(self, other);
}
