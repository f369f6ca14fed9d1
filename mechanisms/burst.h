// The burst of stars that the goal and the world secret throw when they are reached.
#pragma once

#include "runner/instance.h"

namespace game {

// Sixteen stars around the caller's cell, each 18-32 px out along each axis (a radius of its
// own for x and for y) at its own animation speed. Uses the caller's i, efx, efy and eff.
void starBurst(CInstance* self, CInstance* other);

}  // namespace game
