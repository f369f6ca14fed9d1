// What conveyors, lifts, teleport pads and crumbling blocks share: the grid tests, and whether
// all of them in the room are at rest.
#include "mechanisms/transport.h"

#include "core/instance_vars.h"

namespace game {

bool onGrid(const CInstance* inst) {
    return onColumn(inst) && onGridLine(inst->y);
}

bool onColumn(const CInstance* inst) {
    return onGridLine(inst->x);
}

bool playerOnGrid() {
    const CInstance* plr = instance(oPlr);
    return plr && onGrid(plr);
}

bool transportSettled() {
    bool settled = true;
    with(nullptr, oLift,
         [&](CInstance* lift, CInstance*) { settled = settled && liftSettled(lift); });
    with(nullptr, oConveyor_parent,
         [&](CInstance* belt, CInstance*) { settled = settled && conveyorSettled(belt); });
    with(nullptr, oBreakblock,
         [&](CInstance* block, CInstance*) { settled = settled && breakblockSettled(block); });
    with(nullptr, oTeleport_parent,
         [&](CInstance* pad, CInstance*) { settled = settled && teleportSettled(pad); });
    return settled;
}

}  // namespace game
