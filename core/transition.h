// Starting the room transition, for every code that sends the player to another room.
#pragma once

#include "runner/instance.h"

namespace game {

// A wipe to `room`, made at self's position and kept in self's `tr`.
void wipeTo(CInstance* self, CInstance* other, double room);

}  // namespace game
