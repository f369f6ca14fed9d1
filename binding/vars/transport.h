// Variables of conveyors, lifts, teleport pads and crumbling blocks: X(name) per variable,
// registered once in the whole game.
#pragma once

// The table as written, a line per group of names.
// clang-format off
#define TARVOLIN_VARS_TRANSPORT(X) \
    /* conveyors (with i and spr of others); scratch flags they leave on the crates */ \
    X(conveyor_type) X(rnd) X(plm) \
    /* lifts (with active of others), the blocks they find and their probe lines */ \
    X(start_y) X(lift_height) X(lift_height_max) X(lift_speed) X(both_collide) \
    X(click_alarm) X(whoosh_alarm) X(pcr) X(cld) X(cldm) \
    X(bcx1) X(bcx_end1) X(bcy1) X(bcx2) X(bcx_end2) X(bcy2) \
    /* teleport pads */ \
    X(teleport_id) X(unique_id) X(can_teleport) X(blocked) X(pulse_alpha) X(telesound_alarm) \
    X(my_tele) X(tele_check) X(pushcr) X(at_target) \
    /* crumbling blocks (with active of others) */ \
    X(basex) X(basey) X(shake)
// clang-format on
