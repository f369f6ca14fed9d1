// Side solids outside the view. They outlive their owner: nothing destroys them before the room
// ends, so a destroyed crate leaves its four where it last put them.
#include "player/side_solids.h"

namespace game {

namespace {

constexpr int kSlots[kSideSolids] = {var::solid_side1, var::solid_side2, var::solid_side3,
                                     var::solid_side4};

}  // namespace

void readSideSolidView(CInstance* owner) {
    const double camera = view_camera(0);
    owner->var(var::vx) = camera_get_view_x(camera);
    owner->var(var::vy) = camera_get_view_y(camera);
    owner->var(var::vw) = camera_get_view_width(camera);
    owner->var(var::vh) = camera_get_view_height(camera);
}

SideCell sideSolidCell(const CInstance* owner, int n) {
    const double vx = owner->get(var::vx).num(), vy = owner->get(var::vy).num();
    const double vw = owner->get(var::vw).num(), vh = owner->get(var::vh).num();
    switch (n) {
        case 0:
            return {vx - 64, owner->y};
        case 1:
            return {vx + vw + 48, owner->y};
        case 2:
            return {owner->x, vy - 64};
        default:
            return {owner->x, vy + vh + 48};
    }
}

double makeSideSolid(CInstance* owner, double x, double y) {
    const double id = call(gml_Script_instance_create, owner, owner, {x, y, oSolid}).num();
    instance(id)->visible = false;
    return id;
}

void createSideSolids(CInstance* owner) {
    readSideSolidView(owner);
    for (int n = 0; n < kSideSolids; ++n) {
        const SideCell cell = sideSolidCell(owner, n);
        owner->var(kSlots[n]) = makeSideSolid(owner, cell.x, cell.y);
    }
}

// x first, then y, for each wall in turn.
void followSideSolids(CInstance* owner) {
    for (int n = 0; n < kSideSolids; ++n) {
        const SideCell cell = sideSolidCell(owner, n);
        if (CInstance* wall = instance(owner->get(kSlots[n]).num())) {
            wall->x = cell.x;
            wall->y = cell.y;
        }
    }
}

}  // namespace game
