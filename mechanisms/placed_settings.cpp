// Settings of single placed instances: a level room may give one of its instances a creation
// code, run right after that instance's Create (and again whenever the room is entered). Most
// set how many cells a lift rises; a few start an instance with `active` at 1, which means what
// that instance's object makes of it.
#include "core/prelude.h"

#define TARVOLIN_CREATION_CODE(room, n) GML_EVENT(gml_RoomCC_##room##_##n##_Create)
#define LIFT_HEIGHT(room, n, cells)              \
    TARVOLIN_CREATION_CODE(room, n) {            \
        self->var(var::lift_height_max) = cells; \
    }
#define STARTS_ACTIVE(room, n)        \
    TARVOLIN_CREATION_CODE(room, n) { \
        self->var(var::active) = 1;   \
    }

using namespace game;

// clang-format off
LIFT_HEIGHT(level11, 0, 2)
LIFT_HEIGHT(level12, 0, 2)
LIFT_HEIGHT(level12, 1, 2)
LIFT_HEIGHT(level12, 2, 2)
LIFT_HEIGHT(level15, 0, 2)
LIFT_HEIGHT(level17, 0, 4)
LIFT_HEIGHT(pushcrate2, 0, 2)
LIFT_HEIGHT(pushcrate4, 0, 2)
LIFT_HEIGHT(pushcrate4, 1, 2)
LIFT_HEIGHT(switches2, 0, 3)
LIFT_HEIGHT(negative_intro2, 0, 3)
LIFT_HEIGHT(negative_intro2, 1, 1)
LIFT_HEIGHT(tarvocrate1, 0, 2)
LIFT_HEIGHT(poscrate_lifts, 0, 2)
LIFT_HEIGHT(break_poscrate_laser, 0, 2)
LIFT_HEIGHT(break_poscrate_laser, 1, 2)
LIFT_HEIGHT(neg_cratestack, 0, 2)
LIFT_HEIGHT(polarity5, 0, 2)
LIFT_HEIGHT(laserswitch_crates, 0, 2)
LIFT_HEIGHT(laserswitch_crates, 1, 2)
LIFT_HEIGHT(cloud_breakblock2, 0, 2)
LIFT_HEIGHT(zap_crates2, 0, 2)
LIFT_HEIGHT(cloudpos_lifts, 0, 2)
STARTS_ACTIVE(cloudpos_lasers, 0)
LIFT_HEIGHT(magclouds_tele1, 0, 2)
LIFT_HEIGHT(magclouds_tele1, 1, 3)
STARTS_ACTIVE(swap_laser1, 0)
STARTS_ACTIVE(breakmetal_keys3, 0)
STARTS_ACTIVE(breakgreen_zap0, 0)
STARTS_ACTIVE(breakgreen_zap0, 1)
LIFT_HEIGHT(thank_you, 0, 2)
// clang-format on
