// The level rooms: rooms 3-162 in play order, 20 to a world (core/rooms.h).
#pragma once

#include "core/rooms.h"

namespace solver {

using game::isLevelRoom;
using game::kFirstLevelRoom;
using game::kLevelRooms;
using game::kLevelsPerWorld;
using game::levelOf;
using game::worldOf;

}  // namespace solver
