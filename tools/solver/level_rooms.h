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

// Whether room a's search likely takes longer than room b's, to be started first: a world's
// later levels are its harder ones, and a later world's are harder than an earlier world's at
// the same place. Rooms that are not levels come last.
inline bool searchFirst(int a, int b) {
    if (isLevelRoom(a) != isLevelRoom(b)) return isLevelRoom(a);
    if (!isLevelRoom(a)) return false;
    if (levelOf(a) != levelOf(b)) return levelOf(a) > levelOf(b);
    return worldOf(a) > worldOf(b);
}

}  // namespace solver
