// Side solids: invisible walls just outside the view on a block's row and column, so that every
// scan along that row or column (a magnet push, the player's back scan) finds a stop beyond the
// view edge. Charged crates and clouds keep theirs in solid_side1-4 and move them with the
// block; metal anchors make theirs once and leave them where they are.
#pragma once

#include "core/prelude.h"

namespace game {

// Left of the view on the row, right of it, above the view on the column, below it.
constexpr int kSideSolids = 4;

struct SideCell {
    double x, y;
};

// Reads view 0's rectangle into the owner's vx, vy, vw, vh; it is read once, at creation.
void readSideSolidView(CInstance* owner);

// Where side solid n (0-3, in the order above) stands for the owner at its current x, y: its
// near edge 48 px beyond its view edge.
SideCell sideSolidCell(const CInstance* owner, int n);

// An invisible wall at (x, y), made as the game makes instances; its id.
double makeSideSolid(CInstance* owner, double x, double y);

// Crates and clouds: the view read and the four walls made into solid_side1-4.
void createSideSolids(CInstance* owner);

// Crates and clouds: the four walls moved to the owner's new row and column.
void followSideSolids(CInstance* owner);

}  // namespace game
